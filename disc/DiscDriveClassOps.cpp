// The operations in which drive classes differ: reading, read parameters, speed and fix-ups,
// each chosen by the class's traits.
#include <algorithm>
#include <cstring>

#include "disc/DiscDrive.h"
#include "disc/DriveCdbs.h"
#include "disc/SectorFixups.h"

namespace tunovex {
namespace {

constexpr uint32_t kRawSectorSize = 2352;
constexpr uint32_t kQSectorSize = 2368;
constexpr uint32_t kSubcodeSectorSize = 2448;
// Used as READ CD's main-channel byte for CD-DA at every audio size and for 2048-byte data
// sectors. The sector sizes above are the 2352-byte main channel alone, plus 16 Q bytes (2368),
// and plus 96 sub-channel bytes (2448).
constexpr uint8_t kUserDataOnly = 0x10;
constexpr uint8_t kCddaSectorType = 1;
// Every read here passes the caller's span straight to ExecCommand rather than going through the
// 65000-byte transfer buffer. A read larger than that buffer, such as 28 raw sectors (65856
// bytes), is still one command.
constexpr uint32_t kReadOptions = CommandOption::kDataIn | CommandOption::kDirectBuffer;

// READ CD's main-channel selection (byte 9) and sub-channel selection (byte 10) for a data
// type and sector size; false when the size cannot be expressed.
bool ReadCdSelection(uint8_t dataType, uint32_t sectorSize, uint8_t& mainChannel,
                     uint8_t& subChannel) {
    // Cleared first so every true return leaves the sub-channel defined. On a false return
    // mainChannel is left as the caller set it, and callers then refuse the read.
    subChannel = 0;
    if (dataType == kAudioDataType) {
        mainChannel = kUserDataOnly;
        switch (sectorSize) {
            case kRawSectorSize:
                return true;
            case kQSectorSize:
                subChannel = 2;  // formatted Q
                return true;
            case kSubcodeSectorSize:
                subChannel = 4;  // R-W, de-interleaved and corrected
                return true;
            default:
                return false;
        }
    }
    // Data types 1 to 3 share one table. For example, type 2 at 2340 bytes gives main channel 0x78
    // and sub-channel 0.
    switch (sectorSize) {
        case 2048:
            mainChannel = kUserDataOnly;
            return true;
        case 2336:
            mainChannel = 0x58;  // sub-header, user data, EDC/ECC
            return true;
        case 2340:
            mainChannel = 0x78;  // all headers, user data, EDC/ECC
            return true;
        case kRawSectorSize:
            mainChannel = 0xF8;  // sync too
            return true;
        case kQSectorSize:
            mainChannel = 0xF8;
            subChannel = 2;
            return true;
        default:
            return false;
    }
}

}  // namespace

// With no gate every revision passes. Otherwise the revision is zero-padded to 4 bytes and
// compared bytewise with the gate, so "1.20" passes a gate of "1.10". A shorter revision such as
// "1.1" compares its padding zero against the gate's fourth byte.
bool DiscDrive::MeetsRevisionGate() const {
    const char* gate = traits_->revisionGate;
    if (gate == nullptr) {
        return true;
    }
    char revision[4] = {};
    std::memcpy(revision, identity_.revision.data(),
                std::min<size_t>(identity_.revision.size(), 4));
    return std::memcmp(revision, gate, 4) >= 0;
}

DiscStatus DiscDrive::CheckReadBuffer(std::span<uint8_t> buffer, uint32_t sectorSize,
                                      uint32_t count) {
    // The product is formed in 64 bits so a large count cannot wrap. For example, 2448 times
    // 2,000,000 is checked as 4,896,000,000 and not as a truncated 32-bit value.
    if (static_cast<uint64_t>(sectorSize) * count > buffer.size()) {
        return Refuse(DiscCode::kBugcheck);  // the drive would write past the caller's buffer
    }
    return DiscCode::kSuccess;
}

DiscStatus DiscDrive::ReadCd(std::span<uint8_t> buffer, uint32_t sectorSize, uint32_t count,
                             int32_t firstLba, bool raw) {
    uint8_t mainChannel = 0;
    uint8_t subChannel = 0;
    uint8_t sectorType = 0;
    // The audio table is used here only to accept 2352, 2368 or 2448 and to choose the
    // sub-channel. The main channel is then forced to 0xF8 and the sector type stays 0, so raw
    // reads request the same main-channel fields whatever data type is current.
    if (raw) {
        if (!ReadCdSelection(kAudioDataType, sectorSize, mainChannel, subChannel)) {
            return Refuse(DiscCode::kInvalidBlockLength);
        }
        mainChannel = 0xF8;
    } else {
        // Data types 1 and 4 at 2048 bytes go to READ(10) whatever the class's read command is.
        // Type 4 at any other size falls through and is refused below, because 4 is above
        // kMaxReadCdDataType.
        if (currentDataType_ != kAudioDataType && sectorSize == 2048 &&
            (currentDataType_ == 1 || currentDataType_ == 4)) {
            return Read10(buffer, sectorSize, count, firstLba);
        }
        if (currentDataType_ > kMaxReadCdDataType) {
            return Refuse(DiscCode::kInvalidDataType);
        }
        if (!ReadCdSelection(currentDataType_, sectorSize, mainChannel, subChannel)) {
            return Refuse(DiscCode::kInvalidBlockLength);
        }
        // currentDataType_ is the type recorded by SetReadParameters. Only audio sets READ CD's
        // expected sector type; data reads send 0.
        sectorType = currentDataType_ == kAudioDataType ? kCddaSectorType : 0;
    }
    if (const DiscStatus checked = CheckReadBuffer(buffer, sectorSize, count);
        checked != DiscCode::kSuccess) {
        return checked;
    }
    // The span is cut to exactly sectorSize times count. This way ExecCommand transfers only the
    // requested sectors, even when the caller's buffer is larger.
    return ExecCommand(
        kReadOptions,
        cdb::ReadCd(identity_.address.lun, sectorType, firstLba, count, mainChannel, subChannel),
        buffer.first(size_t{sectorSize} * count));
}

DiscStatus DiscDrive::Read10(std::span<uint8_t> buffer, uint32_t sectorSize, uint32_t count,
                             int32_t firstLba) {
    // The block count is narrowed to 16 bits below. Refusing here stops a count such as 70000 from
    // silently becoming 4464.
    if (count > 0xFFFF) {
        return Refuse(DiscCode::kBugcheck);
    }
    if (const DiscStatus checked = CheckReadBuffer(buffer, sectorSize, count);
        checked != DiscCode::kSuccess) {
        return checked;
    }
    return ExecCommand(kReadOptions,
                       cdb::Read10(identity_.address.lun, firstLba, static_cast<uint16_t>(count)),
                       buffer.first(size_t{sectorSize} * count));
}

DiscStatus DiscDrive::ReadCdda(std::span<uint8_t> buffer, uint32_t sectorSize, uint32_t count,
                               int32_t firstLba) {
    uint8_t selector = 0;
    // The sector size selects the layout of the class's CD-DA read. The 96-byte size is accepted
    // only on this path, not by READ CD.
    switch (sectorSize) {
        case kRawSectorSize:
            selector = 0;
            break;
        case kQSectorSize:
            selector = 1;
            break;
        case kSubcodeSectorSize:
            selector = 2;
            break;
        case 96:
            selector = 3;
            break;
        default:
            return Refuse(DiscCode::kInvalidBlockLength);
    }
    if (const DiscStatus checked = CheckReadBuffer(buffer, sectorSize, count);
        checked != DiscCode::kSuccess) {
        return checked;
    }
    return ExecCommand(kReadOptions,
                       cdb::ReadCdda(identity_.address.lun, firstLba, count, selector),
                       buffer.first(size_t{sectorSize} * count));
}

DiscStatus DiscDrive::ReadVendorE4(std::span<uint8_t> buffer, uint32_t sectorSize, uint32_t count,
                                   int32_t firstLba) {
    const uint64_t length = static_cast<uint64_t>(sectorSize) * count;
    // Reads totalling more than 0xFFFFFF bytes are refused before anything is sent. Because the
    // limit is in bytes, 7132 sectors of 2352 bytes pass and 7133 do not.
    if (length > 0xFFFFFF) {
        return Refuse(DiscCode::kBugcheck);
    }
    if (const DiscStatus checked = CheckReadBuffer(buffer, sectorSize, count);
        checked != DiscCode::kSuccess) {
        return checked;
    }
    // The vendor read carries no address: it goes on from where the head stands.
    if (const DiscStatus sought = ExecCommand(0, cdb::Seek10(identity_.address.lun, firstLba));
        sought != DiscCode::kSuccess) {
        return sought;
    }
    return ExecCommand(kReadOptions, cdb::VendorReadE4(static_cast<uint32_t>(length)),
                       buffer.first(static_cast<size_t>(length)));
}

DiscStatus DiscDrive::ReadRawSectors(std::span<uint8_t> buffer, uint32_t sectorSize, uint32_t count,
                                     int32_t firstLba) {
    // Raw reads are chosen by family alone, not by the class's read command. An Mmc class that
    // normally reads with READ(10) or the vendor command still reads raw sectors with READ CD.
    switch (traits_->family) {
        case DriveFamily::Mmc:
            return ReadCd(buffer, sectorSize, count, firstLba, true);
        case DriveFamily::Scsi2:
            return ReadCdda(buffer, sectorSize, count, firstLba);
        default:
            return Refuse(DiscCode::kNotImplemented);
    }
}

DiscStatus DiscDrive::ReadSectorsUnfixed(std::span<uint8_t> buffer, uint32_t sectorSize,
                                         uint32_t count, int32_t firstLba) {
    // Only Mmc and Scsi2 classes have a read. Others are refused without sending a command.
    if (traits_->family != DriveFamily::Mmc && traits_->family != DriveFamily::Scsi2) {
        return Refuse(DiscCode::kNotImplemented);
    }
    switch (traits_->readCommand) {
        case ReadCommandKind::ReadCd:
            return ReadCd(buffer, sectorSize, count, firstLba, false);
        case ReadCommandKind::Read10:
            return Read10(buffer, sectorSize, count, firstLba);
        case ReadCommandKind::VendorE4:
            return ReadVendorE4(buffer, sectorSize, count, firstLba);
    }
    // Reached only when readCommand holds a value outside the three handled kinds.
    return Refuse(DiscCode::kBugcheck);
}

DiscStatus DiscDrive::ApplyReadParameters(uint8_t dataType, uint32_t blockLength) {
    if (traits_->family != DriveFamily::Mmc && traits_->family != DriveFamily::Scsi2) {
        return Refuse(DiscCode::kNotImplemented);
    }
    switch (traits_->readParameters) {
        // No mode pages are sent. The caller still records the type and length when it gets this
        // success.
        case ReadParameterVariant::None:
            return DiscCode::kSuccess;
        case ReadParameterVariant::BlockDescriptorUnlessAudio:
            return dataType == kAudioDataType ? DiscCode::kSuccess
                                              : SetBlockDescriptor(0, blockLength, 0);
        case ReadParameterVariant::DensityByDataType: {
            uint8_t density = 0;
            // Data types 3 and 4 have no density here and are refused. Type 1 takes one density
            // for 2048-byte blocks and density 0 for any other length.
            if (dataType == 0) {
                density = 0x82;
            } else if (dataType == 1) {
                density = blockLength == 2048 ? 0x83 : 0x00;
            } else if (dataType == 2) {
                density = 0x81;
            } else {
                return Refuse(DiscCode::kInvalidDataType);
            }
            return SetBlockDescriptor(density, blockLength, 0);
        }
        case ReadParameterVariant::ErrorPageWithBlockLength: {
            if (dataType == kAudioDataType) {
                return DiscCode::kSuccess;
            }
            std::vector<uint8_t> list;
            size_t pageAt = 0;
            // Read-modify-write of page 1 with its block descriptor, so every other field is sent
            // back unchanged. The descriptor length comes from byte 3 of the 6-byte header or
            // bytes 6-7 of the 10-byte header.
            if (const DiscStatus sensed = ModeSenseForSelect(0x01, true, list, pageAt);
                sensed != DiscCode::kSuccess) {
                return sensed;
            }
            const bool six = SixByteModeCommands();
            const size_t descriptorLength = six ? list[3] : (list[6] << 8 | list[7]);
            if (descriptorLength < 8) {
                return Refuse(DiscCode::kUnexpectedSense);
            }
            const size_t at = six ? 4 : 8;
            // The block length goes big-endian into bytes 5-7 of the first descriptor. For
            // example, 2352 (0x000930) is written as 0x00, 0x09, 0x30.
            list[at + 5] = static_cast<uint8_t>(blockLength >> 16);
            list[at + 6] = static_cast<uint8_t>(blockLength >> 8);
            list[at + 7] = static_cast<uint8_t>(blockLength);
            return ModeSelect(list, true);
        }
        case ReadParameterVariant::BlockDescriptorAlways:
            return SetBlockDescriptor(0, blockLength, 0);
    }
    return Refuse(DiscCode::kBugcheck);
}

DiscStatus DiscDrive::SendSpeedPage(uint8_t page, uint8_t length, uint8_t at, uint8_t value,
                                    bool blockDescriptor) {
    // The mode list is the header, an optional 8-byte descriptor, and then one page. The page is
    // zero-filled apart from its code, its length and the one byte at offset `at`, counted from
    // the page code, so `at` 2 is the first parameter byte.
    std::vector<uint8_t> list = ModeHeader(blockDescriptor ? 8 : 0);
    if (blockDescriptor) {
        list.insert(list.end(), {0, 0, 0, 0, 0, 0, 0x08, 0x00});  // 2048-byte blocks
    }
    const size_t pageAt = list.size();
    list.resize(pageAt + 2 + length, 0);
    list[pageAt] = page;
    list[pageAt + 1] = length;
    list[pageAt + at] = value;
    return ModeSelect(list, true);
}

DiscStatus DiscDrive::ApplyVendorSpeed(uint8_t speedIndex) {
    const std::span<const uint8_t> t = traits_->speedTable;
    const uint8_t i = speedIndex;
    // The index clamped to the class's fastest speed, and to its table.
    const size_t c =
        t.empty() ? 0 : std::min<size_t>(std::min(i, traits_->highestReadSpeedIndex), t.size() - 1);
    const uint8_t clamped = t.empty() ? 0 : t[c];
    // Unlike the clamped value, this uses the index as given and sends 0xFF when it lies beyond
    // the table. Index 255 therefore always sends 0xFF.
    const uint8_t fixed = i < t.size() ? t[i] : 0xFF;
    switch (traits_->speed) {
        case SpeedVariant::Page31Below7:
            // Indexes from 7 up, including 255, send 0xFF instead of a table entry.
            return SendSpeedPage(0x31, 2, 2, i < 7 ? clamped : 0xFF, false);
        case SpeedVariant::Page20SpeedBits: {
            std::vector<uint8_t> list;
            size_t pageAt = 0;
            if (const DiscStatus sensed = ModeSenseForSelect(0x20, false, list, pageAt);
                sensed != DiscCode::kSuccess) {
                return sensed;
            }
            if (list.size() < pageAt + 3) {
                return Refuse(DiscCode::kUnexpectedSense);
            }
            uint8_t& byte = list[pageAt + 2];
            // Only bits 4-5 of the page's first parameter byte change. Bit 4 is set for any index
            // above 1 and both bits are cleared for indexes 0 and 1.
            byte = static_cast<uint8_t>((byte & ~0x30) | (i > 1 ? 0x10 : 0x00));
            return ModeSelect(list, true);
        }
        case SpeedVariant::Page31Fixed:
            return SendSpeedPage(0x31, 2, 2, fixed, false);
        case SpeedVariant::BlockDescriptorAndPage31Fixed:
            return SendSpeedPage(0x31, 2, 2, fixed, true);
        case SpeedVariant::Page20Table:
            return SendSpeedPage(0x20, 2, 2, clamped, false);
        case SpeedVariant::Page31Table:
            return SendSpeedPage(0x31, 2, 2, clamped, false);
        case SpeedVariant::Page23Table:
            // The byte offset comes from the class's traits. Indexes 0 and 1 use the clamped
            // entry, and every other index sends 0.
            return SendSpeedPage(0x23, 6, traits_->speedPageByte, i < 2 ? clamped : 0, false);
        case SpeedVariant::Page21Flag:
            // Index 0 sends 0 and any other index, including 255, sends 1.
            return SendSpeedPage(0x21, 6, 3, i != 0 ? 1 : 0, false);
        case SpeedVariant::Page31HighNibble:
            // The clamped entry is shifted into the high nibble. For example, entry 3 is sent as
            // 0x30, and any bits above the low nibble are lost.
            return SendSpeedPage(0x31, 2, 3, static_cast<uint8_t>(clamped << 4), false);
        case SpeedVariant::Page23Fixed:
            // Index 1 sends 2 and any other index sends 4.
            return SendSpeedPage(0x23, 6, 2, i == 1 ? 2 : 4, false);
        case SpeedVariant::SetCdSpeed:
        // ApplySpeed handles these two before calling here, so reaching them returns a bugcheck.
        case SpeedVariant::None:
            break;
    }
    return Refuse(DiscCode::kBugcheck);
}

DiscStatus DiscDrive::ApplySpeed(uint8_t speedIndex) {
    if (traits_->family != DriveFamily::Mmc && traits_->family != DriveFamily::Scsi2) {
        return Refuse(DiscCode::kNotImplemented);
    }
    switch (traits_->speed) {
        case SpeedVariant::None:
            return DiscCode::kSuccess;
        case SpeedVariant::SetCdSpeed: {
            // 0xFFFF is sent for index 255, meaning fastest. Any other index must lie inside
            // kSpeedRateTable and is sent as that entry's rate.
            uint16_t rate = 0xFFFF;
            if (speedIndex != kFastestSpeedIndex) {
                if (speedIndex >= kSpeedRateTable.size()) {
                    return Refuse(DiscCode::kBugcheck);  // no such speed
                }
                rate = kSpeedRateTable[speedIndex];
            }
            return ExecCommand(0, cdb::SetCdSpeed(identity_.address.lun, rate, 0xFFFF));
        }
        default:
            return ApplyVendorSpeed(speedIndex);
    }
}

void DiscDrive::FixupSectors(std::span<uint8_t> buffer, uint32_t sectorSize, uint32_t count) const {
    if (sectorSize != kQSectorSize && sectorSize != kRawSectorSize) {
        return;  // 2448-byte sectors are never changed
    }
    if (!MeetsRevisionGate()) {
        return;
    }
    // Only whole sectors inside the buffer are touched. For example, count 10 with a 5000-byte
    // buffer of 2352-byte sectors fixes 2 sectors.
    const size_t sectors = std::min<size_t>(count, buffer.size() / sectorSize);
    for (size_t k = 0; k < sectors; ++k) {
        const std::span<uint8_t> sector = buffer.subspan(k * sectorSize, sectorSize);
        if (sectorSize == kQSectorSize) {
            // The Q fix-up works on the 16 bytes after the 2352-byte main channel. The continue
            // below keeps raw fix-ups off 2368-byte sectors.
            const std::span<uint8_t, 16> q = sector.subspan<kRawSectorSize, 16>();
            switch (traits_->qFixup) {
                case QFixup::None:
                    break;
                case QFixup::BinaryToBcd:
                    QBinaryToBcd(q);
                    break;
                case QFixup::TrackIndexToBcd:
                    QTrackIndexToBcd(q);
                    break;
                case QFixup::Rebuild:
                    QRebuild(q);
                    break;
            }
            continue;
        }
        const RawFixup fix = traits_->rawFixup;
        // Each 2352-byte sector is judged on its own. Data sectors may only be descrambled and
        // audio sectors may only be byte-swapped, so SwapAudioDescrambleData applies whichever
        // fits each sector.
        if (IsDataSector(sector)) {
            if (fix == RawFixup::SwapAudioDescrambleData || fix == RawFixup::DescrambleData) {
                DescrambleSector(sector);
            }
        } else if (fix == RawFixup::SwapAudio || fix == RawFixup::SwapAudioDescrambleData) {
            SwapAudioBytes(sector);
        }
    }
}

}  // namespace tunovex
