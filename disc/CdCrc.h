#pragma once

#include <cstdint>
#include <span>

namespace tunovex {

// The CRC of Q sub-channel frames and CD-Text packs: CRC-16 with the polynomial 0x1021 (CCITT),
// initial value 0, inverted at the end. It is stored big-endian after the bytes it covers.
uint16_t CdCrc16(std::span<const uint8_t> bytes);

// The EDC of data sectors: CRC-32 with the polynomial (x^16 + x^15 + x^2 + 1)(x^16 + x^2 + x + 1),
// least significant bit first, initial value 0. It is stored little-endian.
uint32_t CdEdc(std::span<const uint8_t> bytes);

}  // namespace tunovex
