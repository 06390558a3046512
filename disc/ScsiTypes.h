#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace tunovex {

// A device on a SCSI transport: host adapter, target and logical unit.
struct ScsiAddress {
    uint8_t adapter = 0;
    uint8_t target = 0;
    uint8_t lun = 0;
    friend bool operator==(const ScsiAddress&, const ScsiAddress&) = default;
    friend auto operator<=>(const ScsiAddress&, const ScsiAddress&) = default;
};

enum class DataDirection { None, In, Out };

// The request status of a command (the ASPI request block's status byte).
namespace RequestStatus {
inline constexpr uint8_t kPending = 0x00;  // did not complete within its time limit: abort it
inline constexpr uint8_t kCompleted = 0x01;
inline constexpr uint8_t kAborted = 0x02;
inline constexpr uint8_t kAbortFailed = 0x03;
inline constexpr uint8_t kError = 0x04;  // see the adapter and target status
inline constexpr uint8_t kInvalidRequest = 0x80;
inline constexpr uint8_t kInvalidAdapter = 0x81;
inline constexpr uint8_t kNoDevice = 0x82;
inline constexpr uint8_t kInvalidRequestBlock = 0xE0;
inline constexpr uint8_t kNoManager = 0xE3;
inline constexpr uint8_t kInitFailed = 0xE4;
inline constexpr uint8_t kBusy = 0xE5;
inline constexpr uint8_t kBufferTooBig = 0xE6;
inline constexpr uint8_t kNoAdapters = 0xE8;
inline constexpr uint8_t kNoResources = 0xE9;
}  // namespace RequestStatus

// Host adapter status values of the ASPI layout.
namespace AdapterStatus {
inline constexpr uint8_t kOk = 0x00;
inline constexpr uint8_t kTransactionTimeout = 0x09;
inline constexpr uint8_t kCommandTimeout = 0x0B;
inline constexpr uint8_t kMessageReject = 0x0D;
inline constexpr uint8_t kBusReset = 0x0E;
inline constexpr uint8_t kParityError = 0x0F;
inline constexpr uint8_t kSenseFailed = 0x10;
inline constexpr uint8_t kSelectionTimeout = 0x11;
inline constexpr uint8_t kDataOverrun = 0x12;
inline constexpr uint8_t kBusFree = 0x13;
inline constexpr uint8_t kBusFailure = 0x14;
// Linux outcomes that have no ASPI value keep their own number above these flags.
inline constexpr uint8_t kLinuxHostFlag = 0x80;
inline constexpr uint8_t kLinuxDriverFlag = 0x40;
}  // namespace AdapterStatus

// SCSI status byte of the target.
namespace TargetStatus {
inline constexpr uint8_t kGood = 0x00;
inline constexpr uint8_t kCheckCondition = 0x02;
inline constexpr uint8_t kBusy = 0x08;
inline constexpr uint8_t kReservationConflict = 0x18;
}  // namespace TargetStatus

// The ASPI request block's sense area.
inline constexpr size_t kSenseAreaSize = 32;
// The time limit of a disc command unless the caller asks for none.
inline constexpr uint32_t kDefaultTimeLimitMs = 480000;

// One CDB to execute. The buffer is read for DataDirection::Out and written for In.
struct ScsiCommand {
    ScsiAddress address;
    DataDirection direction = DataDirection::None;
    std::span<const uint8_t> cdb;  // 6, 10 or 12 bytes
    std::span<uint8_t> buffer;
    std::optional<uint32_t> timeLimitMs = kDefaultTimeLimitMs;  // nullopt: no time limit
};

// The four results of one command, as the layers above decode them.
struct ScsiResult {
    uint8_t requestStatus = RequestStatus::kCompleted;
    uint8_t adapterStatus = AdapterStatus::kOk;
    uint8_t targetStatus = TargetStatus::kGood;
    // Fixed-format sense data (key in byte 2, ASC in 12, ASCQ in 13); zero without sense.
    std::array<uint8_t, kSenseAreaSize> sense{};
    size_t transferred = 0;  // bytes that moved
    size_t residual = 0;     // bytes of the buffer that did not move

    uint8_t senseKey() const { return sense[2] & 0x0F; }
    uint8_t asc() const { return sense[12]; }
    uint8_t ascq() const { return sense[13]; }
};

// The manager's support information: its status (RequestStatus::kCompleted when it works) and
// the number of host adapters.
struct SupportInfo {
    uint8_t status = RequestStatus::kCompleted;
    uint8_t adapterCount = 0;
};

// The adapter inquiry. The identifiers are 16-character fields as the manager gives them
// (blank-padded); readers trim them.
struct AdapterInquiry {
    uint8_t status = RequestStatus::kCompleted;
    std::array<char, 16> managerId{};
    std::array<char, 16> adapterId{};
    uint8_t ownId = 7;
    uint16_t alignmentMask = 0;
    bool residualSupported = true;
    uint8_t maxTargets = 8;
    uint32_t maxTransferLength = 0;
};

// The device type reply for an address. In place of a drive letter it names the drive's block
// device (/dev/sr0) or, for a simulated drive, its image; empty when there is none.
struct DeviceTypeReply {
    uint8_t status = RequestStatus::kNoDevice;
    uint8_t deviceType = 0x1F;
    std::string devicePath;
};

// A 16-character identifier field, blank-padded, cut at 16.
std::array<char, 16> IdentifierField(std::string_view text);

}  // namespace tunovex
