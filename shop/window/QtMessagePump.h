#pragma once

#include "core/MessagePump.h"

namespace tunovex {

// Lets pending window events through during a long shop operation. Input events wait until the
// operation is over: the windows stay painted, but no click starts a second search or download
// inside the running one.
class QtMessagePump : public MessagePump {
public:
    void Pump() override;
};

}  // namespace tunovex
