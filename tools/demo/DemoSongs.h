#pragma once

#include <array>
#include <span>

namespace tunovex::demo {

// One invented song of the demo library.
struct DemoSong {
    const char* fileBase;  // NAME of NAME.mp3, NAME.cdg and NAME.qdx
    const char* title;
    const char* singer;
    std::array<const char*, 4> lyrics;  // at most 24 characters a line
    int key;                            // semitones above A3 of the melody's tonic
    int tempo;                          // beats a minute
};

std::span<const DemoSong> DemoSongs();

}  // namespace tunovex::demo
