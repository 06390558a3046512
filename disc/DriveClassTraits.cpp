/*
 * Builds the constant table of drive class traits and finds rows in it by class code. Three
 * constexpr helpers fill a row positionally, each fixing the fields its family does not vary. Mmc
 * rows read with READ CD by default and set speed with SET CD SPEED; Scsi2 rows read with READ(10)
 * and take a speed byte table; Bare rows send neither a read-parameter nor a speed command. Both
 * entries of every row's modeMasks take the same value.
 */
#include "disc/DriveClassTraits.h"

namespace tunovex {
namespace {

constexpr uint32_t kModeMask = 343;
constexpr std::array<uint32_t, 2> kModeMasks = {kModeMask, kModeMask};

// Page31Below7 table with highest index 8: t[min(i, 8)] equals i, and i = 3 sends 3, while i = 7
// or above sends FFh.
constexpr std::array<uint8_t, 9> kPage31Steps = {0, 1, 2, 3, 4, 5, 6, 7, 8};
// Page31Fixed: i = 0, 1, 2 send 0, 1, 3; i = 3 is past the table and sends FFh.
constexpr std::array<uint8_t, 3> kPage31Fixed013 = {0, 1, 3};
// Used after the 2048-byte block descriptor: i = 2 sends 2, and i = 3 sends FFh.
constexpr std::array<uint8_t, 3> kPage31Fixed012 = {0, 1, 2};
// Page20Table with highest index 12: i = 5 sends 10, and any i above 12 is clamped to t[12] = 24.
constexpr std::array<uint8_t, 13> kPage20Multiples = {1,  2,  4,  6,  8,  10, 12,
                                                      14, 16, 18, 20, 22, 24};
// Page31Table with highest index 3: i of 3 or more picks t[3] = FFh.
constexpr std::array<uint8_t, 4> kPage31Short = {0, 1, 3, 0xFF};
// Page23Table with highest index 1: i = 0 sends 1 and i = 1 sends 2, while i of 2 or more sends 0.
constexpr std::array<uint8_t, 2> kPage23Steps = {1, 2};
// Highest index 4: any i of 4 or more sends t[4] = 8.
constexpr std::array<uint8_t, 5> kPage20Short = {1, 2, 4, 6, 8};
// Shifted into the high nibble of byte 3: i = 1 sends 20h, and i of 2 or more sends 40h.
constexpr std::array<uint8_t, 3> kPage31Nibbles = {1, 2, 4};

// Highest read and write speed index is 8 for every Mmc row; no read-parameter step or speed
// table; capabilities 7 unless given. The revision gate and the 2340 raw length pass straight
// through to the row.
constexpr DriveClassTraits Mmc(uint16_t code, const char* name, QFixup q, RawFixup raw,
                               const char* gate = nullptr, uint16_t rawBlockLength = 2352,
                               ReadCommandKind read = ReadCommandKind::ReadCd,
                               uint32_t capabilities = 7) {
    // The initializer follows the field order of DriveClassTraits, so reordering or inserting
    // fields there shifts every value here.
    return {code,
            name,
            DriveFamily::Mmc,
            read,
            ReadParameterVariant::None,
            SpeedVariant::SetCdSpeed,
            {},
            0,
            q,
            raw,
            gate,
            rawBlockLength,
            8,
            8,
            capabilities,
            kModeMasks};
}

// READ(10), no Q or raw fix-up, no revision gate, 2352-byte raw blocks. highestRead fills both the
// write and the read speed index, and pageByte matters only to Page23Table.
constexpr DriveClassTraits Scsi2(uint16_t code, const char* name, ReadParameterVariant parameters,
                                 SpeedVariant speed, std::span<const uint8_t> table,
                                 uint8_t highestRead, uint8_t pageByte = 2,
                                 uint32_t capabilities = 17) {
    return {code,
            name,
            DriveFamily::Scsi2,
            ReadCommandKind::Read10,
            parameters,
            speed,
            table,
            pageByte,
            QFixup::None,
            RawFixup::None,
            nullptr,
            2352,
            highestRead,
            highestRead,
            capabilities,
            kModeMasks};
}

// No read-parameter or speed step and speed indices 0.
constexpr DriveClassTraits Bare(uint16_t code, const char* name, DriveFamily family,
                                uint32_t capabilities) {
    return {code,
            name,
            family,
            ReadCommandKind::Read10,
            ReadParameterVariant::None,
            SpeedVariant::None,
            {},
            0,
            QFixup::None,
            RawFixup::None,
            nullptr,
            2352,
            0,
            0,
            capabilities,
            kModeMasks};
}

using P = ReadParameterVariant;
using S = SpeedVariant;

// docs/drive-classes.md describes every row.
constexpr std::array kClasses = {
    Bare(kPlainDeviceCode, "PlainDevice", DriveFamily::PlainDevice, 64),
    Scsi2(kGenericScsiDriveCode, "GenericScsiDrive", P::DensityByDataType, S::None, {}, 8, 2, 1),
    Mmc(kGenericMmcDriveCode, "GenericMmcDrive", QFixup::None, RawFixup::None, nullptr, 2352,
        ReadCommandKind::ReadCd, 3),
    Bare(kDiscTransporterCode, "DiscTransporter", DriveFamily::MediumChanger, 65),

    Mmc(0x0101, "MmcBinaryQDrive", QFixup::BinaryToBcd, RawFixup::None),
    Mmc(0x0102, "MmcBinaryQRevisionDrive", QFixup::BinaryToBcd, RawFixup::None, "1.04"),
    Mmc(0x0103, "MmcBinaryTrackIndexDrive", QFixup::TrackIndexToBcd, RawFixup::None),
    Mmc(0x0104, "MmcReorderedQDrive", QFixup::Rebuild, RawFixup::None),
    Mmc(0x0105, "MmcReorderedQRevisionDrive", QFixup::Rebuild, RawFixup::None, "1.0F"),
    Mmc(0x0106, "MmcSwappedAudioDrive", QFixup::None, RawFixup::SwapAudio),
    Mmc(0x0107, "MmcSwappedScrambledDrive", QFixup::None, RawFixup::SwapAudioDescrambleData),
    Mmc(0x0108, "MmcScrambledDataDrive", QFixup::None, RawFixup::DescrambleData),
    Mmc(0x0109, "MmcNoSyncDrive", QFixup::None, RawFixup::None, nullptr, 2340),
    Mmc(0x010A, "MmcVendorReadDrive", QFixup::None, RawFixup::None, nullptr, 2352,
        ReadCommandKind::VendorE4, 11),

    Scsi2(0x2010, "Scsi2Page31Drive", P::BlockDescriptorUnlessAudio, S::Page31Below7, kPage31Steps,
          8),
    Scsi2(0x2011, "Scsi2SpeedBitsDrive", P::ErrorPageWithBlockLength, S::Page20SpeedBits, {}, 2),
    Scsi2(0x2012, "Scsi2Page31FixedDrive", P::BlockDescriptorAlways, S::Page31Fixed,
          kPage31Fixed013, 2),
    Scsi2(0x2013, "Scsi2BlockPage31Drive", P::DensityByDataType, S::BlockDescriptorAndPage31Fixed,
          kPage31Fixed012, 2),
    Scsi2(0x2014, "Scsi2Page20Drive", P::DensityByDataType, S::Page20Table, kPage20Multiples, 12),
    Scsi2(0x2015, "Scsi2Page31TableDrive", P::DensityByDataType, S::Page31Table, kPage31Short, 3),
    Scsi2(0x0A02, "Scsi2Page23Byte2Drive", P::DensityByDataType, S::Page23Table, kPage23Steps, 1,
          2),
    Scsi2(0x2016, "Scsi2Page23Drive", P::DensityByDataType, S::Page23Table, kPage23Steps, 1, 4),
    Scsi2(0x2017, "Scsi2Page21Drive", P::DensityByDataType, S::Page21Flag, {}, 1),
    Scsi2(0x2018, "Scsi2Page20ShortDrive", P::DensityByDataType, S::Page20Table, kPage20Short, 4),
    Scsi2(0x2019, "Scsi2Page31NibbleDrive", P::DensityByDataType, S::Page31HighNibble,
          kPage31Nibbles, 2),
    Scsi2(0x201A, "Scsi2Page23FixedDrive", P::DensityByDataType, S::Page23Fixed, {}, 1),
};

}  // namespace

// A view of the static table, valid for the whole run.
std::span<const DriveClassTraits> DriveClassTable() {
    return kClasses;
}

// Linear scan in table order. The codes in the table are distinct, so order does not change the
// result; an unlisted code such as 0003h gives nullptr.
const DriveClassTraits* FindDriveClassTraits(uint16_t code) {
    for (const DriveClassTraits& traits : kClasses) {
        if (traits.code == code) {
            return &traits;
        }
    }
    return nullptr;
}

}  // namespace tunovex
