#pragma once

#include <cstdint>
#include <functional>

#include "play/PlaybackClock.h"

namespace tunovex::play {

// A playback clock that runs on the system's steady clock, for songs played without sound.
class WallClock : public PlaybackClock {
public:
    using Now = std::function<int64_t()>;  // microseconds of a steady clock

    static int64_t SteadyMicros();

    explicit WallClock(Now now = SteadyMicros);

    void Play() override;
    void Pause() override;
    void Seek(int64_t micros) override;
    int64_t PositionMicros() override;
    bool playing() const override { return playing_; }

private:
    Now now_;
    bool playing_ = false;
    int64_t position_ = 0;  // while paused; while playing, the position at startedAt_
    int64_t startedAt_ = 0;
};

}  // namespace tunovex::play
