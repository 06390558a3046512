/*
 * A mutex-guarded deque of calls that Post fills from any thread and the owner drains, either
 * through RunUntil, which blocks for more, or through RunPending, which does not.
 */
#include "encode/BlockingEventQueue.h"

namespace tunovex {

void BlockingEventQueue::Post(std::function<void()> call) {
    {
        const std::lock_guard lock(mutex_);
        calls_.push_back(std::move(call));
    }
    // Notified after the lock is released, so the woken thread does not have to wait for it.
    posted_.notify_one();
}

void BlockingEventQueue::RunUntil(const std::function<bool()>& done) {
    while (!done()) {
        std::function<void()> call;
        {
            std::unique_lock lock(mutex_);
            posted_.wait(lock, [this] { return !calls_.empty(); });
            call = std::move(calls_.front());
            calls_.pop_front();
        }
        // Run outside the lock, so a call may itself Post; done is checked again only after the
        // call returns.
        call();
    }
}

int BlockingEventQueue::RunPending() {
    int ran = 0;
    for (;;) {
        std::function<void()> call;
        {
            const std::lock_guard lock(mutex_);
            if (calls_.empty()) {
                return ran;
            }
            call = std::move(calls_.front());
            calls_.pop_front();
        }
        // Calls posted by earlier calls are run too, within the same pass.
        call();
        ++ran;
    }
}

}  // namespace tunovex
