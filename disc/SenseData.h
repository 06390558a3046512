#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>

#include "disc/ScsiTypes.h"

namespace tunovex {

namespace SenseKey {
inline constexpr uint8_t kNoSense = 0x0;
inline constexpr uint8_t kNotReady = 0x2;
inline constexpr uint8_t kMediumError = 0x3;
inline constexpr uint8_t kIllegalRequest = 0x5;
inline constexpr uint8_t kUnitAttention = 0x6;
}  // namespace SenseKey

// Fixed-format sense data (response code 70h, 18 bytes used) in the 32-byte sense area.
struct SenseData {
    uint8_t key = 0;
    uint8_t asc = 0;
    uint8_t ascq = 0;
    std::optional<uint32_t> information;  // e.g. the LBA of a medium error
    // Sense-key specific field pointer: the CDB (or parameter list) byte that is wrong.
    std::optional<uint16_t> fieldPointer;
    bool pointerInCdb = true;
    uint8_t flags = 0;  // filemark, end-of-medium and length bits (4-7) of byte 2

    std::array<uint8_t, kSenseAreaSize> Bytes() const;
};

// The sense area in fixed format. Descriptor-format sense (72h/73h) is rewritten into the
// fixed layout so that key, ASC and ASCQ sit where readers look for them; other bytes are kept
// as given, the rest of the area zero.
std::array<uint8_t, kSenseAreaSize> FixedFormatSense(std::span<const uint8_t> sense);

}  // namespace tunovex
