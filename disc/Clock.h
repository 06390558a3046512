#pragma once

#include <cstdint>

namespace tunovex {

// Time for the disc layer: time limits, retry pauses and waits go through it, so tests let
// time pass without sleeping.
class Clock {
public:
    virtual ~Clock() = default;
    virtual uint64_t NowMs() = 0;
    virtual void SleepMs(uint32_t milliseconds) = 0;
};

// The steady clock of the system; sleeping really sleeps.
class SystemClock : public Clock {
public:
    uint64_t NowMs() override;
    void SleepMs(uint32_t milliseconds) override;
};

}  // namespace tunovex
