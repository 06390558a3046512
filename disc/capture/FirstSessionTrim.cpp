/*
 * Reads a full table-of-contents reply to find the first session's last track and lead-out, then
 * cuts a multi-session disc table down to that session. ReadFirstSession parses a 4-byte header
 * followed by 11-byte descriptors. It first decides once for the whole reply whether times are BCD
 * or binary, then reads the first session's A1 and A2 points. TrimToFirstSession applies the
 * result only when all three facts were found.
 */
#include "disc/capture/FirstSessionTrim.h"

#include <algorithm>

#include "disc/DiscToc.h"
#include "disc/Msf.h"

namespace tunovex {
namespace {

constexpr size_t kHeaderSize = 4;
constexpr size_t kDescriptorSize = 11;
constexpr size_t kMaxDescriptors = 200;
constexpr size_t kSession = 0;
constexpr size_t kPoint = 3;
constexpr size_t kFirstTime = 4;  // Min, Sec, Frame, Zero, PMin, PSec, PFrame
constexpr size_t kTimeBytes = 7;
constexpr size_t kPMin = 8;
constexpr size_t kPSec = 9;
constexpr size_t kPFrame = 10;
constexpr uint8_t kLastTrackPoint = 0xA1;
constexpr uint8_t kLeadOutPoint = 0xA2;

bool IsBcd(uint8_t value) {
    // Each nibble must be a decimal digit: 0x59 passes, while 0x3B and 0xA0 fail.
    return value < 0xA0 && (value & 0x0F) <= 9;
}

}  // namespace

FirstSessionInfo ReadFirstSession(std::span<const uint8_t> reply) {
    FirstSessionInfo info;
    if (reply.size() < kHeaderSize) {
        return info;
    }
    // Header bytes 2 and 3 give the first and last session numbers, so differing numbers mean a
    // multi-session disc.
    const uint8_t firstSession = reply[2];
    info.multiSession = firstSession != reply[3];
    // The data length does not count its own two bytes; a reply may claim more than came.
    const size_t end = std::min<size_t>(reply.size(), size_t{2} + (reply[0] << 8 | reply[1]));
    std::span<const uint8_t> descriptors;
    if (end > kHeaderSize) {
        const size_t count = std::min((end - kHeaderSize) / kDescriptorSize, kMaxDescriptors);
        descriptors = reply.subspan(kHeaderSize, count * kDescriptorSize);
    }
    for (size_t at = 0; at < descriptors.size(); at += kDescriptorSize) {
        const auto d = descriptors.subspan(at, kDescriptorSize);
        // A single non-BCD time byte in any descriptor with a nonzero session switches every time
        // in the reply to binary.
        if (d[kSession] != 0 &&
            !std::all_of(d.begin() + kFirstTime, d.begin() + kFirstTime + kTimeBytes, IsBcd)) {
            info.binaryTimes = true;
        }
    }
    const auto number = [&info](uint8_t value) {
        return info.binaryTimes ? int{value} : FromBcd(value);
    };
    for (size_t at = 0; at < descriptors.size(); at += kDescriptorSize) {
        const auto d = descriptors.subspan(at, kDescriptorSize);
        // Only the first session's descriptors count, and a later matching point overwrites an
        // earlier one.
        if (d[kSession] != firstSession) {
            continue;
        }
        if (d[kPoint] == kLastTrackPoint) {
            // For point A1 the PMin byte holds the session's last track number, not a minute.
            info.lastTrack = static_cast<uint8_t>(number(d[kPMin]));
        } else if (d[kPoint] == kLeadOutPoint) {
            // Absolute time, two seconds ahead of LBA 0 (a lead-out never lies below it).
            info.leadOut = (number(d[kPMin]) * 60 + number(d[kPSec])) * kFramesPerSecond +
                           number(d[kPFrame]) - kLeadInOffset;
        }
    }
    return info;
}

bool TrimToFirstSession(DiscToc& toc, std::span<const uint8_t> fullTocReply) {
    const FirstSessionInfo info = ReadFirstSession(fullTocReply);
    // A single-session disc, or a reply lacking either point, leaves the table untouched.
    if (!info.multiSession || !info.lastTrack || !info.leadOut) {
        return false;
    }
    const int counted = std::min<int>(toc.trackCount, static_cast<int>(toc.tracks.size()));
    // The last counted track is never a candidate, because it already ends the table and there is
    // nothing after it to drop.
    for (int k = 0; k + 1 < counted; ++k) {
        TocTrack& track = toc.tracks[static_cast<size_t>(k)];
        if (track.number != *info.lastTrack) {
            continue;
        }
        // A lead-out before the track's own start is a broken table; keep the track whole.
        if (*info.leadOut <= track.start) {
            return false;
        }
        // Tracks after the first session's last track stop being counted. Their entries stay in
        // the vector, and the track now ends at the lead-out: a start of 180000 and a lead-out of
        // 200000 give a length of 20000.
        toc.trackCount = k + 1;
        track.length = *info.leadOut - track.start;
        return true;
    }
    return false;
}

}  // namespace tunovex
