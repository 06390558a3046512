/*
 * Runs SCSI commands on one drive and turns their outcome into a DiscStatus. Every command below
 * reaches the transport through ExecCommand. It traces the CDB, stages data in a transfer buffer
 * owned by the drive and resubmits while the device reports busy. It then decodes request, target,
 * adapter and sense status in that order, and Fail records failures in lastError_. The mode-page,
 * tray, TOC, sub-channel and readiness methods build CDBs with the cdb helpers, and the public
 * wrappers pass results to Raising, which raises an error only when asked. Refuse records a
 * failure for a command never sent.
 */
#include "disc/DiscDrive.h"

#include <algorithm>
#include <cstring>

#include "disc/CommandTrace.h"
#include "disc/DiscError.h"
#include "disc/DriveCdbs.h"

namespace tunovex {
namespace {

constexpr uint32_t kOneSecondMs = 1000;
constexpr uint8_t kSenseNotReady = 0x02;
constexpr uint8_t kAscBecomingReady = 0x04;
constexpr uint8_t kEndOfMediumBit = 0x40;
constexpr size_t kSubchannelLength = 48;

// These are the three outcomes ExecCommand resubmits on: busy sense key, target status busy, and a
// busy manager.
bool IsBusy(DiscStatus result) {
    return result == DiscCode::kDeviceBusy || result == DiscCode::kTargetBusy ||
           result == DiscCode::kManagerBusy;
}

// This is reached only when the request failed while the target reported good status, so an
// adapter status of 0 there counts as unexpected.
DiscStatus DecodeAdapterStatus(uint8_t adapterStatus) {
    switch (adapterStatus) {
        case 0x00:
            return DiscCode::kUnexpectedError;
        case 0x09:
            return DiscCode::kTransactionTimeout;
        case 0x0B:
            return DiscCode::kExpired;
        case 0x0D:
            return DiscCode::kMessageReject;
        case 0x0E:
            return DiscCode::kBusReset;
        case 0x0F:
            return DiscCode::kParityError;
        case 0x10:
            return DiscCode::kSenseFailed;
        case 0x11:
            return DiscCode::kSelectionTimeout;
        case 0x12:
            return DiscCode::kSuccess;  // data over/underrun: the bytes that came are good
        case 0x13:
            return DiscCode::kBusFree;
        case 0x14:
            return DiscCode::kBusFailure;
        default:
            return DiscCode::kUnexpectedAdapterError;
    }
}

// Only the low four bits, the sense key, choose the case; for a key not listed, including 0, the
// end-of-medium bit 40h decides between end of medium and success.
DiscStatus DecodeSense(uint8_t senseByte2) {
    switch (senseByte2 & 0x0F) {
        case 0x01:
            return DiscCode::kSuccess;  // recovered error
        case 0x02:
            return DiscCode::kNotReady;
        case 0x03:
            return DiscCode::kMediumError;
        case 0x04:
            return DiscCode::kHardwareError;
        case 0x05:
            return DiscCode::kIllegalRequest;
        case 0x06:
            return DiscCode::kUnitAttention;
        case 0x08:
            return DiscCode::kBlankMedium;
        case 0x09:
            return DiscCode::kDeviceBusy;
        case 0x0B:
            return DiscCode::kAbortedCommand;
        case 0x0D:
            return DiscCode::kVolumeOverflow;
        default:
            return (senseByte2 & kEndOfMediumBit) != 0 ? DiscCode::kEndOfMedium
                                                       : DiscCode::kSuccess;
    }
}

// This is used for every request status except the error one, and any value not listed maps to an
// unexpected error.
DiscStatus DecodeRequestStatus(uint8_t requestStatus) {
    switch (requestStatus) {
        case 0x01:
            return DiscCode::kSuccess;
        case 0x02:
            return DiscCode::kRequestAborted;
        case 0x03:
            return DiscCode::kAbortFailed;
        case 0x80:
            return DiscCode::kInvalidRequest;
        case 0x81:
            return DiscCode::kInvalidAdapter;
        case 0x82:
            return DiscCode::kNoDevice;
        case 0xE0:
            return DiscCode::kInvalidRequestBlock;
        case 0xE1:
            return DiscCode::kBadAlignment;
        case 0xE2:
            return DiscCode::kIllegalMode;
        case 0xE3:
            return DiscCode::kNoHelperDriver;
        case 0xE4:
            return DiscCode::kManagerInitFailure;
        case 0xE5:
            return DiscCode::kManagerBusy;
        case 0xE6:
            return DiscCode::kBufferTooBig;
        case 0xE7:
            return DiscCode::kMismatchedComponents;
        case 0xE8:
            return DiscCode::kNoAdapters;
        case 0xE9:
            return DiscCode::kNoResources;
        default:
            return DiscCode::kUnexpectedError;
    }
}

// Only MMC and SCSI-2 drives get the tray and TOC commands; other families are refused with
// kNotImplemented.
bool HasClassOperations(const DriveClassTraits& traits) {
    return traits.family == DriveFamily::Mmc || traits.family == DriveFamily::Scsi2;
}

}  // namespace

// Only a pointer to traits is kept, so the traits object must outlive the drive; capabilities and
// mode masks are copied into the drive.
DiscDrive::DiscDrive(DriveServices services, const DriveClassTraits& traits, DriveIdentity identity)
    : services_(services),
      traits_(&traits),
      identity_(std::move(identity)),
      capabilities_(traits.capabilities),
      modeMasks_(traits.modeMasks) {}

DiscDrive::~DiscDrive() = default;

std::string DiscDrive::DisplayName() const {
    return identity_.vendor + " " + identity_.product + " " + identity_.revision;
}

DiscStatus DiscDrive::ExecCommand(uint32_t options, std::span<const uint8_t> cdb,
                                  std::span<uint8_t> buffer) {
    if (services_.trace != nullptr) {
        services_.trace->Command(identity_.address, cdb);
    }
    // kDataIn is tested first when the direction is chosen, so a caller setting both flags gets an
    // inbound transfer.
    const bool dataIn = (options & CommandOption::kDataIn) != 0;
    const bool dataOut = (options & CommandOption::kDataOut) != 0;
    const bool direct = (options & CommandOption::kDirectBuffer) != 0;
    std::span<uint8_t> transfer = buffer;
    // Unless kDirectBuffer is set, data moves through the drive's own transfer buffer: outbound
    // bytes are copied in before sending, and inbound ones are copied back only on success.
    if (!buffer.empty() && !direct) {
        if (buffer.size() > kTransferBufferSize) {
            // The transfer buffer cannot take it; sending it would overrun the buffer.
            lastCommand_ = ScsiResult{RequestStatus::kBufferTooBig};
            return Fail(DiscCode::kBufferTooBig);
        }
        // The buffer is allocated at full size on first use and reused by every later command.
        if (transferBuffer_.empty()) {
            transferBuffer_.resize(kTransferBufferSize);
        }
        transfer = std::span<uint8_t>(transferBuffer_).first(buffer.size());
        if (dataOut) {
            std::copy(buffer.begin(), buffer.end(), transfer.begin());
        }
    }
    ScsiCommand command;
    command.address = identity_.address;
    command.direction = dataIn    ? DataDirection::In
                        : dataOut ? DataDirection::Out
                                  : DataDirection::None;
    command.cdb = cdb;
    command.buffer = transfer;
    // kNoTimeLimit removes the limit; otherwise kDefaultTimeLimitMs applies to each submission.
    command.timeLimitMs = (options & CommandOption::kNoTimeLimit) != 0
                              ? std::nullopt
                              : std::optional<uint32_t>(kDefaultTimeLimitMs);
    DiscStatus result = DiscCode::kSuccess;
    // A busy result is resubmitted after kBusyPauseMs, up to kMaxSubmissions sends in all, and the
    // last result stands when that limit is hit. commandCount_ counts every send.
    for (int submissions = 1;; ++submissions) {
        lastCommand_ = services_.transport->Execute(command);
        ++commandCount_;
        // On this path no outcome line is traced and no data is copied back to the caller.
        if (lastCommand_.requestStatus == RequestStatus::kPending) {
            // The time limit passed (or the manager handed it back unfinished): abort it.
            services_.transport->Abort(identity_.address);
            return Fail(DiscCode::kTimedOut);
        }
        result = DecodeStatus();
        if (!IsBusy(result) || submissions >= kMaxSubmissions) {
            break;
        }
        services_.clock->SleepMs(kBusyPauseMs);
    }
    if (result == DiscCode::kSuccess && dataIn && !direct && !buffer.empty()) {
        std::copy(transfer.begin(), transfer.end(), buffer.begin());
    }
    // A success updates lastResult_ only and leaves lastError_ from the last failure, which
    // WaitReady relies on.
    if (result != DiscCode::kSuccess) {
        Fail(result);
    } else {
        lastResult_ = result;
    }
    // The outcome line is written for success and failure alike, with the raw status bytes of the
    // last submission.
    if (services_.trace != nullptr) {
        services_.trace->Outcome(lastCommand_.requestStatus, lastCommand_.adapterStatus,
                                 lastCommand_.targetStatus, lastCommand_.senseKey(),
                                 lastCommand_.asc(), lastCommand_.ascq());
    }
    return result;
}

DiscStatus DiscDrive::DecodeStatus() const {
    const ScsiResult& r = lastCommand_;
    // Any request status other than the error one decides alone; only then is the target status
    // consulted, and after it the adapter status or the sense data.
    if (r.requestStatus != RequestStatus::kError) {
        return DecodeRequestStatus(r.requestStatus);
    }
    switch (r.targetStatus) {
        case TargetStatus::kGood:
            return DecodeAdapterStatus(r.adapterStatus);
        case TargetStatus::kCheckCondition:
            // sense[2] holds the sense key and flag bits of the fixed sense data.
            return DecodeSense(r.sense[2]);
        case TargetStatus::kBusy:
            return DiscCode::kTargetBusy;
        case TargetStatus::kReservationConflict:
            return DiscCode::kReservationConflict;
        default:
            return DiscCode::kUnexpectedTargetError;
    }
}

bool DiscDrive::AbortRequest() {
    return services_.transport->Abort(identity_.address);
}

// Copies the status bytes of lastCommand_ into lastError_, so it must run after lastCommand_ holds
// the command the failure belongs to.
DiscStatus DiscDrive::Fail(DiscStatus result) {
    lastResult_ = result;
    lastError_ = {result,
                  lastCommand_.requestStatus,
                  lastCommand_.adapterStatus,
                  lastCommand_.targetStatus,
                  lastCommand_.senseKey(),
                  lastCommand_.asc(),
                  lastCommand_.ascq()};
    return result;
}

DiscStatus DiscDrive::Refuse(DiscStatus result) {
    // Nothing was sent: the record must not show an older command's status bytes.
    lastCommand_ = ScsiResult{};
    // Request status is set to 0 explicitly after the reset, so the record does not depend on
    // ScsiResult's default for that field.
    lastCommand_.requestStatus = 0;
    return Fail(result);
}

// Reports the command name and the drive address with the six status bytes of the last recorded
// failure, so it is meaningful only after Fail or Refuse.
void DiscDrive::RaiseCommandFailure(const char* commandName) const {
    const ScsiAddress& a = identity_.address;
    const DriveStatusRecord& e = lastError_;
    RaiseError(DiscCode::kCommandFailed,
               {std::string(commandName), uint32_t{a.adapter}, uint32_t{a.target}, uint32_t{a.lun}},
               e.result,
               {uint32_t{e.requestStatus}, uint32_t{e.adapterStatus}, uint32_t{e.targetStatus},
                uint32_t{e.senseKey}, uint32_t{e.asc}, uint32_t{e.ascq}});
}

// Returns the result unchanged, and a failure raises only when raise is true.
DiscStatus DiscDrive::Raising(DiscStatus result, const char* commandName, bool raise) const {
    if (result != DiscCode::kSuccess && raise) {
        RaiseCommandFailure(commandName);
    }
    return result;
}

// --- mode pages -------------------------------------------------------------------------------

bool DiscDrive::SixByteModeCommands() const {
    // SCSI-2 drives get the 6-byte MODE SENSE and MODE SELECT with a 4-byte header; all others get
    // the 10-byte forms with an 8-byte one.
    return traits_->family == DriveFamily::Scsi2;
}

// The header is all zero except for the block descriptor length in its last byte.
std::vector<uint8_t> DiscDrive::ModeHeader(size_t blockDescriptorLength) const {
    if (SixByteModeCommands()) {
        return {0, 0, 0, static_cast<uint8_t>(blockDescriptorLength)};
    }
    return {0, 0, 0, 0, 0, 0, 0, static_cast<uint8_t>(blockDescriptorLength)};
}

DiscStatus DiscDrive::ModeSelect(std::span<const uint8_t> parameters, bool pageFormat) {
    // The parameters are copied into a mutable vector because ExecCommand takes a writable span.
    std::vector<uint8_t> list(parameters.begin(), parameters.end());
    const std::vector<uint8_t> c = cdb::ModeSelect(SixByteModeCommands(), identity_.address.lun,
                                                   pageFormat, static_cast<uint16_t>(list.size()));
    return ExecCommand(CommandOption::kDataOut, c, list);
}

DiscStatus DiscDrive::ModeSense(uint8_t page, bool withBlockDescriptor, std::span<uint8_t> reply) {
    // The disable-block-descriptor flag is the inverse of withBlockDescriptor.
    const std::vector<uint8_t> c =
        cdb::ModeSense(SixByteModeCommands(), identity_.address.lun, !withBlockDescriptor, page,
                       static_cast<uint16_t>(reply.size()));
    return ExecCommand(CommandOption::kDataIn, c, reply);
}

DiscStatus DiscDrive::ModeSenseForSelect(uint8_t page, bool withBlockDescriptor,
                                         std::vector<uint8_t>& list, size_t& pageAt) {
    // 255 bytes is the most the one-byte allocation length of a 6-byte MODE SENSE can ask for; the
    // 10-byte form asks for 512.
    list.assign(SixByteModeCommands() ? 255 : 512, 0);
    const DiscStatus sensed = ModeSense(page, withBlockDescriptor, list);
    if (sensed != DiscCode::kSuccess) {
        return sensed;
    }
    const bool six = SixByteModeCommands();
    const size_t headerSize = six ? 4 : 8;
    // The mode data length excludes its own field: a 10-byte reply with 0016h there is 24 bytes
    // long, and a 6-byte reply with 17h is 24 too. The list never grows past what was read.
    const size_t dataLength = six ? list[0] + 1u : (list[0] << 8 | list[1]) + 2u;
    list.resize(std::min(dataLength, list.size()));
    const size_t descriptorLength = six ? list[3] : (list[6] << 8 | list[7]);
    // The page starts after the header and any block descriptors.
    pageAt = headerSize + descriptorLength;
    // A reply too short to hold the page header, or one whose page code (low six bits) differs
    // from the one asked for, is refused as unexpected sense.
    if (list.size() < pageAt + 2 || (list[pageAt] & 0x3F) != page) {
        return Refuse(DiscCode::kUnexpectedSense);
    }
    // Trims the list to the page's two-byte header plus its own length byte, so nothing after the
    // page is sent back.
    list.resize(std::min(list.size(), pageAt + 2 + list[pageAt + 1]));
    // The mode data length is reserved in MODE SELECT, and so is the page's saveable bit.
    std::fill(list.begin(), list.begin() + (six ? 1 : 2), 0);
    list[pageAt] &= 0x3F;
    return DiscCode::kSuccess;
}

DiscStatus DiscDrive::SetErrorRecovery(uint8_t flags, uint8_t retries) {
    std::vector<uint8_t> list = ModeHeader(0);
    // This is page 01h with page length 6: the flags and retry count, with the remaining bytes
    // zero.
    list.insert(list.end(), {0x01, 6, flags, retries, 0, 0, 0, 0});
    return ModeSelect(list, true);
}

DiscStatus DiscDrive::SetBlockDescriptor(uint8_t density, uint32_t blockLength,
                                         uint32_t blockCount) {
    std::vector<uint8_t> list = ModeHeader(8);
    // The descriptor holds the density, a 24-bit block count, a reserved byte, then a three-byte
    // block length with only its low two bytes filled; a length of 2352 gives 00h 09h 30h.
    list.insert(list.end(),
                {density, static_cast<uint8_t>(blockCount >> 16),
                 static_cast<uint8_t>(blockCount >> 8), static_cast<uint8_t>(blockCount), 0, 0,
                 static_cast<uint8_t>(blockLength >> 8), static_cast<uint8_t>(blockLength)});
    // It is sent without page format, as the list carries only the header and descriptor.
    return ModeSelect(list, false);
}

DiscStatus DiscDrive::SetInactivityTimer(uint8_t value) {
    std::vector<uint8_t> list;
    size_t pageAt = 0;
    // The current page 0Dh is read first, so only the low nibble of its byte 3 changes and the
    // other fields go back as the drive reported them.
    if (const DiscStatus sensed = ModeSenseForSelect(0x0D, false, list, pageAt);
        sensed != DiscCode::kSuccess) {
        return sensed;
    }
    // The page must reach its byte 3 before that byte is edited.
    if (list.size() < pageAt + 4) {
        return Refuse(DiscCode::kUnexpectedSense);
    }
    list[pageAt + 3] = static_cast<uint8_t>((list[pageAt + 3] & 0xF0) | (value & 0x0F));
    return ModeSelect(list, true);
}

// --- tray, tables of contents, sub-channel ----------------------------------------------------

DiscStatus DiscDrive::EjectDisc() {
    // Both tray commands are START STOP UNIT, differing only in the last flag passed to the
    // builder.
    if (!HasClassOperations(*traits_)) {
        return Refuse(DiscCode::kNotImplemented);
    }
    return ExecCommand(0, cdb::StartStopUnit(identity_.address.lun, true, false));
}

DiscStatus DiscDrive::LoadTray() {
    if (!HasClassOperations(*traits_)) {
        return Refuse(DiscCode::kNotImplemented);
    }
    return ExecCommand(0, cdb::StartStopUnit(identity_.address.lun, true, true));
}

int DiscDrive::GetSessionCount() {
    std::array<uint8_t, 12> reply{};
    // If the read fails, the drive is taken to hold one session.
    if (ReadTocData(reply, 1) != DiscCode::kSuccess) {
        return 1;
    }
    // Byte 3 of the form 1 reply header holds the last session number.
    return reply[3];
}

DiscStatus DiscDrive::ReadTocData(std::span<uint8_t> buffer, uint8_t form) {
    if (!HasClassOperations(*traits_)) {
        return Refuse(DiscCode::kNotImplemented);
    }
    return ExecCommand(
        CommandOption::kDataIn,
        cdb::ReadTocOldForm(identity_.address.lun, static_cast<uint16_t>(buffer.size()), form),
        buffer);
}

DiscStatus DiscDrive::ReadTocFormat(std::span<uint8_t> buffer, uint8_t format) {
    // Only formats 2 to 4 are asked in MSF form, and an ILLEGAL REQUEST then brings one retry with
    // the MSF bit clear.
    const bool msf = format >= 2 && format <= 4;
    const uint16_t length = static_cast<uint16_t>(buffer.size());
    DiscStatus result =
        ExecCommand(CommandOption::kDataIn,
                    cdb::ReadTocFormat(identity_.address.lun, length, format, msf), buffer);
    if (result == DiscCode::kIllegalRequest && msf) {
        result =
            ExecCommand(CommandOption::kDataIn,
                        cdb::ReadTocFormat(identity_.address.lun, length, format, false), buffer);
    }
    return result;
}

DiscStatus DiscDrive::ReadSubchannel(std::span<uint8_t> buffer, uint8_t format, uint8_t track,
                                     bool subQ, bool msf, bool raise) {
    // The drive is always asked for 48 bytes into a local buffer; at most buffer.size() of them
    // reach the caller, and only on success.
    std::array<uint8_t, kSubchannelLength> reply{};
    const DiscStatus result = ExecCommand(
        CommandOption::kDataIn,
        cdb::ReadSubchannel(identity_.address.lun, format, track, subQ, msf, kSubchannelLength),
        reply);
    if (result == DiscCode::kSuccess) {
        std::copy_n(reply.begin(), std::min(buffer.size(), reply.size()), buffer.begin());
    }
    return Raising(result, "READ SUBCHANNEL", raise);
}

DiscStatus DiscDrive::ReadMediaCatalogNumber(std::string& catalog) {
    catalog.clear();
    std::array<uint8_t, kSubchannelLength> reply{};
    const DiscStatus result = ReadSubchannel(reply, 2, 0, true, false, false);
    // Bit 7 of byte 8 is the valid flag; without it the result is returned with catalog left
    // empty.
    if (result != DiscCode::kSuccess || (reply[8] & 0x80) == 0) {
        return result;
    }
    // The thirteen characters from byte 9 are kept only if every one is a digit.
    const std::string digits(reply.begin() + 9, reply.begin() + 22);
    if (std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        catalog = digits;
    }
    return result;
}

DiscStatus DiscDrive::ReadIsrc(uint8_t track, std::string& isrc) {
    isrc.clear();
    std::array<uint8_t, kSubchannelLength> reply{};
    const DiscStatus result = ReadSubchannel(reply, 3, track, true, false, false);
    if (result != DiscCode::kSuccess || (reply[8] & 0x80) == 0) {
        return result;
    }
    // Twelve characters from byte 9 are checked: digits may appear anywhere and capital letters
    // only in the first five places. "GBAYE0000001" passes; one with a letter at place 6 is
    // dropped, yet the result still reports success.
    const std::string code(reply.begin() + 9, reply.begin() + 21);
    bool valid = true;
    for (size_t i = 0; i < code.size(); ++i) {
        const bool digit = code[i] >= '0' && code[i] <= '9';
        const bool capital = code[i] >= 'A' && code[i] <= 'Z';
        valid = valid && (digit || (capital && i < 5));
    }
    if (valid) {
        isrc = code;
    }
    return result;
}

// --- raising wrappers ---------------------------------------------------------------------------

DiscStatus DiscDrive::TestUnitReady(bool raise) {
    // Each wrapper below runs its command and passes the result to Raising under the name used in
    // the error text.
    return Raising(ExecCommand(0, cdb::TestUnitReady(identity_.address.lun)), "TEST UNIT READY",
                   raise);
}

// Polls once a second while the drive answers not ready, becoming ready (sense key 02h, ASC 04h),
// at most tries times; any other failure ends the wait at once.
DiscStatus DiscDrive::WaitReady(int tries) {
    DiscStatus result = TestUnitReady(false);
    if (result == DiscCode::kSuccess) {
        return result;
    }
    // A ready answer leaves the error record as it was, so the loop looks at the result too.
    for (int k = 0; k < tries && result != DiscCode::kSuccess &&
                    lastError_.senseKey == kSenseNotReady && lastError_.asc == kAscBecomingReady;
         ++k) {
        services_.clock->SleepMs(kOneSecondMs);
        result = TestUnitReady(false);
    }
    // However the loop ended, one more TEST UNIT READY gives the result.
    return TestUnitReady(false);
}

DiscStatus DiscDrive::LoadDisc(bool wait, bool raise) {
    // Readiness before the load decides below whether a wait is needed.
    const bool wasReady = TestUnitReady(false) == DiscCode::kSuccess;
    DiscStatus result = LoadTray();
    if (wait) {
        // A drive that was ready before the load and still is holds its disc already: the pause
        // would only delay every reading of the disc by a second.
        result = wasReady ? TestUnitReady(false) : DiscCode::kFailure;
        // A drive that was not ready before the load always takes this wait path.
        if (result != DiscCode::kSuccess) {
            // A drive that cannot move its tray may still hold a disc: waiting decides.
            services_.clock->SleepMs(kOneSecondMs);
            // Thirty tries of one second each bound the wait to about half a minute after the
            // first pause.
            result = WaitReady(30);
        }
    }
    return Raising(result, "LOAD DISC", raise);
}

DiscStatus DiscDrive::ReadToc(std::span<uint8_t> buffer, uint8_t form, bool raise) {
    return Raising(ReadTocData(buffer, form), "READ TOC", raise);
}

DiscStatus DiscDrive::SetReadParameters(uint8_t dataType, uint32_t blockLength, bool raise) {
    const DiscStatus result = ApplyReadParameters(dataType, blockLength);
    if (result == DiscCode::kSuccess) {
        // The data type and block length are cached only after the drive accepted them.
        currentDataType_ = dataType;
        currentBlockLength_ = blockLength;
    }
    return Raising(result, "SET READ PARAMETERS", raise);
}

DiscStatus DiscDrive::SetSpeed(uint8_t speedIndex, bool raise) {
    return Raising(ApplySpeed(speedIndex), "SET SPEED", raise);
}

DiscStatus DiscDrive::ReadSectors(std::span<uint8_t> buffer, uint32_t sectorSize, uint32_t count,
                                  int32_t firstLba, bool raise) {
    const DiscStatus result = ReadSectorsUnfixed(buffer, sectorSize, count, firstLba);
    if (result == DiscCode::kSuccess) {
        // Sectors are fixed up only after a successful read.
        FixupSectors(buffer, sectorSize, count);
        return result;
    }
    if (raise) {
        const ScsiAddress& a = identity_.address;
        const DriveStatusRecord& e = lastError_;
        // The error text shows the LBA range from first through first + count - 1, with the drive
        // address and status bytes.
        const auto first = static_cast<uint32_t>(firstLba);
        RaiseError(
            DiscCode::kDataReadFailed,
            {first, first + count - 1, uint32_t{a.adapter}, uint32_t{a.target}, uint32_t{a.lun}},
            e.result,
            {uint32_t{e.requestStatus}, uint32_t{e.adapterStatus}, uint32_t{e.targetStatus},
             uint32_t{e.senseKey}, uint32_t{e.asc}, uint32_t{e.ascq}});
    }
    return result;
}

}  // namespace tunovex
