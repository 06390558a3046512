#pragma once

#include <cstdint>

#include "disc/Clock.h"

namespace tunovex::test {

// A clock that only moves when someone sleeps on it.
class ManualClock : public Clock {
public:
    uint64_t NowMs() override { return now_; }
    void SleepMs(uint32_t milliseconds) override {
        now_ += milliseconds;
        ++sleeps_;
    }
    int sleeps() const { return sleeps_; }

private:
    uint64_t now_ = 1000;
    int sleeps_ = 0;
};

}  // namespace tunovex::test
