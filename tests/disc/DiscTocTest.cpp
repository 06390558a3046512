/*
 * Checks BuildToc, which reads a whole table of contents from a DiscDrive, and the CD-Text parser
 * behind it. TocRig builds a library rig with one simulated drive; the tests then check track
 * starts and lengths, modes, ISRCs, the catalog and decoded CD-Text, how a single bad CRC drops
 * all CD-Text, the waits for a disc becoming ready and for a load, and the error for a missing
 * disc. TocEntryPatch sits between the drive and the simulated manager to plant chosen start
 * addresses, so bounds checks on the table can be tested. Pack and Join build CD-Text by hand for
 * the parser rules.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "disc/CdCrc.h"
#include "disc/DiscError.h"
#include "disc/DiscToc.h"
#include "tests/disc/ForwardingTransport.h"
#include "tests/disc/LibraryFixture.h"

namespace tunovex::test {
namespace {

using Bytes = std::vector<uint8_t>;

// Starts a rig with one simulated drive holding the disc and the optional CD-Text packs, and keeps
// pointers to that simulated drive and to the library's DiscDrive; both point into rig and are
// valid only while this object lives.
struct TocRig {
    explicit TocRig(DiscImageDescription disc, const Bytes& cdText = {}) {
        sim = &rig.AddDrive(disc, cdText);
        EXPECT_EQ(rig.Init(), 1);
        drive = &rig.Drive();
    }
    LibraryRig rig;
    SimulatedDrive* sim = nullptr;
    DiscDrive* drive = nullptr;
};

TEST(DiscTocTest, BuildsTheWholeTableWithModesCodesAndCdText) {
    TocRig r(TwoSessionDisc(), FixtureCdText());
    // Every flag set: modes, codes and CD-Text are all read.
    const DiscToc toc = BuildToc(*r.drive, true, true, true);
    EXPECT_EQ(toc.firstTrack, 1);
    EXPECT_EQ(toc.lastTrack, 4);
    EXPECT_EQ(toc.trackCount, 4);
    EXPECT_EQ(toc.sessionCount, 2);
    EXPECT_EQ(toc.leadOut, 11430);
    EXPECT_EQ(toc.discId, 0x10009804u);
    EXPECT_TRUE(toc.catalogPresent);
    EXPECT_EQ(toc.catalog, "0123456789012");

    struct Expected {
        uint8_t number;
        int32_t start, length;
        TrackKind kind;
        uint32_t data, copy;
        std::string isrc;
    };
    // Each length is the next start minus this start: track 2 runs 22 - 10 = 12 and track 4 runs
    // 11430 - 11427 = 3 up to the lead-out; the lead-out entry, number 0xAA, has length 0.
    const Expected expected[] = {
        {1, 0, 10, TrackKind::Audio, 0, 0, "GBABC2400007"},
        {2, 10, 12, TrackKind::Audio, 0, 1, ""},
        {3, 22, 11405, TrackKind::Mode1, 1, 0, ""},
        {4, 11427, 3, TrackKind::Mode1, 1, 0, ""},
        {0xAA, 11430, 0, TrackKind::Audio, 0, 0, ""},
    };
    ASSERT_EQ(toc.tracks.size(), 5u);
    for (size_t k = 0; k < 5; ++k) {
        const TocTrack& t = toc.tracks[k];
        const Expected& e = expected[k];
        EXPECT_EQ(t.number, e.number) << k;
        EXPECT_EQ(t.start, e.start) << k;
        EXPECT_EQ(t.length, e.length) << k;
        EXPECT_EQ(t.kind, e.kind) << k;
        EXPECT_EQ(t.dataTrack, e.data) << k;
        EXPECT_EQ(t.copyPermitted, e.copy) << k;
        EXPECT_EQ(t.isrc, e.isrc) << k;
        EXPECT_EQ(t.isrcPresent, !e.isrc.empty()) << k;
        EXPECT_TRUE(t.valid);
    }

    ASSERT_TRUE(toc.cdText);
    EXPECT_EQ(toc.cdTextPackCount * 18u, toc.cdTextPacks.size());
    EXPECT_EQ(toc.cdTextPacks, FixtureCdText());
    const CdTextInfo& text = *toc.cdText;
    ASSERT_EQ(text.entries.size(), 4u);
    // Entry 0 holds the disc's fields and entry k those of track k.
    const auto field = [&text](size_t entry, CdTextField which) {
        return text.entries[entry].field(which);
    };
    EXPECT_EQ(field(0, CdTextField::Title), "FIXTURE DISC");
    EXPECT_EQ(field(2, CdTextField::Title), "TWO");
    EXPECT_EQ(field(1, CdTextField::Performer), "THE TESTERS");  // a tab on the disc
    EXPECT_EQ(field(2, CdTextField::Performer), "SOLO");
    EXPECT_EQ(field(3, CdTextField::Title), "");
    EXPECT_EQ(text.firstTrack, 1);
    EXPECT_EQ(text.lastTrack, 3);
    // Data modes end with the drive set for 2048-byte data reads.
    EXPECT_EQ(r.drive->currentDataType(), 1);
    EXPECT_EQ(r.drive->currentBlockLength(), 2048u);
}

TEST(DiscTocTest, OneBadCrcDropsAllCdTextAndAskedForNothingReadsNothing) {
    Bytes packs = FixtureCdText();
    // Flips one payload byte of pack 2, so that pack's CRC no longer matches.
    packs[18 * 2 + 5] ^= 0x01;
    TocRig broken(TwoSessionDisc(), packs);
    // With the first two flags off, the data track stays of kind Data, and neither ISRC nor
    // catalog is read.
    const DiscToc toc = BuildToc(*broken.drive, false, false, true);
    EXPECT_FALSE(toc.cdText);
    EXPECT_EQ(toc.cdTextPackCount, 0);
    EXPECT_TRUE(toc.cdTextPacks.empty());
    EXPECT_EQ(toc.tracks[2].kind, TrackKind::Data);
    EXPECT_FALSE(toc.tracks[0].isrcPresent);
    EXPECT_FALSE(toc.catalogPresent);

    // The same disc, but with track 1 made a data track.
    DiscImageDescription dataFirst = TwoSessionDisc();
    dataFirst.tracks[0].mode = TrackMode::Mode1;
    dataFirst.tracks[0].control = 0x4;
    dataFirst.tracks[0].isrc.clear();
    TocRig data(dataFirst, FixtureCdText());
    const DiscToc dataToc = BuildToc(*data.drive, false, false, true);
    EXPECT_EQ(dataToc.discId, 0u);
    EXPECT_FALSE(dataToc.cdText);
    for (const SimCommandRecord& record : data.sim->history()) {
        // READ TOC (0x43) with format 5 is the CD-Text read, and none may be sent for this disc.
        EXPECT_FALSE(record.cdb[0] == 0x43 && record.cdb[2] == 5) << "CD-Text was read";
    }
}

// A drive that answers "becoming ready" is polled until ready; a drive with no disc makes BuildToc
// throw a DiscError naming the LOAD DISC step and the raw status.
TEST(DiscTocTest, WaitsForADiscBecomingReadyAndNamesOneThatIsMissing) {
    DiscImageDescription slow = PlainAudioDisc();
    slow.faults.becomingReadyPolls = 3;
    TocRig r(slow);
    const uint64_t start = r.rig.clock.NowMs();
    EXPECT_EQ(BuildToc(*r.drive, false, false, false).trackCount, 2);
    // The first poll comes before the load; a second after it, polls a second apart.
    EXPECT_EQ(r.rig.clock.NowMs() - start, 3000u);

    DiscImageDescription empty = PlainAudioDisc();
    empty.faults.noDisc = true;
    TocRig none(empty);
    try {
        BuildToc(*none.drive, false, false, false);
        FAIL() << "no error raised";
    } catch (const DiscError& error) {
        std::ostringstream out;
        FormatError(error, out);
        EXPECT_EQ(out.str(),
                  "\nError: 'LOAD DISC' command failed on device 0:0:0\n"
                  "Device contains no disc or is not ready (04h 00h 02h 02h 3Ah 00h)\n");
    }
}

TEST(DiscTocTest, ADriveThatStaysReadyThroughTheLoadIsReadWithoutAPause) {
    TocRig ready(PlainAudioDisc());
    uint64_t start = ready.rig.clock.NowMs();
    EXPECT_EQ(BuildToc(*ready.drive, false, false, false).trackCount, 2);
    EXPECT_EQ(ready.rig.clock.NowMs() - start, 0u);

    // A tray that was open closes with the load, and the disc spins up: that is waited for.
    DiscImageDescription slow = PlainAudioDisc();
    slow.faults.becomingReadyPolls = 2;
    TocRig r(slow);
    // Polls until the simulated drive has used up its becoming-ready answers, so the eject below
    // starts from a ready drive.
    while (r.drive->TestUnitReady(false) != DiscCode::kSuccess) {
    }
    ASSERT_EQ(r.drive->EjectDisc(), DiscCode::kSuccess);
    start = r.rig.clock.NowMs();
    EXPECT_EQ(BuildToc(*r.drive, false, false, false).trackCount, 2);
    // A second's pause after the load, then a poll a second until the disc is ready.
    EXPECT_EQ(r.rig.clock.NowMs() - start, 3000u);
}

// Passes commands to the simulated drive and puts one start address of its choosing into the
// track table READ TOC gives.
class TocEntryPatch : public ForwardingTransport {
public:
    // The start is kept as its 32-bit two's-complement pattern, so a negative LBA reads back
    // unchanged once the table is decoded as signed.
    TocEntryPatch(ScsiTransport& inner, size_t entry, int32_t start)
        : ForwardingTransport(inner), entry_(entry), start_(static_cast<uint32_t>(start)) {}
    ScsiResult Execute(const ScsiCommand& command) override {
        const ScsiResult result = ForwardingTransport::Execute(command);
        // A 4-byte table header, then 8 bytes per track descriptor, with the start address in
        // bytes 4 to 7 of the descriptor; for entry 2 that is bytes 24 to 27.
        const size_t at = 4 + 8 * entry_ + 4;
        // Only READ TOC replies in format 0 are patched, and only when the drive really
        // transferred the bytes that are overwritten.
        if (command.cdb[0] == 0x43 && (command.cdb[2] & 0x0F) == 0 &&
            at + 4 <= result.transferred) {
            for (int k = 0; k < 4; ++k) {
                // Writes the address high byte first, as the table holds it.
                command.buffer[at + static_cast<size_t>(k)] =
                    static_cast<uint8_t>(start_ >> (24 - 8 * k));
            }
        }
        return result;
    }

private:
    size_t entry_;
    uint32_t start_;
};

// Start addresses outside the disc must throw with the entry named, while the edges -150 and
// 404849 are still read back exactly.
TEST(DiscTocTest, AnAddressOffTheDiscIsADamagedTable) {
    struct Row {
        size_t entry;  // 2 is the lead-out
        int32_t start;
        std::string message;  // empty: the table is read
    };
    const Row rows[] = {
        {1, 0x7FFFFFF0, "The table of contents puts track 2 at LBA 2147483632, off the disc"},
        {2, -1218025882,
         "The table of contents puts the lead-out at LBA -1218025882, off the disc"},
        {1, 404850, "The table of contents puts track 2 at LBA 404850, off the disc"},
        {0, -45151, "The table of contents puts track 1 at LBA -45151, off the disc"},
        {0, -150, ""},
        {2, 404849, ""},
    };
    for (const Row& row : rows) {
        TocRig r(PlainAudioDisc());
        TocEntryPatch patch(r.rig.manager, row.entry, row.start);
        // A second DiscDrive over the patching transport, reusing the rig drive's traits and
        // identity so it behaves the same apart from the patch.
        DiscDrive drive({&patch, &r.rig.clock, nullptr}, r.drive->traits(), r.drive->identity());
        try {
            const DiscToc toc = BuildToc(drive, false, false, false);
            EXPECT_EQ(row.message, "") << row.start;
            EXPECT_EQ(toc.tracks[row.entry].start, row.start);
        } catch (const DiscError& error) {
            // A row that expected success but threw fails here, since its message is empty.
            EXPECT_EQ(error.what(), row.message);
        }
    }
}

// One CD-Text pack with its CRC.
Bytes Pack(uint8_t type, uint8_t track, uint8_t position, std::string_view text) {
    // The sequence byte stays 0, text past 12 bytes is dropped and shorter text is zero-padded;
    // the CRC over the first 16 bytes goes high byte first.
    Bytes pack(18, 0);
    pack[0] = type;
    pack[1] = track;
    pack[3] = position;
    std::copy_n(text.begin(), std::min<size_t>(text.size(), 12), pack.begin() + 4);
    const uint16_t crc = CdCrc16(std::span<const uint8_t>(pack.data(), 16));
    pack[16] = static_cast<uint8_t>(crc >> 8);
    pack[17] = static_cast<uint8_t>(crc);
    return pack;
}

// Concatenates packs in order into one buffer, as the drive would return them.
Bytes Join(std::initializer_list<Bytes> packs) {
    Bytes all;
    for (const Bytes& pack : packs) {
        all.insert(all.end(), pack.begin(), pack.end());
    }
    return all;
}

// Checks how text carries across packs, how a tab repeats the previous entry, how the disc-only
// fields and the size information are read, and that an unknown pack type is refused.
TEST(DiscTocTest, CdTextParserRules) {
    using namespace std::string_view_literals;
    // The title text runs past 12 bytes into the next pack at position 12, and after it come track
    // 1's "T1", a tab for track 2 and an empty title for track 3.
    const Bytes packs = Join({
        Pack(0x80, 0, 0, "LONG DISC TI"),
        Pack(0x86, 0, 3, "NOT A START"),
        Pack(0x80, 0, 12, "TLE\0T1\0\t\0\0\0\0"sv),
        Pack(0x86, 0, 0, "CATALOG-1234"),
        Pack(0x86, 0, 12, "56\0IGNORED"sv),
        Pack(0x87, 0, 0, "\0\x05Rock\0"sv),
        Pack(0x88, 0, 0, "TOC INFO"),
        Pack(0x8E, 1, 0, "ISRC00000001"),
        Pack(0x8E, 2, 0, "\0"sv),
        Pack(0x8F, 0, 0, "\x01\x01\x05"sv),
        Pack(0x8F, 1, 0, "\x09\x09\x09"sv),
    });
    const CdTextInfo info = ParseCdTextPacks(packs);
    // The first size-information pack names tracks 1 to 5, so there are six entries including the
    // disc; the second 0x8F pack changes none of the values checked.
    ASSERT_EQ(info.entries.size(), 6u);  // up to the last track of the size information
    EXPECT_EQ(info.entries[0].field(CdTextField::Title), "LONG DISC TITLE");
    EXPECT_EQ(info.entries[1].field(CdTextField::Title), "T1");
    // Track 2's tab copies the title of track 1.
    EXPECT_EQ(info.entries[2].field(CdTextField::Title), "T1");
    EXPECT_EQ(info.entries[3].field(CdTextField::Title), "");
    EXPECT_EQ(info.entries[1].field(CdTextField::UpcIsrc), "ISRC00000001");  // ends in the next
    // The position-0 pack and its continuation give "CATALOG-123456"; the pack starting at
    // position 3 adds nothing, nor does the text after the terminator.
    EXPECT_EQ(info.discIdentification, "CATALOG-123456");
    // The first two bytes give code 5 and the zero-terminated text after them is the genre name.
    EXPECT_EQ(info.genreCode, 5);
    EXPECT_EQ(info.genreText, "Rock");
    EXPECT_EQ(info.characterSet, 1);
    EXPECT_EQ(info.firstTrack, 1);
    EXPECT_EQ(info.lastTrack, 5);

    try {
        // Pack type 0x90 is not accepted, and the parser throws with code -317.
        ParseCdTextPacks(Join({Pack(0x80, 0, 0, "A"), Pack(0x90, 0, 0, "B")}));
        FAIL() << "no error raised";
    } catch (const DiscError& error) {
        EXPECT_EQ(error.code(), -317);
    }

    Bytes spoiled = Join({Pack(0x80, 0, 0, "A"), Pack(0x80, 0, 0, "B"), Pack(0x81, 0, 0, "C")});
    spoiled[18 + 17] ^= 1;
    // With pack 1 broken the count is 2, or 1 when the limit is 1; once pack 0 is broken too the
    // result is 0, even though pack 2 is intact.
    EXPECT_EQ(CountValidCdTextPacks(spoiled, 255), 2u);
    EXPECT_EQ(CountValidCdTextPacks(spoiled, 1), 1u);
    spoiled[17] ^= 1;
    EXPECT_EQ(CountValidCdTextPacks(spoiled, 255), 0u);
}

}  // namespace
}  // namespace tunovex::test
