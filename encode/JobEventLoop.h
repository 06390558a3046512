#pragma once

#include <functional>

#include "core/MessagePump.h"

namespace tunovex {

// The event loop an encode job runs in: Pump lets pending events through between chunks of
// work; WaitUntil processes events, sleeping while none come, until `done` holds (a raw capture
// waits for its encoding this way).
class JobEventLoop : public MessagePump {
public:
    virtual void WaitUntil(const std::function<bool()>& done) = 0;
};

}  // namespace tunovex
