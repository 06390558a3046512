/*
 * Keeps a playback position from a steady-clock function. position_ holds the time at startedAt_,
 * and while playing, the time elapsed since then is added to it.
 */
#include "play/WallClock.h"

#include <chrono>

namespace tunovex::play {

int64_t WallClock::SteadyMicros() {
    return std::chrono::duration_cast<std::chrono::microseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

WallClock::WallClock(Now now) : now_(std::move(now)) {}

void WallClock::Play() {
    if (!playing_) {
        startedAt_ = now_();
        playing_ = true;
    }
}

void WallClock::Pause() {
    if (playing_) {
        position_ = PositionMicros();
        playing_ = false;
    }
}

void WallClock::Seek(int64_t micros) {
    // A negative seek clamps to zero. Resetting startedAt_ keeps a playing clock running on from
    // the new position.
    position_ = micros < 0 ? 0 : micros;
    startedAt_ = now_();
}

int64_t WallClock::PositionMicros() {
    return playing_ ? position_ + (now_() - startedAt_) : position_;
}

}  // namespace tunovex::play
