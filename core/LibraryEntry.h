#pragma once

#include <cstdint>
#include <string>

namespace tunovex {

// One song of the library as ENGLISH.INX and Juke.txt record it. Text fields hold at most
// kMaxText bytes of single-byte text; their lengths are the strings' sizes.
struct LibraryEntry {
    static constexpr size_t kMaxText = 259;

    int32_t row = 0;          // pane row the entry came from; 0 when loaded from the index file
    int32_t indexNumber = 0;  // 1 ... 49999
    std::string fileName;     // "%05d-qdx.mp3" for loaded entries
    std::string title;
    std::string singer;
    int32_t indexKey = 0;  // equals indexNumber; 0 makes the song list write fileName instead

    bool operator==(const LibraryEntry&) const = default;
};

}  // namespace tunovex
