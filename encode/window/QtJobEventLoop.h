#pragma once

#include "encode/JobEventLoop.h"

namespace tunovex {

// The window event loop as an encode job uses it: pending events, user input included, go
// through between chunks of work; a wait sleeps until events come.
class QtJobEventLoop : public JobEventLoop {
public:
    void Pump() override;
    void WaitUntil(const std::function<bool()>& done) override;
};

}  // namespace tunovex
