/*
 * Converts between logical block addresses and minute:second:frame CD addresses, with the lead-in
 * range wrapping to 90 minutes and above.
 */
#include "disc/Msf.h"

namespace tunovex {
namespace {

constexpr int32_t kWrapOffset = 450150;  // 90:00:00 plus the lead-in offset
constexpr int kWrapMinute = 90;

}  // namespace

Msf LbaToMsf(int32_t lba) {
    // E.g. LBA 0 gives 150 frames, 00:02:00; LBA -151 gives 449999 frames, 99:59:74.
    const int32_t frames = lba >= -kLeadInOffset ? lba + kLeadInOffset : lba + kWrapOffset;
    return {static_cast<uint8_t>(frames / kFramesPerMinute),
            static_cast<uint8_t>(frames / kFramesPerSecond % 60),
            static_cast<uint8_t>(frames % kFramesPerSecond)};
}

int32_t MsfToLba(const Msf& msf) {
    const int32_t frames =
        msf.minute * kFramesPerMinute + msf.second * kFramesPerSecond + msf.frame;
    return frames - (msf.minute >= kWrapMinute ? kWrapOffset : kLeadInOffset);
}

}  // namespace tunovex
