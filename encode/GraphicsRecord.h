#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "encode/RawSector.h"

namespace tunovex {

enum class GraphicsRecordType : uint8_t {
    MemoryPreset = 0,
    BorderPreset = 1,
    ColourTableLow = 2,
    ColourTableHigh = 3,
    TileNormal = 4,
    TileXor = 5,
    ScrollPreset = 6,
    ScrollCopy = 7,
};

// One CD+G graphics instruction in 16 bytes: type, 13 parameter bytes, and the 16-bit
// little-endian time stamp of the sector it came from.
struct GraphicsRecord {
    static constexpr size_t kSize = 16;
    static constexpr size_t kTimeStampOffset = 14;

    std::array<uint8_t, kSize> bytes{};

    uint8_t type() const { return bytes[0]; }
    // Parameter byte pN, N = 1 to 13.
    uint8_t parameter(size_t n) const { return bytes[n]; }
    uint16_t timeStamp() const {
        return static_cast<uint16_t>(bytes[kTimeStampOffset] | bytes[kTimeStampOffset + 1] << 8);
    }
    void SetTimeStamp(uint16_t stamp) {
        bytes[kTimeStampOffset] = static_cast<uint8_t>(stamp);
        bytes[kTimeStampOffset + 1] = static_cast<uint8_t>(stamp >> 8);
    }

    // The record of a graphics pack (command 9), or false when its instruction makes none:
    // Define Transparent Colour, instructions without a record type, and tile blocks whose
    // second symbol has bit 0x20 set.
    static bool FromPack(std::span<const uint8_t, kSubcodePackSize> pack, uint16_t timeStamp,
                         GraphicsRecord& record);
};

}  // namespace tunovex
