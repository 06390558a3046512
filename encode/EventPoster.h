#pragma once

#include <functional>

namespace tunovex {

// Hands a call from a worker thread to the user-interface thread, where it runs later, in the
// order posted. The encoder's events travel this way.
class EventPoster {
public:
    virtual ~EventPoster() = default;
    virtual void Post(std::function<void()> call) = 0;
};

}  // namespace tunovex
