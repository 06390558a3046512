/*
 * Turns each SCSI command for the simulated drive into the result a host adapter would report.
 * Execute passes the command to Dispatch. Dispatch applies injected faults, checks the CDB's
 * length, LUN and control byte, and hands it to the TOC, read or mode helpers or to its own
 * INQUIRY, TEST UNIT READY, START STOP UNIT and MODE SELECT handlers. Finish maps the SimReply
 * onto request, adapter and target status, copies data and works out transferred and residual
 * counts. The helpers are built per command but share image_ and state_, so position, tray and
 * fault counters carry across commands.
 */
#include "disc/SimulatedDrive.h"

#include <algorithm>

#include "disc/CdbFields.h"
#include "disc/SimModeCommands.h"
#include "disc/SimReadCommands.h"
#include "disc/SimTocCommands.h"

namespace tunovex {
namespace {

enum Opcode : uint8_t {
    kTestUnitReady = 0x00,
    kInquiry = 0x12,
    kModeSelect6 = 0x15,
    kModeSense6 = 0x1A,
    kStartStopUnit = 0x1B,
    kRead10 = 0x28,
    kReadSubchannel = 0x42,
    kReadToc = 0x43,
    kModeSelect10 = 0x55,
    kModeSense10 = 0x5A,
    kSeek10 = 0x2B,
    kSetCdSpeed = 0xBB,
    kReadCd = 0xBE,
    kReadCdda = 0xD8,
    kVendorRead = 0xE4,
};

// Standard INQUIRY data: 8 header bytes plus vendor 8, product 16 and revision 4.
constexpr size_t kInquiryLength = 36;
// Once history_ reaches this size it shrinks to 50000 entries before the next one is added.
constexpr size_t kHistoryLimit = 100000;

// The CDB length of a command the drive knows, 0 for one it does not.
size_t CdbLength(uint8_t opcode, CommandSet set, const DriveQuirks& quirks) {
    // A 0 makes Dispatch answer ILLEGAL REQUEST with ASC 20h before any field is looked at; for
    // example MODE SENSE(6) on an MMC drive, or READ CD on a SCSI-2 drive.
    const bool mmc = set == CommandSet::Mmc;
    switch (opcode) {
        case kSeek10:
        case kVendorRead:
            return quirks.vendorRead ? 10 : 0;
        case kTestUnitReady:
        case kInquiry:
        case kStartStopUnit:
            return 6;
        case kModeSelect6:
        case kModeSense6:
            return mmc ? 0 : 6;  // ATAPI drives know only the 10-byte mode commands
        case kRead10:
        case kReadSubchannel:
        case kReadToc:
        case kModeSelect10:
        case kModeSense10:
            return 10;
        case kSetCdSpeed:
        case kReadCd:
            return mmc ? 12 : 0;
        case kReadCdda:
            return mmc ? 0 : 12;
        default:
            return 0;
    }
}

// Space-padded and cut to width: "AB" in a 4-byte field gains two spaces, and a 20-character
// product name keeps its first 16.
std::vector<uint8_t> Field(const std::string& text, size_t width) {
    std::vector<uint8_t> field(width, ' ');
    std::copy_n(text.begin(), std::min(text.size(), width), field.begin());
    return field;
}

}  // namespace

// The fault rules are copied into state_, where they are used up. The initial becoming-ready poll
// count is also kept apart, so a reload through START STOP UNIT can restore it.
SimulatedDrive::SimulatedDrive(std::unique_ptr<DiscImage> image, const ScsiAddress& address)
    : image_(std::move(image)), address_(address) {
    state_.faults = image_->description().faults;
    pollsAfterLoad_ = state_.faults.becomingReadyPolls;
}

// A hung command skips Finish: the caller gets a pending request status with hung set. It is still
// recorded in history_.
ScsiResult SimulatedDrive::Execute(const ScsiCommand& command, bool& hung) {
    const SimReply reply = Dispatch(command);
    hung = reply.hangs;
    ScsiResult result = hung ? ScsiResult{RequestStatus::kPending} : Finish(command, reply);
    if (history_.size() >= kHistoryLimit) {
        // A long capture sends thousands of reads; keep the recent half.
        history_.erase(history_.begin(), history_.begin() + kHistoryLimit / 2);
    }
    history_.push_back({std::vector<uint8_t>(command.cdb.begin(), command.cdb.end()),
                        command.direction, command.buffer.size(), result});
    return result;
}

// Checked in order, the first hit wins. An adapter status fails every command while it stays set.
// A busy count answers BUSY once per command until zero. The unit attention (ASC 28h) and the
// stored check each fire once and then clear.
std::optional<SimReply> SimulatedDrive::Faults(uint8_t opcode) {
    if (opcode == kInquiry) {
        return std::nullopt;  // a drive answers INQUIRY in every state
    }
    FaultRules& faults = state_.faults;
    if (faults.adapterStatus) {
        SimReply reply;
        reply.adapterStatus = faults.adapterStatus;
        return reply;
    }
    if (faults.busyCount > 0) {
        --faults.busyCount;
        SimReply reply;
        reply.targetStatus = TargetStatus::kBusy;
        return reply;
    }
    if (faults.unitAttention) {
        faults.unitAttention = false;
        return SimReply::Check(SenseKey::kUnitAttention, 0x28, 0x00);
    }
    if (faults.check) {
        const std::array<uint8_t, 3> check = *faults.check;
        faults.check.reset();
        // The first stored byte packs the sense key in its low nibble and flag bits in its high
        // one: 0x83 gives key 3 with flags 0x80.
        SimReply reply = SimReply::Check(check[0] & 0x0F, check[1], check[2]);
        reply.sense->flags = check[0] & 0xF0;
        return reply;
    }
    return std::nullopt;
}

SimReply SimulatedDrive::Dispatch(const ScsiCommand& command) {
    const std::span<const uint8_t> cdb = command.cdb;
    if (cdb.empty()) {
        return SimReply::InvalidField(0);
    }
    const uint8_t opcode = cdb[0];
    // Faults apply before the opcode is even recognized, so an unknown or malformed command still
    // uses up a busy count or a pending unit attention.
    if (std::optional<SimReply> fault = Faults(opcode)) {
        return *fault;
    }
    const size_t length =
        CdbLength(opcode, image_->description().commandSet, image_->description().quirks);
    if (length == 0) {
        return SimReply::Check(SenseKey::kIllegalRequest, 0x20, 0x00);
    }
    CdbFields fields(cdb);
    // A wrong length points at byte 0, and a LUN in byte 1 bits 5-7 other than this address's
    // points at byte 1. The last (control) byte must be zero, except that READ TOC may set bits
    // 6-7, its old format field.
    fields
        .Require(cdb.size() == length, 0)
        // The vendor read's byte 1 is part of its transfer length.
        .Require(opcode == kVendorRead || (fields.Byte(1) >> 5) == address_.lun, 1)
        .Clear(length - 1, opcode == kReadToc ? 0x3F : 0xFF);
    if (!fields.ok()) {
        return fields.failure();
    }
    // Only a data-in command lends its buffer to the read helpers; for any other direction they
    // see an empty span.
    const std::span<uint8_t> out =
        command.direction == DataDirection::In ? command.buffer : std::span<uint8_t>();
    // The helpers hold references to *image_ and state_, so what they change in state_ outlives
    // this call.
    SimTocCommands toc(*image_, state_);
    SimReadCommands reads(*image_, state_);
    SimModeCommands modes(*image_, state_);
    switch (opcode) {
        case kTestUnitReady:
            return TestUnitReady(cdb);
        case kInquiry:
            return Inquiry(cdb);
        case kStartStopUnit:
            return StartStopUnit(cdb);
        case kReadToc:
            return toc.ReadToc(cdb);
        case kReadSubchannel:
            return toc.ReadSubchannel(cdb);
        case kReadCd:
            return reads.ReadCd(cdb, out);
        case kRead10:
            return reads.Read10(cdb, out);
        case kReadCdda:
            return reads.ReadCdda(cdb, out);
        case kSeek10:
            return reads.Seek10(cdb);
        case kVendorRead:
            return reads.VendorRead(cdb, out);
        case kModeSense6:
        case kModeSense10:
            return modes.ModeSense(cdb);
        case kModeSelect6:
        case kModeSelect10:
            // Handled here first because it needs the command's direction and buffer size, not
            // only the CDB.
            return ModeSelect(command);
        case kSetCdSpeed:
            return modes.SetCdSpeed(cdb);
        default:
            return SimReply::Check(SenseKey::kIllegalRequest, 0x20, 0x00);
    }
}

SimReply SimulatedDrive::ModeSelect(const ScsiCommand& command) {
    const std::span<const uint8_t> cdb = command.cdb;
    // Byte 4 of the 6-byte CDB or bytes 7-8 of the 10-byte one: 00 1C gives 28, and a 16-byte
    // buffer then ends as a data overrun.
    const size_t listLength = cdb[0] == kModeSelect6 ? cdb[4] : (cdb[7] << 8 | cdb[8]);
    if (listLength > 0 && command.direction != DataDirection::Out) {
        SimReply reply;
        reply.requestStatus = RequestStatus::kInvalidRequestBlock;  // data-out sent otherwise
        return reply;
    }
    if (command.buffer.size() < listLength) {
        SimReply reply;
        reply.adapterStatus = AdapterStatus::kDataOverrun;  // the drive wants more than given
        return reply;
    }
    SimModeCommands modes(*image_, state_);
    SimReply reply = modes.ModeSelect(cdb, command.buffer.first(listLength));
    // The list counts as consumed only when the mode helper accepted it; a CHECK CONDITION leaves
    // consumed at 0.
    reply.consumed = reply.sense ? 0 : listLength;
    return reply;
}

SimReply SimulatedDrive::Inquiry(std::span<const uint8_t> cdb) {
    const DiscImageDescription& d = image_->description();
    const bool scsi2 = d.commandSet == CommandSet::Scsi2;
    CdbFields f(cdb);
    // Byte 1's low five bits and the page code must be zero, so only standard data is served.
    // SCSI-2 also needs byte 3 zero, which makes the two-byte allocation at bytes 3-4 equal to
    // byte 4 alone.
    f.Clear(1, 0x1F).Clear(2);
    if (scsi2) {
        f.Clear(3);
    }
    if (!f.ok()) {
        return f.failure();
    }
    SimReply reply;
    // Removable-medium bit set, version 2 for SCSI-2 and 0 otherwise, response data format 2, and
    // additional length 31 so the whole is 36 bytes.
    reply.data = {static_cast<uint8_t>(d.deviceType & 0x1F),
                  0x80,
                  static_cast<uint8_t>(scsi2 ? 0x02 : 0x00),
                  0x02,
                  static_cast<uint8_t>(kInquiryLength - 5),
                  0,
                  0,
                  0};
    for (const std::vector<uint8_t>& field :
         {Field(d.vendor, 8), Field(d.product, 16), Field(d.revision, 4)}) {
        reply.data.insert(reply.data.end(), field.begin(), field.end());
    }
    const size_t allocation = f.BigEndian(3, 2);
    reply.data.resize(std::min(reply.data.size(), allocation));
    return reply;
}

SimReply SimulatedDrive::TestUnitReady(std::span<const uint8_t> cdb) {
    CdbFields f(cdb);
    f.Clear(1, 0x1F).Clear(2).Clear(3).Clear(4);
    if (!f.ok()) {
        return f.failure();
    }
    // Answers whatever the medium check reports, or GOOD when it reports nothing.
    return state_.MediumCheck().value_or(SimReply{});
}

SimReply SimulatedDrive::StartStopUnit(std::span<const uint8_t> cdb) {
    CdbFields f(cdb);
    // Only byte 1 bit 0 and byte 4 bits 0-1 (Start and LoEj) may be set.
    f.Clear(1, 0x1E).Clear(2).Clear(3).Clear(4, 0xFC);
    if (!f.ok()) {
        return f.failure();
    }
    const bool loadEject = (cdb[4] & 0x02) != 0;
    const bool start = (cdb[4] & 0x01) != 0;
    // LoEj with Start clear opens the tray. LoEj with Start set closes it only if open, restoring
    // the initial becoming-ready poll count. Start without LoEj changes nothing.
    if (loadEject && !start) {
        state_.trayOpen = true;
    } else if (loadEject && start && state_.trayOpen) {
        state_.trayOpen = false;
        state_.faults.becomingReadyPolls = pollsAfterLoad_;
    }
    return SimReply{};
}

ScsiResult SimulatedDrive::Finish(const ScsiCommand& command, const SimReply& reply) {
    ScsiResult result;
    // A read that fails part-way has already put its first sectors into the caller's buffer; they
    // count as moved, as a real transfer's residual says, so no byte past `transferred` is new.
    const size_t placedBeforeFailure = reply.placedInBuffer ? reply.placed : 0;
    result.transferred = placedBeforeFailure;
    result.residual = command.buffer.size() - placedBeforeFailure;
    // Failures rank request status, then adapter status, then target status; only GOOD falls
    // through to the data handling below.
    if (reply.requestStatus) {
        result.requestStatus = *reply.requestStatus;
        return result;
    }
    if (reply.adapterStatus) {
        result.requestStatus = RequestStatus::kError;
        result.adapterStatus = *reply.adapterStatus;
        return result;
    }
    if (reply.targetStatus != TargetStatus::kGood) {
        result.requestStatus = RequestStatus::kError;
        result.targetStatus = reply.targetStatus;
        if (reply.sense) {
            result.sense = reply.sense->Bytes();
        }
        return result;
    }
    // On success both counts are worked out afresh from how the data moved.
    result.transferred = 0;
    result.residual = command.buffer.size();
    // Data or an overrun for a command that did not ask for data-in fails the whole request.
    if ((!reply.data.empty() || reply.overrun) && command.direction != DataDirection::In) {
        result.requestStatus = RequestStatus::kInvalidRequestBlock;  // data-in sent otherwise
        result.residual = command.buffer.size();
        return result;
    }
    // A read reports what it placed. When more was due than fit, those bytes still count, but the
    // request ends with a data overrun.
    if (reply.placedInBuffer) {
        result.transferred = reply.placed;
        result.residual = command.buffer.size() - reply.placed;
        if (reply.overrun) {
            result.requestStatus = RequestStatus::kError;
            result.adapterStatus = AdapterStatus::kDataOverrun;
        }
        return result;
    }
    // Data-out reports what the drive took: a 28-byte mode list in a 32-byte buffer gives
    // transferred 28 and residual 4.
    if (command.direction == DataDirection::Out) {
        result.transferred = reply.consumed;
        result.residual = command.buffer.size() - reply.consumed;
        return result;
    }
    // Other data-in replies are copied here: a 36-byte INQUIRY into a 20-byte buffer moves 20,
    // leaves residual 0 and is flagged as a data overrun.
    const size_t moved = std::min(reply.data.size(), command.buffer.size());
    std::copy_n(reply.data.begin(), moved, command.buffer.begin());
    result.transferred = moved;
    result.residual = command.buffer.size() - moved;
    if (reply.overrun || reply.data.size() > command.buffer.size()) {
        result.requestStatus = RequestStatus::kError;
        result.adapterStatus = AdapterStatus::kDataOverrun;
    }
    return result;
}

}  // namespace tunovex
