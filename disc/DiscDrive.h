#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "disc/Clock.h"
#include "disc/DiscStatus.h"
#include "disc/DriveClassTraits.h"
#include "disc/ScsiTransport.h"

namespace tunovex {

class CommandTrace;

// Options passed with each CDB.
namespace CommandOption {
inline constexpr uint32_t kDataIn = 0x01;
inline constexpr uint32_t kDataOut = 0x02;
inline constexpr uint32_t kNoTimeLimit = 0x04;
inline constexpr uint32_t kDirectBuffer = 0x08;  // the caller's buffer, not the transfer buffer
inline constexpr uint32_t kRunAlone = 0x10;      // never as part of a drive group
}  // namespace CommandOption

// Read data types of SetReadParameters: 0 is CD-DA audio; 1 to 4 are data (1 and 4 with
// 2048-byte blocks read with READ(10)).
inline constexpr uint8_t kAudioDataType = 0;
inline constexpr uint8_t kMaxReadCdDataType = 3;

// The status of the last failed command, kept for the error raisers.
struct DriveStatusRecord {
    DiscStatus result = DiscCode::kSuccess;
    uint8_t requestStatus = 0;
    uint8_t adapterStatus = 0;
    uint8_t targetStatus = 0;
    uint8_t senseKey = 0;
    uint8_t asc = 0;
    uint8_t ascq = 0;
};

// What a drive needs from its library: the SCSI manager, the clock for waits and retry pauses,
// and the trace file (null when tracing is off).
struct DriveServices {
    ScsiTransport* transport = nullptr;
    Clock* clock = nullptr;
    CommandTrace* trace = nullptr;
};

// Who the drive is: INQUIRY identification (trimmed), address and the block device the manager
// names for it (/dev/sr0, or a simulated drive's image; empty when it names none).
struct DriveIdentity {
    std::string vendor;    // at most 8 characters
    std::string product;   // at most 16
    std::string revision;  // at most 4
    uint8_t deviceType = 5;
    ScsiAddress address;
    std::string devicePath;
};

// A drive of the disc library. Its class (a row of DriveClassTraits) decides how it reads,
// prepares reads, sets the speed and fixes sectors; the commands themselves are shared.
class DiscDrive {
public:
    static constexpr size_t kTransferBufferSize = 65000;
    static constexpr uint32_t kBusyPauseMs = 100;
    static constexpr int kMaxSubmissions = 10;

    DiscDrive(DriveServices services, const DriveClassTraits& traits, DriveIdentity identity);
    ~DiscDrive();
    DiscDrive(const DiscDrive&) = delete;
    DiscDrive& operator=(const DiscDrive&) = delete;

    const DriveIdentity& identity() const { return identity_; }
    const std::string& vendor() const { return identity_.vendor; }
    const std::string& product() const { return identity_.product; }
    const std::string& revision() const { return identity_.revision; }
    const ScsiAddress& address() const { return identity_.address; }
    uint8_t deviceType() const { return identity_.deviceType; }
    const std::string& devicePath() const { return identity_.devicePath; }
    // "%s %s %s" of vendor, product and revision.
    std::string DisplayName() const;

    const DriveClassTraits& traits() const { return *traits_; }
    uint16_t classCode() const { return traits_->code; }
    uint32_t capabilities() const { return capabilities_; }
    void AddCapabilities(uint32_t bits) { capabilities_ |= bits; }
    uint16_t rawBlockLength() const { return traits_->rawBlockLength; }
    uint8_t currentDataType() const { return currentDataType_; }
    uint32_t currentBlockLength() const { return currentBlockLength_; }
    uint8_t highestWriteSpeedIndex() const { return traits_->highestWriteSpeedIndex; }
    uint8_t highestReadSpeedIndex() const { return traits_->highestReadSpeedIndex; }

    // One CDB, synchronously: through the transfer buffer unless kDirectBuffer is given, busy
    // answers retried after 100 ms (at most 10 submissions), aborted and -21 when the time limit
    // passes. Data-in through the transfer buffer reaches `buffer` only on success.
    DiscStatus ExecCommand(uint32_t options, std::span<const uint8_t> cdb,
                           std::span<uint8_t> buffer = {});
    // The DiscStatus of the last command's four results.
    DiscStatus DecodeStatus() const;
    bool AbortRequest();
    DiscStatus lastResult() const { return lastResult_; }
    const DriveStatusRecord& lastError() const { return lastError_; }
    uint32_t commandCount() const { return commandCount_; }

