/*
 * Builds the Q sub-channel bytes of a sector in position form; FormattedQ derives the
 * track-relative time from the track start and pads PositionQ's twelve bytes to sixteen.
 */
#include "disc/SubchannelQ.h"

#include <algorithm>
#include <span>

#include "disc/CdCrc.h"
#include "disc/Msf.h"

namespace tunovex {

std::array<uint8_t, 12> PositionQ(uint8_t control, int track, int index, int32_t relative,
                                  int32_t lba) {
    std::array<uint8_t, 12> q{};
    // Control goes in the high nibble and ADR 1 in the low; byte 6 stays zero from the
    // value-initialisation.
    q[0] = static_cast<uint8_t>((control & 0x0F) << 4 | 0x01);
    q[1] = ToBcd(track);
    q[2] = ToBcd(index);
    // Within the track the time counts frames from index 1, without the lead-in offset.
    const int32_t within = relative < 0 ? -relative : relative;
    q[3] = ToBcd(within / kFramesPerMinute);
    q[4] = ToBcd(within / kFramesPerSecond % 60);
    q[5] = ToBcd(within % kFramesPerSecond);
    const Msf absolute = LbaToMsf(lba);
    q[7] = ToBcd(absolute.minute);
    q[8] = ToBcd(absolute.second);
    q[9] = ToBcd(absolute.frame);
    const uint16_t crc = CdCrc16(std::span<const uint8_t>(q.data(), 10));
    q[10] = static_cast<uint8_t>(crc >> 8);
    q[11] = static_cast<uint8_t>(crc);
    return q;
}

std::array<uint8_t, 16> FormattedQ(uint8_t control, int track, int32_t trackStart, int32_t lba) {
    const std::array<uint8_t, 12> q = PositionQ(control, track, 1, lba - trackStart, lba);
    std::array<uint8_t, 16> formatted{};
    std::copy(q.begin(), q.end(), formatted.begin());
    return formatted;
}

}  // namespace tunovex
