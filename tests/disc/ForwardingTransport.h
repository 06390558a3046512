#pragma once

#include "disc/ScsiTransport.h"

namespace tunovex::test {

// Hands every call to another manager; a test overrides what it wants to watch or change.
class ForwardingTransport : public ScsiTransport {
public:
    explicit ForwardingTransport(ScsiTransport& inner) : inner_(inner) {}
    SupportInfo GetSupportInfo() override { return inner_.GetSupportInfo(); }
    AdapterInquiry InquireAdapter(uint8_t adapter) override {
        return inner_.InquireAdapter(adapter);
    }
    DeviceTypeReply GetDeviceType(const ScsiAddress& address) override {
        return inner_.GetDeviceType(address);
    }
    ScsiResult Execute(const ScsiCommand& command) override { return inner_.Execute(command); }
    bool Abort(const ScsiAddress& address) override { return inner_.Abort(address); }

private:
    ScsiTransport& inner_;
};

}  // namespace tunovex::test
