#pragma once

#include <cstdint>

namespace tunovex::play {

// Where a song is while it plays, in microseconds from its start. The player's picture follows
// it; the audio output is one, a wall clock is the other.
class PlaybackClock {
public:
    virtual ~PlaybackClock() = default;

    virtual void Play() = 0;
    virtual void Pause() = 0;
    // Moves to `micros`; a playing clock goes on playing from there.
    virtual void Seek(int64_t micros) = 0;
    virtual int64_t PositionMicros() = 0;
    virtual bool playing() const = 0;
};

// Sector of a position, 75 a second.
inline uint32_t SectorAt(int64_t micros) {
    return micros <= 0 ? 0 : static_cast<uint32_t>(micros * 75 / 1000000);
}

}  // namespace tunovex::play
