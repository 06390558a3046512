#pragma once

namespace tunovex {

// Long work runs on the user-interface thread and calls Pump between chunks, so that progress
// bars, the Stop button and the encoder's events stay live.
class MessagePump {
public:
    virtual ~MessagePump() = default;
    virtual void Pump() = 0;
};

}  // namespace tunovex
