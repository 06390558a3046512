#pragma once

#include <cstdint>

namespace tunovex::cdg {

// The CD+G subcode command and the instructions the system reads and writes (low six bits).
inline constexpr uint8_t kGraphicsCommand = 0x09;
inline constexpr uint8_t kMemoryPreset = 1;
inline constexpr uint8_t kBorderPreset = 2;
inline constexpr uint8_t kTileNormal = 6;
inline constexpr uint8_t kScrollPreset = 20;
inline constexpr uint8_t kScrollCopy = 24;
inline constexpr uint8_t kColourTableLow = 30;
inline constexpr uint8_t kColourTableHigh = 31;
inline constexpr uint8_t kTileXor = 38;

}  // namespace tunovex::cdg
