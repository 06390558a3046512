#pragma once

#include <array>
#include <cstdint>

namespace tunovex {

// The Q sub-channel of a sector in a track, in the position form (ADR 1): control and ADR,
// track, index, time within the track, a zero byte and the absolute time, all numbers in BCD,
// then the CRC (CdCrc16 of the first ten bytes, big-endian).
std::array<uint8_t, 12> PositionQ(uint8_t control, int track, int index, int32_t relative,
                                  int32_t lba);

// READ CD's formatted Q (sub-channel selection 2): the twelve bytes above and four zero bytes.
std::array<uint8_t, 16> FormattedQ(uint8_t control, int track, int32_t trackStart, int32_t lba);

}  // namespace tunovex
