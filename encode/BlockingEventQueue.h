#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>

#include "encode/EventPoster.h"
#include "encode/JobEventLoop.h"

namespace tunovex {

// An event poster for programs without a window event loop (the command-line tool, benchmarks,
// tests): posted calls wait in a queue until the owning thread runs them. It is also the event
// loop an encode job runs in there.
class BlockingEventQueue : public EventPoster, public JobEventLoop {
public:
    void Post(std::function<void()> call) override;
    void Pump() override { RunPending(); }
    void WaitUntil(const std::function<bool()>& done) override { RunUntil(done); }

    // Runs posted calls in order, waiting for more, until `done` returns true.
    void RunUntil(const std::function<bool()>& done);
    // Runs the calls posted so far without waiting; returns how many ran.
    int RunPending();

private:
    std::mutex mutex_;
    std::condition_variable posted_;
    std::deque<std::function<void()>> calls_;
};

}  // namespace tunovex
