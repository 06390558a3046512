#pragma once

#include <array>

#include "tools/demo/DemoSongs.h"

namespace tunovex::demo {

// When things happen in a demo song, in beats of its tempo: a title screen, two lyric lines,
// a scroll that moves them up, two more lines, a short ending.
struct SongTimeline {
    static constexpr int kIntroBeats = 6;
    static constexpr int kLineBeats = 5;
    static constexpr int kScrollBeats = 1;
    static constexpr int kOutroBeats = 2;
    static constexpr int kTotalBeats = kIntroBeats + 4 * kLineBeats + kScrollBeats + kOutroBeats;

    double beat = 0.5;  // seconds

    double length() const { return kTotalBeats * beat; }
    // Start of lyric line 0-3, in seconds.
    double lineStart(int line) const {
        const int beats = kIntroBeats + line * kLineBeats + (line >= 2 ? kScrollBeats : 0);
        return beats * beat;
    }
    double scrollStart() const { return lineStart(1) + kLineBeats * beat; }
};

inline SongTimeline TimelineOf(const DemoSong& song) {
    SongTimeline timeline;
    timeline.beat = 60.0 / song.tempo;
    return timeline;
}

}  // namespace tunovex::demo
