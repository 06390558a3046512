/*
 * Builds fixed-format SCSI sense bytes from a SenseData description and rewrites device sense into
 * that fixed layout, so callers find key, ASC and ASCQ at bytes 2, 12 and 13.
 */
#include "disc/SenseData.h"

#include <algorithm>

namespace tunovex {
namespace {

constexpr uint8_t kFixedCurrent = 0x70;
constexpr uint8_t kDescriptorCurrent = 0x72;
constexpr uint8_t kDescriptorDeferred = 0x73;
constexpr uint8_t kValidBit = 0x80;
constexpr uint8_t kFixedAdditionalLength = 10;  // 18 bytes in all

}  // namespace

std::array<uint8_t, kSenseAreaSize> SenseData::Bytes() const {
    std::array<uint8_t, kSenseAreaSize> bytes{};
    bytes[0] = kFixedCurrent;
    // The key takes only the low four bits and the flags only the high four, so neither can spill
    // into the other.
    bytes[2] = static_cast<uint8_t>((key & 0x0F) | (flags & 0xF0));
    if (information) {
        // The valid bit is set only when an information value exists; that value then fills bytes
        // 3 to 6, most significant first.
        bytes[0] |= kValidBit;
        bytes[3] = static_cast<uint8_t>(*information >> 24);
        bytes[4] = static_cast<uint8_t>(*information >> 16);
        bytes[5] = static_cast<uint8_t>(*information >> 8);
        bytes[6] = static_cast<uint8_t>(*information);
    }
    bytes[7] = kFixedAdditionalLength;
    bytes[12] = asc;
    bytes[13] = ascq;
    if (fieldPointer) {
        // 0x80 marks the field pointer valid, and 0x40 says it points into the CDB rather than the
        // parameter list.
        bytes[15] = static_cast<uint8_t>(0x80 | (pointerInCdb ? 0x40 : 0x00));
        bytes[16] = static_cast<uint8_t>(*fieldPointer >> 8);
        bytes[17] = static_cast<uint8_t>(*fieldPointer);
    }
    return bytes;
}

std::array<uint8_t, kSenseAreaSize> FixedFormatSense(std::span<const uint8_t> sense) {
    std::array<uint8_t, kSenseAreaSize> fixed{};
    if (sense.empty()) {
        return fixed;
    }
    const uint8_t responseCode = sense[0] & 0x7F;
    if (responseCode != kDescriptorCurrent && responseCode != kDescriptorDeferred) {
        std::copy_n(sense.begin(), std::min(sense.size(), fixed.size()), fixed.begin());
        return fixed;
    }
    // Descriptor format: key in byte 1, ASC and ASCQ in bytes 2 and 3.
    fixed[0] = responseCode == kDescriptorCurrent ? 0x70 : 0x71;
    fixed[2] = sense.size() > 1 ? (sense[1] & 0x0F) : 0;
    fixed[7] = kFixedAdditionalLength;
    fixed[12] = sense.size() > 2 ? sense[2] : 0;
    fixed[13] = sense.size() > 3 ? sense[3] : 0;
    return fixed;
}

}  // namespace tunovex
