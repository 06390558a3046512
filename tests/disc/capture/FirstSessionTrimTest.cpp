/*
 * Checks how a raw full-TOC reply is read for the first session's facts and how those facts
 * shorten a disc's track table. Reply and Point build replies byte by byte, TwoSessions gives a
 * two-session disc in BCD or binary times, and ElevenTracks gives the table that track reading
 * would produce for that disc. ReadFirstSession is expected to report the session count, the time
 * format, session 1's A1 last track and its A2 lead-out as an LBA. TrimToFirstSession applies them
 * only when every condition holds and otherwise leaves the table as it was.
 */
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "disc/DiscToc.h"
#include "disc/capture/FirstSessionTrim.h"

namespace tunovex {
namespace {

using Descriptor = std::array<uint8_t, 11>;  // session, ADR/control, TNO, POINT, 7 time bytes

// A full TOC reply: header with the data length, first and last session, then the descriptors.
std::vector<uint8_t> Reply(uint8_t firstSession, uint8_t lastSession,
                           const std::vector<Descriptor>& descriptors) {
    // The data length counts the two session bytes after it plus 11 bytes per descriptor, not the
    // length field itself; eight descriptors give 90.
    const size_t length = 2 + descriptors.size() * 11;
    std::vector<uint8_t> reply = {static_cast<uint8_t>(length >> 8), static_cast<uint8_t>(length),
                                  firstSession, lastSession};
    for (const Descriptor& d : descriptors) {
        reply.insert(reply.end(), d.begin(), d.end());
    }
    // Pads with zeros to the size of a full reply, so bytes past the data length exist and can
    // hold stray descriptors.
    reply.resize(kFullTocReplySize);
    return reply;
}

Descriptor Point(uint8_t session, uint8_t point, uint8_t pmin, uint8_t psec, uint8_t pframe,
                 uint8_t frame = 0) {
    // The optional frame goes into the descriptor's own FRAME byte, so a case can steer BCD
    // detection without changing the point's times.
    return {session, 0x10, 0, point, 0, 0, frame, 0, pmin, psec, pframe};
}

// Ten audio tracks in session 1 (lead-out 00:03:25, LBA 100), a data track in session 2.
std::vector<Descriptor> TwoSessions(bool bcd) {
    // Packs v as two decimal digits when bcd is set, so 25 becomes 0x25.
    const auto t = [bcd](int v) { return static_cast<uint8_t>(bcd ? (v / 10) << 4 | v % 10 : v); };
    // A2 at 00:03:25 is 3*75+25 = 250 frames, less the 150-frame offset, LBA 100; the POINT codes
    // A0h, A1h, A2h and B0h are not converted.
    return {Point(1, 0xA0, t(1), 0, 0),          Point(1, 0xA1, t(10), 0, 0),
            Point(1, 0xA2, t(0), t(3), t(25)),   Point(1, t(1), t(0), t(2), t(0)),
            Point(1, 0xB0, t(79), t(59), t(74)), Point(2, 0xA0, t(11), 0, 0),
            Point(2, 0xA1, t(11), 0, 0),         Point(2, 0xA2, t(2), t(35), t(3))};
}

struct ReadCase {
    const char* name;
    std::vector<uint8_t> reply;
    bool multiSession;
    bool binary;
    std::optional<uint8_t> lastTrack;
    std::optional<int32_t> leadOut;
};

TEST(FirstSessionTrimTest, ReadsTheFirstSessionInBcdOrBinary) {
    std::vector<Descriptor> hiddenInSessionZero = TwoSessions(true);
    // A session-0 descriptor full of 0xFF, not valid BCD, inside the data length; the BCD
    // expectation holds only if it is skipped.
    hiddenInSessionZero.push_back({0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF});
    std::vector<uint8_t> pastTheLength = Reply(1, 2, TwoSessions(true));
    // A descriptor beyond the data length, and one cut short by it, do not count.
    const std::vector<uint8_t> tail = {1, 0x10, 0, 0xA1, 0, 0, 0x4A, 0, 0x0A, 0, 0};
    // Offset 4 + 8*11 is the first byte after the eight counted descriptors; the tail's 0x4A frame
    // would mean binary times if it were read.
    std::copy(tail.begin(), tail.end(), pastTheLength.begin() + 4 + 8 * 11);
    std::vector<uint8_t> cutShort = Reply(1, 2, TwoSessions(true));
    std::copy(tail.begin(), tail.end(), cutShort.begin() + 4 + 8 * 11);
    // Raises the length to 100, covering all but the last byte of the extra descriptor.
    cutShort[1] = static_cast<uint8_t>(cutShort[1] + 10);
    // A digit above 9 in either nibble means binary times: 0x1A and 0xA0 do, 0x99 does not, so
    // 0x12 reads as track 12. The lead-out at 00:02:50 is 2*75+50-150 = LBA 50.
    const ReadCase cases[] = {
        {"bcd", Reply(1, 2, TwoSessions(true)), true, false, 10, 100},
        {"binary", Reply(1, 2, TwoSessions(false)), true, true, 10, 100},
        {"low nibble above 9", Reply(1, 2, {Point(1, 0xA1, 0x09, 0, 0, 0x1A)}), true, true, 9, {}},
        {"A0h and above", Reply(1, 2, {Point(1, 0xA1, 0x09, 0, 0, 0xA0)}), true, true, 9, {}},
        {"99h is BCD", Reply(1, 2, {Point(1, 0xA1, 0x12, 0, 0, 0x99)}), true, false, 12, {}},
        {"session 0 is not looked at", Reply(1, 2, hiddenInSessionZero), true, false, 10, 100},
        {"only whole descriptors in the data length", pastTheLength, true, false, 10, 100},
        {"a descriptor cut by the length", cutShort, true, false, 10, 100},
        {"a lead-out at 00:02:50",
         Reply(1, 2, {Point(1, 0xA2, 0, 2, 50, 0x1A)}),
         true,
         true,
         {},
         50},
        {"one session", Reply(1, 1, {Point(1, 0xA1, 0x01, 0, 0)}), false, false, 1, {}},
        {"no reply", {}, false, false, {}, {}},
    };
    for (const ReadCase& c : cases) {
        const FirstSessionInfo info = ReadFirstSession(c.reply);
        EXPECT_EQ(info.multiSession, c.multiSession) << c.name;
        EXPECT_EQ(info.binaryTimes, c.binary) << c.name;
        EXPECT_EQ(info.lastTrack, c.lastTrack) << c.name;
        EXPECT_EQ(info.leadOut, c.leadOut) << c.name;
    }
}

// Eleven tracks of 10 sectors as the track table gives them; the eleventh at 11500.
DiscToc ElevenTracks() {
    DiscToc toc;
    for (uint8_t n = 1; n <= 11; ++n) {
        TocTrack track;
        track.number = n;
        // Tracks 1 to 10 start every 10 sectors from 0 and track 11 starts at 11500, so track 10
        // first spans 11500 - 90 = 11410 sectors.
        track.start = n == 11 ? 11500 : (n - 1) * 10;
        toc.tracks.push_back(track);
    }
    toc.trackCount = 11;
    toc.leadOut = 11503;
    TocTrack leadOut;
    leadOut.number = kLeadOutTrackNumber;
    leadOut.start = toc.leadOut;
    toc.tracks.push_back(leadOut);
    for (size_t k = 0; k + 1 < toc.tracks.size(); ++k) {
        toc.tracks[k].length = toc.tracks[k + 1].start - toc.tracks[k].start;
    }
    return toc;
}

TEST(FirstSessionTrimTest, EndsTheFirstSessionAtItsLeadOut) {
    DiscToc toc = ElevenTracks();
    // Lead-out LBA 100 ends track 10 at 100 - 90 = 10 sectors; the count drops to 10 while all 12
    // entries and track 11's length remain.
    EXPECT_TRUE(TrimToFirstSession(toc, Reply(1, 2, TwoSessions(true))));
    EXPECT_EQ(toc.trackCount, 10);
    EXPECT_EQ(toc.tracks[9].length, 10);
    EXPECT_EQ(toc.tracks[10].length, 3);
    EXPECT_EQ(toc.tracks.size(), 12u);
}

TEST(FirstSessionTrimTest, LeavesTheTableWhenTheFullTocDoesNotAllowIt) {
    // With 3 seconds the A2 lead-out is LBA 100; with 2 it is LBA 25, before track 10's start at
    // 90.
    const auto withA1 = [](uint8_t last, uint8_t sessions, uint8_t leadOutSeconds) {
        return Reply(1, sessions,
                     {Point(1, 0xA1, last, 0, 0), Point(1, 0xA2, 0, leadOutSeconds, 0x25),
                      Point(2, 0xA1, 0x11, 0, 0)});
    };
    const std::pair<const char*, std::vector<uint8_t>> cases[] = {
        {"one session", withA1(0x10, 1, 3)},
        {"A1 not below the count", withA1(0x11, 2, 3)},
        {"no A2", Reply(1, 2, {Point(1, 0xA1, 0x10, 0, 0)})},
        {"no A1", Reply(1, 2, {Point(1, 0xA2, 0, 3, 0x25)})},
        {"a lead-out before the last track", withA1(0x10, 2, 2)},
    };
    for (const auto& [name, reply] : cases) {
        DiscToc toc = ElevenTracks();
        EXPECT_FALSE(TrimToFirstSession(toc, reply)) << name;
        EXPECT_EQ(toc.trackCount, 11) << name;
        EXPECT_EQ(toc.tracks[9].length, 11410) << name;
    }
}

}  // namespace
}  // namespace tunovex
