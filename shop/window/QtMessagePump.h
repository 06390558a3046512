#pragma once

#include "core/MessagePump.h"

namespace tunovex {

// Lets pending window events through during a long shop operation, user input included, so the
// windows stay painted and a Cancel or close is seen while a download runs. The dialogs guard
// themselves against starting a second search or run inside the running one.
class QtMessagePump : public MessagePump {
public:
    void Pump() override;
};

}  // namespace tunovex
