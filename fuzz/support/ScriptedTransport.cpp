/*
 * Turns a byte string into a simulated SCSI manager, and builds such strings from real replies.
 * Execute reads one reply from the script for each command sent to 0:0:0, moving at_ past the kind
 * byte and its payload, so the order of the commands decides which bytes answer which.
 * AppendDataReply and AppendStatusReply write the same layout, so a recorded script plays back the
 * same answers. The support, adapter and device-type queries read no script bytes.
 */
#include "fuzz/support/ScriptedTransport.h"

#include <algorithm>

namespace tunovex::fuzz {
namespace {

constexpr ScsiAddress kDriveAddress{0, 0, 0};
constexpr uint32_t kMaxTransferLength = 65536;

// Builds a fixed-format sense reply (response code 0x70, additional length 10), with the key in
// its low four bits and the ASC and ASCQ at bytes 12 and 13.
void SetSense(ScsiResult& result, uint8_t key, uint8_t asc, uint8_t ascq) {
    result.requestStatus = RequestStatus::kError;
    result.targetStatus = TargetStatus::kCheckCondition;
    result.sense[0] = 0x70;
    result.sense[2] = key & 0x0F;
    result.sense[7] = 10;
    result.sense[12] = asc;
    result.sense[13] = ascq;
}

}  // namespace

void AppendDataReply(std::vector<uint8_t>& script, std::span<const uint8_t> data) {
    // A length above 0xFFFF cannot fit the 16-bit field, so only the first 65535 bytes of the data
    // are kept.
    const size_t length = std::min<size_t>(data.size(), 0xFFFF);
    script.push_back(static_cast<uint8_t>(ReplyKind::Data));
    script.push_back(static_cast<uint8_t>(length >> 8));
    script.push_back(static_cast<uint8_t>(length));
    script.insert(script.end(), data.begin(), data.begin() + static_cast<ptrdiff_t>(length));
}

void AppendStatusReply(std::vector<uint8_t>& script, const ScsiResult& result) {
    // Any result that is not CHECK CONDITION, busy or pending is written as a host error carrying
    // the adapter status.
    if (result.targetStatus == TargetStatus::kCheckCondition) {
        script.insert(script.end(), {static_cast<uint8_t>(ReplyKind::Check), result.senseKey(),
                                     result.asc(), result.ascq()});
    } else if (result.targetStatus == TargetStatus::kBusy) {
        script.push_back(static_cast<uint8_t>(ReplyKind::Busy));
    } else if (result.requestStatus == RequestStatus::kPending) {
        script.push_back(static_cast<uint8_t>(ReplyKind::Pending));
    } else {
        script.insert(script.end(),
                      {static_cast<uint8_t>(ReplyKind::HostError), result.adapterStatus});
    }
}

ScriptedTransport::ScriptedTransport(std::span<const uint8_t> script, std::string adapterId)
    : script_(script), adapterId_(std::move(adapterId)) {}

uint8_t ScriptedTransport::NextByte() {
    // Past the end every read yields zero, so a reply cut short still decodes, with zeros for its
    // missing bytes.
    return at_ < script_.size() ? script_[at_++] : 0;
}

SupportInfo ScriptedTransport::GetSupportInfo() {
    return {RequestStatus::kCompleted, 1};
}

AdapterInquiry ScriptedTransport::InquireAdapter(uint8_t adapter) {
    AdapterInquiry inquiry;
    if (adapter != 0) {
        inquiry.status = RequestStatus::kInvalidAdapter;
        return inquiry;
    }
    inquiry.managerId = IdentifierField("FUZZ MANAGER");
    inquiry.adapterId = IdentifierField(adapterId_);
    inquiry.maxTransferLength = kMaxTransferLength;
    return inquiry;
}

DeviceTypeReply ScriptedTransport::GetDeviceType(const ScsiAddress& address) {
    DeviceTypeReply reply;
    // Only 0:0:0 gets a device, of SCSI peripheral type 5; any other address keeps the reply's
    // default status.
    if (address == kDriveAddress) {
        reply.status = RequestStatus::kCompleted;
        reply.deviceType = 5;
        reply.devicePath = "/dev/sr-fuzz";
    }
    return reply;
}

ScsiResult ScriptedTransport::Execute(const ScsiCommand& command) {
    ScsiResult result;
    // residual starts as the whole buffer, so every reply except Data reports that nothing moved.
    result.residual = command.buffer.size();
    if (command.address != kDriveAddress) {
        result.requestStatus = RequestStatus::kNoDevice;
        return result;
    }
    // The count goes up before the script check, so commands answered with no medium count too.
    ++commandCount_;
    if (at_ >= script_.size()) {
        // With the script used up, every later command gets sense key 0x02 and ASC 0x3A, the
        // no-medium answer.
        SetSense(result, 0x02, 0x3A, 0x00);
        return result;
    }
    // The modulo makes every byte value a valid kind: a kind byte of 7 gives Busy, since 7 % 5 =
    // 2.
    switch (static_cast<ReplyKind>(NextByte() % kReplyKinds)) {
        case ReplyKind::Data: {
            const size_t wanted = static_cast<size_t>(NextByte()) << 8 | NextByte();
            // A length past the script's end is cut to what remains: with 10 bytes left and 0x0100
            // asked, 10 bytes are taken.
            const size_t length = std::min(wanted, script_.size() - at_);
            const std::span<const uint8_t> data = script_.subspan(at_, length);
            at_ += length;
            if (command.direction == DataDirection::In) {
                // Data longer than the buffer is truncated; shorter data leaves the rest of the
                // buffer untouched and shows up as residual.
                result.transferred = std::min(length, command.buffer.size());
                std::copy_n(data.begin(), result.transferred, command.buffer.begin());
            } else {
                // For an outgoing command the script bytes are consumed but unused, and the whole
                // buffer counts as sent.
                result.transferred = command.buffer.size();
            }
            result.residual = command.buffer.size() - result.transferred;
            break;
        }
        case ReplyKind::Check: {
            const uint8_t key = NextByte();
            const uint8_t asc = NextByte();
            SetSense(result, key, asc, NextByte());
            break;
        }
        case ReplyKind::Busy:
            result.requestStatus = RequestStatus::kError;
            result.targetStatus = TargetStatus::kBusy;
            break;
        case ReplyKind::Pending:
            result.requestStatus = RequestStatus::kPending;
            break;
        case ReplyKind::HostError:
            result.requestStatus = RequestStatus::kError;
            result.adapterStatus = NextByte();
            break;
    }
    return result;
}

}  // namespace tunovex::fuzz
