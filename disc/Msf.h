#pragma once

#include <cstdint>

namespace tunovex {

// A CD address in minutes, seconds and frames (75 a second).
struct Msf {
    uint8_t minute = 0;
    uint8_t second = 0;
    uint8_t frame = 0;
};

inline constexpr int32_t kFramesPerSecond = 75;
inline constexpr int32_t kFramesPerMinute = 60 * kFramesPerSecond;
inline constexpr int32_t kLeadInOffset = 150;  // LBA 0 is 00:02:00
// The addresses minutes, seconds and frames can give: 90:00:00 (the earliest of the lead-in) to
// 89:59:74.
inline constexpr int32_t kFirstDiscLba = -10 * kFramesPerMinute - kLeadInOffset;
inline constexpr int32_t kLastDiscLba = 90 * kFramesPerMinute - 1 - kLeadInOffset;

// LBA 0 is 00:02:00; LBAs below -150 wrap to 90:00:00 and above, as on the disc.
Msf LbaToMsf(int32_t lba);
// The inverse: minutes of 90 and above stand for negative LBAs.
int32_t MsfToLba(const Msf& msf);

inline uint8_t ToBcd(int value) {
    return static_cast<uint8_t>(((value / 10) % 10) << 4 | (value % 10));
}
inline int FromBcd(uint8_t bcd) {
    return (bcd >> 4) * 10 + (bcd & 0x0F);
}

}  // namespace tunovex
