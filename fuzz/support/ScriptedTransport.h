#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "disc/ScsiTransport.h"

namespace tunovex::fuzz {

// How a script answers one command: a kind byte, then what that kind needs.
enum class ReplyKind : uint8_t {
    Data = 0,       // GOOD; a 16-bit big-endian length and that many bytes of data
    Check = 1,      // CHECK CONDITION; sense key, ASC, ASCQ
    Busy = 2,       // the target is busy
    Pending = 3,    // the time limit passed
    HostError = 4,  // the adapter failed; its status byte
};
inline constexpr uint8_t kReplyKinds = 5;

// Appends one reply to a script, in the form ScriptedTransport reads it.
void AppendDataReply(std::vector<uint8_t>& script, std::span<const uint8_t> data);
void AppendStatusReply(std::vector<uint8_t>& script, const ScsiResult& result);

// A SCSI manager with one adapter and one drive at 0:0:0 whose every answer comes from a script
// of outside bytes, in the order commands are sent; other targets hold no device. Once the
// script runs out the drive says it has no medium.
class ScriptedTransport : public ScsiTransport {
public:
    ScriptedTransport(std::span<const uint8_t> script, std::string adapterId);

    SupportInfo GetSupportInfo() override;
    AdapterInquiry InquireAdapter(uint8_t adapter) override;
    DeviceTypeReply GetDeviceType(const ScsiAddress& address) override;
    ScsiResult Execute(const ScsiCommand& command) override;
    bool Abort(const ScsiAddress&) override { return true; }

    size_t commandCount() const { return commandCount_; }

private:
    uint8_t NextByte();

    std::span<const uint8_t> script_;
    size_t at_ = 0;
    std::string adapterId_;
    size_t commandCount_ = 0;
};

}  // namespace tunovex::fuzz