    // The class operations.
    DiscStatus SetErrorRecovery(uint8_t flags, uint8_t retries);
    DiscStatus SetBlockDescriptor(uint8_t density, uint32_t blockLength, uint32_t blockCount);
    DiscStatus SetInactivityTimer(uint8_t value);
    DiscStatus EjectDisc();
    DiscStatus LoadTray();
    DiscStatus ReadRawSectors(std::span<uint8_t> buffer, uint32_t sectorSize, uint32_t count,
                              int32_t firstLba);
    // The class's read, without the fix-up (ReadSectors below adds it).
    DiscStatus ReadSectorsUnfixed(std::span<uint8_t> buffer, uint32_t sectorSize, uint32_t count,
                                  int32_t firstLba);
    // The class's preparation for reads of a data type and block length (not recorded).
    DiscStatus ApplyReadParameters(uint8_t dataType, uint32_t blockLength);
    // The class's speed command for a SpeedRateTable index (255: fastest).
    DiscStatus ApplySpeed(uint8_t speedIndex);
    // The last session number from READ TOC's session information; 1 when that fails.
    int GetSessionCount();
    // READ TOC in the old form (0 track table, 1 session information, 2 full table in bits 6-7
    // of the control byte), through the transfer buffer.
    DiscStatus ReadTocData(std::span<uint8_t> buffer, uint8_t form);
    void FixupSectors(std::span<uint8_t> buffer, uint32_t sectorSize, uint32_t count) const;

    // Raising wrappers: on a result other than 1 they raise DiscError -105 naming the command
    // when `raise` is set, else return the result.
    DiscStatus LoadDisc(bool wait, bool raise);
    DiscStatus ReadToc(std::span<uint8_t> buffer, uint8_t form, bool raise);
    DiscStatus ReadSubchannel(std::span<uint8_t> buffer, uint8_t format, uint8_t track, bool subQ,
                              bool msf, bool raise);
    // Records the data type and block length in the drive on success.
    DiscStatus SetReadParameters(uint8_t dataType, uint32_t blockLength, bool raise);
    DiscStatus SetSpeed(uint8_t speedIndex, bool raise);
    // The class's read and, on success, its fix-up. A failure raises -107 with the sector range.
    DiscStatus ReadSectors(std::span<uint8_t> buffer, uint32_t sectorSize, uint32_t count,
                           int32_t firstLba, bool raise);
    DiscStatus TestUnitReady(bool raise);

    // READ TOC with the format field (MSF for formats 2 to 4, tried once more without MSF when
    // the drive calls it an illegal request).
    DiscStatus ReadTocFormat(std::span<uint8_t> buffer, uint8_t format);
    // The media catalog number when the drive marks it valid and it is 13 digits, else empty.
    DiscStatus ReadMediaCatalogNumber(std::string& catalog);
    // The track's ISRC when valid (12 characters: capital letters or digits in the first five,
    // digits after), else empty.
    DiscStatus ReadIsrc(uint8_t track, std::string& isrc);
    // TEST UNIT READY, again once a second while the drive says it is becoming ready (at most
    // `tries` times); the result of a final one.
    DiscStatus WaitReady(int tries);

    // Raises -105 with the command name, the address and the last error record.
    [[noreturn]] void RaiseCommandFailure(const char* commandName) const;

private:
    DiscStatus Raising(DiscStatus result, const char* commandName, bool raise) const;
    // Keeps a failed result and the last command's status bytes in the error record.
    DiscStatus Fail(DiscStatus result);
    // A failure found before any command was sent.
    DiscStatus Refuse(DiscStatus result);
    DiscStatus CheckReadBuffer(std::span<uint8_t> buffer, uint32_t sectorSize, uint32_t count);
    bool SixByteModeCommands() const;
    std::vector<uint8_t> ModeHeader(size_t blockDescriptorLength) const;
    DiscStatus ModeSelect(std::span<const uint8_t> parameters, bool pageFormat);
    DiscStatus ModeSense(uint8_t page, bool withBlockDescriptor, std::span<uint8_t> reply);
    // MODE SENSE of one page, made ready to be sent back with MODE SELECT.
    DiscStatus ModeSenseForSelect(uint8_t page, bool withBlockDescriptor,
                                  std::vector<uint8_t>& list, size_t& pageAt);
    DiscStatus SendSpeedPage(uint8_t page, uint8_t length, uint8_t at, uint8_t value,
                             bool blockDescriptor);
    DiscStatus ApplyVendorSpeed(uint8_t speedIndex);
    DiscStatus ReadCd(std::span<uint8_t> buffer, uint32_t sectorSize, uint32_t count,
                      int32_t firstLba, bool raw);
    DiscStatus Read10(std::span<uint8_t> buffer, uint32_t sectorSize, uint32_t count,
                      int32_t firstLba);
    DiscStatus ReadCdda(std::span<uint8_t> buffer, uint32_t sectorSize, uint32_t count,
                        int32_t firstLba);
    DiscStatus ReadVendorE4(std::span<uint8_t> buffer, uint32_t sectorSize, uint32_t count,
                            int32_t firstLba);
    bool MeetsRevisionGate() const;

    DriveServices services_;
    const DriveClassTraits* traits_;
    DriveIdentity identity_;
    uint32_t capabilities_;
    std::array<uint32_t, 2> modeMasks_;
    uint8_t currentDataType_ = 0;
    uint32_t currentBlockLength_ = 0;
    std::vector<uint8_t> transferBuffer_;  // allocated on the first data command
    ScsiResult lastCommand_;
    DiscStatus lastResult_ = DiscCode::kSuccess;
    DriveStatusRecord lastError_;
    uint32_t commandCount_ = 0;
};

}  // namespace tunovex
