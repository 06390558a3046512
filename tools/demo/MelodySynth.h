#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/Status.h"
#include "tools/demo/DemoSongs.h"
#include "tools/demo/SongTimeline.h"

namespace tunovex::demo {

inline constexpr int kSampleRate = 44100;

struct Note {
    double start = 0;   // seconds
    double length = 0;  // seconds
    double frequency = 0;
    double volume = 0.2;
    double pan = 0;  // -1 left, 0 centre, 1 right
};

// A tune for the song: an arpeggio under the title screen, one note a beat while a lyric line
// is sung (chosen from a pentatonic scale by the line's letters), a bass line, a closing chord.
std::vector<Note> ComposeMelody(const DemoSong& song, const SongTimeline& timeline);

// Interleaved 16-bit stereo samples of the notes: a few harmonics under a short attack and an
// exponential decay.
std::vector<int16_t> RenderNotes(const std::vector<Note>& notes, double seconds);

// A 44.1 kHz 16-bit stereo PCM WAV file.
Status WriteWaveFile(const std::string& path, const std::vector<int16_t>& samples);

}  // namespace tunovex::demo
