#pragma once

#include <array>
#include <cstdint>
#include <span>

namespace tunovex {

// The drive classes of the disc library are data: one row of traits per class code says which
// commands the class sends and which fix-ups it applies (docs/drive-classes.md lists them).

enum class DriveFamily {
    PlainDevice,    // direct-access devices: only the mode-page operations
    MediumChanger,  // disc transporters: only the mode-page operations
    Mmc,            // 10-byte mode commands, READ CD, SET CD SPEED
    Scsi2,          // 6-byte mode commands, READ(10) with a block length, vendor speed pages
};

enum class ReadCommandKind {
    ReadCd,    // READ CD (BEh), the sector type from the data type
    Read10,    // READ(10) (28h) in blocks of the drive's current block length
    VendorE4,  // SEEK(10) to the first sector, then the vendor read E4h that carries only a length
};

// How SetReadParameters prepares the drive.
enum class ReadParameterVariant {
    None,                        // nothing to do
    BlockDescriptorUnlessAudio,  // block descriptor, density 0, unless the data type is 0
    DensityByDataType,           // block descriptor with density 82h, 83h (2048) or 81h
    ErrorPageWithBlockLength,    // MODE SENSE of page 01h, sent back with the block length
    BlockDescriptorAlways,       // block descriptor, density 0, for every data type
};

// How SetSpeed sets the read speed.
enum class SpeedVariant {
    SetCdSpeed,                     // SET CD SPEED in kB/s from the SpeedRateTable
    None,                           // no speed command
    Page31Below7,                   // page 31h byte 2 = t[min(i, h)] for i below 7, else FFh
    Page20SpeedBits,                // page 20h read back, bits 4-5 of byte 2 = 01b when i > 1
    Page31Fixed,                    // page 31h byte 2 = t[i] while i is in t, else FFh
    BlockDescriptorAndPage31Fixed,  // the same after a 2048-byte block descriptor
    Page20Table,                    // page 20h byte 2 = t[min(i, h)]
    Page31Table,                    // page 31h byte 2 = t[min(i, h)]
    Page23Table,       // page 23h byte `speedPageByte` = t[min(i, h)] for i < 2, else 0
    Page21Flag,        // page 21h byte 3 = 1 when i is not 0
    Page31HighNibble,  // page 31h byte 3 = t[min(i, h)] << 4
    Page23Fixed,       // page 23h byte 2 = 2 when i is 1, else 4
};

// The fix-up of 2368-byte sectors (formatted Q after the main channel).
enum class QFixup {
    None,
    BinaryToBcd,      // track, index, relative and absolute time from binary to BCD
    TrackIndexToBcd,  // track and index only
    Rebuild,          // the drive gives the absolute time first: put the fields back in order
};

// The fix-up of 2352-byte sectors.
enum class RawFixup {
    None,
    SwapAudio,                // audio sectors come big-endian: swap each 16-bit word
    SwapAudioDescrambleData,  // that, and data sectors come scrambled
    DescrambleData,           // data sectors come scrambled
};

struct DriveClassTraits {
    uint16_t code;
    const char* name;
    DriveFamily family;
    ReadCommandKind readCommand;
    ReadParameterVariant readParameters;
    SpeedVariant speed;
    std::span<const uint8_t> speedTable;  // the variant's byte table t
    uint8_t speedPageByte;                // Page23Table: the page byte that takes the value
    QFixup qFixup;
    RawFixup rawFixup;
    const char* revisionGate;  // fix-ups only from this revision on (4 bytes compared); or null
    uint16_t rawBlockLength;   // 2352, or 2340 for drives whose raw data sectors lack the sync
    uint8_t highestWriteSpeedIndex;
    uint8_t highestReadSpeedIndex;
    uint32_t capabilities;
    std::array<uint32_t, 2> modeMasks;
};

inline constexpr uint16_t kPlainDeviceCode = 0x0000;
inline constexpr uint16_t kGenericScsiDriveCode = 0x0001;
inline constexpr uint16_t kGenericMmcDriveCode = 0x0002;
inline constexpr uint16_t kDiscTransporterCode = 0x0501;

// Every class the factory can build.
std::span<const DriveClassTraits> DriveClassTable();
// The traits of a class code; nullptr for a code that has no class.
const DriveClassTraits* FindDriveClassTraits(uint16_t code);

// Read speeds in kB/s by speed index: 0..16 the CD multiples 1x to 52x of 176.4 kB/s, 17..29 DVD
// speeds. Index 255 asks for the fastest speed (sent as FFFFh).
inline constexpr std::array<uint16_t, 30> kSpeedRateTable = {
    177,  353,  706,  1059, 1412, 1764, 2117, 2470, 2823, 3176,  3528,  4234,  5645,  7056,  7762,
    8468, 9173, 1385, 2770, 3324, 4155, 5540, 6925, 8310, 11080, 13850, 16620, 22160, 24930, 27700};
inline constexpr uint8_t kFastestSpeedIndex = 255;

}  // namespace tunovex
