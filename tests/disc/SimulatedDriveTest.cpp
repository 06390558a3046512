/*
 * Drives a simulated CD drive, built from a disc image description, through SCSI command blocks
 * and checks the exact reply bytes, statuses, sense data and residuals it returns. SimulatedRig
 * joins the drive to a SimulatedScsiManager. Read sends a data-in command with a buffer of the
 * given size and returns only the bytes that moved, while Send and SendNoData return the
 * ScsiResult. Most tests use the two-session fixture disc with CD-Text, and each gets a fresh rig,
 * so state changed by one command carries over only within that test. Other tests build variants
 * such as BCD full TOC, a plain audio disc or the SCSI-2 command set.
 */
#include <gtest/gtest.h>

#include <climits>

#include "disc/CdCrc.h"
#include "disc/CdTextPacks.h"
#include "tests/disc/DiscFixture.h"

namespace tunovex::test {
namespace {

using Bytes = std::vector<uint8_t>;

Bytes Concat(std::initializer_list<Bytes> parts) {
    Bytes all;
    for (const Bytes& part : parts) {
        all.insert(all.end(), part.begin(), part.end());
    }
    return all;
}

// Copies the characters without a terminator, matching space-padded fixed fields in replies.
Bytes Text(std::string_view text) {
    return Bytes(text.begin(), text.end());
}

// Every sense failure here is reported with the adapter OK and the target in CHECK CONDITION.
void ExpectSense(const ScsiResult& result, uint8_t key, uint8_t asc, uint8_t ascq) {
    EXPECT_EQ(result.requestStatus, RequestStatus::kError);
    EXPECT_EQ(result.adapterStatus, AdapterStatus::kOk);
    EXPECT_EQ(result.targetStatus, TargetStatus::kCheckCondition);
    EXPECT_EQ(result.senseKey(), key);
    EXPECT_EQ(result.asc(), asc);
    EXPECT_EQ(result.ascq(), ascq);
}

void ExpectGood(const ScsiResult& result) {
    EXPECT_EQ(result.requestStatus, RequestStatus::kCompleted);
    EXPECT_EQ(result.targetStatus, TargetStatus::kGood);
}

// Sense byte 15 with bits 0xC0 means sense-key-specific valid and in the CDB. Bytes 16 and 17 then
// give, big-endian, the offset of the byte at fault.
uint16_t FieldPointer(const ScsiResult& result) {
    EXPECT_EQ(result.sense[15] & 0xC0, 0xC0) << "a pointer into the CDB";
    return static_cast<uint16_t>(result.sense[16] << 8 | result.sense[17]);
}

class SimulatedDriveTest : public ::testing::Test {
protected:
    SimulatedRig rig{TwoSessionDisc(), FixtureCdText()};
};

TEST_F(SimulatedDriveTest, InquiryGivesTheImagesDrive) {
    ScsiResult result;
    // Peripheral type 5, removable bit 0x80, version 2, additional length 31 = 36 - 5, then 8
    // bytes of vendor, 16 of product and 4 of revision.
    const Bytes reply = rig.Read({0x12, 0, 0, 0, 36, 0}, 36, &result);
    ExpectGood(result);
    EXPECT_EQ(reply, Concat({{0x05, 0x80, 0x00, 0x02, 31, 0, 0, 0},
                             Text("TESTVEND"),
                             Text("FIXTURE DRIVE   "),
                             Text("2.5 ")}));
    // An allocation length of 5 moves 5 bytes into a 36-byte buffer, so the residual is 31.
    const Bytes cut = rig.Read({0x12, 0, 0, 0, 5, 0}, 36, &result);
    EXPECT_EQ(cut.size(), 5u);
    EXPECT_EQ(result.residual, 31u);
}

TEST_F(SimulatedDriveTest, TrackTableInLbaAndMsf) {
    ScsiResult result;
    // Allocation 0x0324 = 804. Data length 0x2A = 42 = 2 + 5 descriptors of 8 bytes. Tracks start
    // at LBA 0, 10 and 22, track 4 at 0x2CA3 = 11427, and the lead-out 0xAA at 0x2CA6 = 11430.
    const Bytes lba = rig.Read({0x43, 0, 0, 0, 0, 0, 0, 0x03, 0x24, 0}, 804, &result);
    ExpectGood(result);
    EXPECT_EQ(lba, (Bytes{0x00, 0x2A, 1,    4,                    //
                          0,    0x10, 1,    0, 0, 0, 0x00, 0x00,  //
                          0,    0x12, 2,    0, 0, 0, 0x00, 0x0A,  //
                          0,    0x14, 3,    0, 0, 0, 0x00, 0x16,  //
                          0,    0x14, 4,    0, 0, 0, 0x2C, 0xA3,  //
                          0,    0x14, 0xAA, 0, 0, 0, 0x2C, 0xA6}));
    EXPECT_EQ(result.residual, 804u - 44u);

    // The MSF bit (0x02) with start track 4 gives only track 4 and the lead-out. 2:34:27 = (2*60 +
    // 34)*75 + 27 = 11577 = 11427 + 150.
    const Bytes msf = rig.Read({0x43, 0x02, 0, 0, 0, 0, 4, 0x03, 0x24, 0}, 804, &result);
    EXPECT_EQ(msf, (Bytes{0x00, 0x12, 1,    4,                //
                          0,    0x14, 4,    0, 0, 2, 34, 27,  //
                          0,    0x14, 0xAA, 0, 0, 2, 34, 30}));
    const Bytes leadOut = rig.Read({0x43, 0, 0, 0, 0, 0, 0xAA, 0x03, 0x24, 0}, 804, &result);
    EXPECT_EQ(leadOut, (Bytes{0x00, 0x0A, 1, 4, 0, 0x14, 0xAA, 0, 0, 0, 0x2C, 0xA6}));
    // A short allocation cuts the reply but keeps the data length of the whole.
    const Bytes head = rig.Read({0x43, 0, 0, 0, 0, 0, 0, 0x00, 0x04, 0}, 804, &result);
    EXPECT_EQ(head, (Bytes{0x00, 0x2A, 1, 4}));
}

TEST_F(SimulatedDriveTest, OldFormSessionInformation) {
    ScsiResult result;
    // Control byte 0x40 selects the old form of format 1, the same as format field 1 below. The
    // reply names sessions 1 to 2 and gives track 4 at LBA 11427, the first track of the last
    // session.
    const Bytes reply = rig.Read({0x43, 0, 0, 0, 0, 0, 0, 0, 12, 0x40}, 12, &result);
    ExpectGood(result);
    EXPECT_EQ(reply, (Bytes{0x00, 0x0A, 1, 2, 0, 0x14, 4, 0, 0x00, 0x00, 0x2C, 0xA3}));
    EXPECT_EQ(rig.Read({0x43, 0, 0x01, 0, 0, 0, 0, 0, 12, 0}, 12, &result), reply);
}

// Builds one 11-byte full TOC descriptor. The byte after the control field is always 0, atime
// fills bytes 4 to 6, zero fills byte 7 and p fills bytes 8 to 10.
Bytes FullTocDescriptor(uint8_t session, uint8_t control, uint8_t point,
                        std::array<uint8_t, 3> atime, uint8_t zero, std::array<uint8_t, 3> p) {
    return {session, control, 0, point, atime[0], atime[1], atime[2], zero, p[0], p[1], p[2]};
}

TEST_F(SimulatedDriveTest, FullTocInBinary) {
    ScsiResult result;
    // Allocation 0x089C = 2204. Data length 0x7B = 123 = 2 + 11 descriptors of 11 bytes. Session 1
    // ends at 0:2:27, which is LBA 27. Its B0 entry points to the next program area at 2:34:27,
    // with 1 in byte 7 and 79:59:74 in bytes 8 to 10.
    const Bytes reply = rig.Read({0x43, 0x02, 0x02, 0, 0, 0, 0, 0x08, 0x9C, 0}, 2204, &result);
    ExpectGood(result);
    const Bytes expected = Concat({
        {0x00, 0x7B, 1, 2},
        FullTocDescriptor(1, 0x10, 0xA0, {0, 0, 0}, 0, {1, 0x20, 0}),
        FullTocDescriptor(1, 0x14, 0xA1, {0, 0, 0}, 0, {3, 0, 0}),
        FullTocDescriptor(1, 0x14, 0xA2, {0, 0, 0}, 0, {0, 2, 27}),
        FullTocDescriptor(1, 0x10, 0x01, {0, 0, 0}, 0, {0, 2, 0}),
        FullTocDescriptor(1, 0x12, 0x02, {0, 0, 0}, 0, {0, 2, 10}),
        FullTocDescriptor(1, 0x14, 0x03, {0, 0, 0}, 0, {0, 2, 22}),
        FullTocDescriptor(1, 0x54, 0xB0, {2, 34, 27}, 1, {79, 59, 74}),
        FullTocDescriptor(2, 0x14, 0xA0, {0, 0, 0}, 0, {4, 0x20, 0}),
        FullTocDescriptor(2, 0x14, 0xA1, {0, 0, 0}, 0, {4, 0, 0}),
        FullTocDescriptor(2, 0x14, 0xA2, {0, 0, 0}, 0, {2, 34, 30}),
        FullTocDescriptor(2, 0x14, 0x04, {0, 0, 0}, 0, {2, 34, 27}),
    });
    EXPECT_EQ(reply, expected);
    // The old form 2 asks for the same; a start session skips the ones before it.
    EXPECT_EQ(rig.Read({0x43, 0, 0, 0, 0, 0, 0, 0x08, 0x9C, 0x80}, 2204, &result), expected);
    // Start session 2 skips session 1's seven descriptors, which leaves 2 + 4*11 = 46 in the
    // length.
    const Bytes second = rig.Read({0x43, 0x02, 0x02, 0, 0, 0, 2, 0x08, 0x9C, 0}, 2204, &result);
    EXPECT_EQ(second,
              Concat({{0x00, 2 + 44, 1, 2}, Bytes(expected.begin() + 4 + 7 * 11, expected.end())}));
}

// With bcdFullToc every time field is written in BCD, so 27 becomes 0x27 and 79:59:74 becomes 0x79
// 0x59 0x74. The 0x20 in A0's p field is unchanged, and the reply size stays 4 + 11*11.
TEST(SimulatedDriveBcdTest, FullTocInBcdWhenTheImageSaysSo) {
    DiscImageDescription disc = TwoSessionDisc();
    disc.bcdFullToc = true;
    SimulatedRig rig(disc);
    ScsiResult result;
    const Bytes reply = rig.Read({0x43, 0x02, 0x02, 0, 0, 0, 0, 0x08, 0x9C, 0}, 2204, &result);
    ExpectGood(result);
    ASSERT_EQ(reply.size(), 4u + 11 * 11);
    EXPECT_EQ(Bytes(reply.begin() + 4 + 2 * 11, reply.begin() + 4 + 3 * 11),
              FullTocDescriptor(1, 0x14, 0xA2, {0, 0, 0}, 0, {0x00, 0x02, 0x27}));
    EXPECT_EQ(Bytes(reply.begin() + 4 + 6 * 11, reply.begin() + 4 + 7 * 11),
              FullTocDescriptor(1, 0x54, 0xB0, {0x02, 0x34, 0x27}, 1, {0x79, 0x59, 0x74}));
    EXPECT_EQ(Bytes(reply.begin() + 4 + 7 * 11, reply.begin() + 4 + 8 * 11),
              FullTocDescriptor(2, 0x14, 0xA0, {0, 0, 0}, 0, {0x04, 0x20, 0}));
}

TEST_F(SimulatedDriveTest, CdTextPacksWithTheirCrcs) {
    ScsiResult result;
    // Format 5 with allocation 0x11F2 = 4594 returns the image's packs after a 4-byte header whose
    // length counts 2 plus the pack bytes.
    const Bytes reply = rig.Read({0x43, 0x02, 0x05, 0, 0, 0, 0, 0x11, 0xF2, 0}, 4594, &result);
    ExpectGood(result);
    const Bytes packs = FixtureCdText();
    ASSERT_EQ(reply.size(), 4 + packs.size());
    EXPECT_EQ((reply[0] << 8 | reply[1]), static_cast<int>(2 + packs.size()));
    EXPECT_EQ(Bytes(reply.begin() + 4, reply.end()), packs);
    // Each 18-byte pack must pass its own CRC check.
    for (size_t at = 4; at < reply.size(); at += kCdTextPackSize) {
        EXPECT_TRUE(CdTextPackValid(std::span<const uint8_t, kCdTextPackSize>(&reply[at], 18)))
            << "pack at " << at;
    }
}

TEST(SimulatedDriveNoCdTextTest, CdTextOfADiscWithoutIsAnEmptyList) {
    SimulatedRig rig(PlainAudioDisc());
    ScsiResult result;
    // A disc without CD-Text gives just a header whose length of 2 counts only its own two
    // trailing bytes.
    EXPECT_EQ(rig.Read({0x43, 0, 0x05, 0, 0, 0, 0, 0x11, 0xF2, 0}, 4594, &result),
              (Bytes{0x00, 0x02, 0, 0}));
    ExpectGood(result);
}

TEST_F(SimulatedDriveTest, CatalogNumberAndIsrcs) {
    ScsiResult result;
    // Byte 2 0x40 asks for Q data and byte 3 picks the format: 2 is the catalog number, 3 is an
    // ISRC for the track in byte 6. Each reply is a 4-byte header with length 20 and a 20-byte
    // body with the valid flag 0x80 in byte 8.
    const Bytes catalog = rig.Read({0x42, 0, 0x40, 2, 0, 0, 0, 0, 48, 0}, 48, &result);
    ExpectGood(result);
    EXPECT_EQ(catalog, Concat({{0, 0x15, 0, 20, 2, 0, 0, 0, 0x80}, Text("0123456789012"), {0, 0}}));
    const Bytes isrc = rig.Read({0x42, 0, 0x40, 3, 0, 0, 1, 0, 48, 0}, 48, &result);
    EXPECT_EQ(isrc,
              Concat({{0, 0x15, 0, 20, 3, 0x30, 1, 0, 0x80}, Text("GBABC2400007"), {0, 0, 0}}));
    // Track 2 has no ISRC, so its valid flag is clear and the 15 bytes after it are zero.
    const Bytes none = rig.Read({0x42, 0, 0x40, 3, 0, 0, 2, 0, 48, 0}, 48, &result);
    EXPECT_EQ(none, Concat({{0, 0x15, 0, 20, 3, 0x12, 2, 0, 0x00}, Bytes(15, 0)}));
    // Without SubQ only the header comes.
    EXPECT_EQ(rig.Read({0x42, 0, 0x00, 2, 0, 0, 0, 0, 48, 0}, 48, &result), (Bytes{0, 0x15, 0, 0}));
}

TEST(SimulatedDrivePlainTest, NoCatalogNumberClearsItsValidBit) {
    SimulatedRig rig(PlainAudioDisc());
    ScsiResult result;
    // The reply keeps its full 24 bytes even without a catalog number; only byte 8 changes.
    const Bytes catalog = rig.Read({0x42, 0, 0x40, 2, 0, 0, 0, 0, 48, 0}, 48, &result);
    ASSERT_EQ(catalog.size(), 24u);
    EXPECT_EQ(catalog[8], 0x00);
}

TEST_F(SimulatedDriveTest, ReadCdGivesAudioWithItsSubcode) {
    ScsiResult result;
    // Two 2448-byte sectors from LBA 5: audio, then R-W sub-code as the image holds them.
    const Bytes raw = rig.Read({0xBE, 0x04, 0, 0, 0, 5, 0, 0, 2, 0x10, 0x04, 0}, 2 * 2448, &result);
    ExpectGood(result);
    EXPECT_EQ(raw, Concat({ImageSector(TwoSessionDisc(), 5), ImageSector(TwoSessionDisc(), 6)}));
    const Bytes plain = rig.Read({0xBE, 0x04, 0, 0, 0, 9, 0, 0, 1, 0x10, 0x00, 0}, 2352, &result);
    const Bytes sector9 = ImageSector(TwoSessionDisc(), 9);
    EXPECT_EQ(plain, Bytes(sector9.begin(), sector9.begin() + 2352));
    // Formatted Q: track 2 (copy permitted) two frames in, at 00:02:12, with its CRC.
    const Bytes withQ = rig.Read({0xBE, 0x04, 0, 0, 0, 12, 0, 0, 1, 0x10, 0x02, 0}, 2368, &result);
    ExpectGood(result);
    ASSERT_EQ(withQ.size(), 2368u);
    // LBA 12 is two frames into track 2, which starts at 10. The reply gives track 02, index 01,
    // relative 00:00:02 and absolute 00:02:12 (12 + 150 frames), then the CRC of those 10 bytes
    // high byte first and 4 zero bytes.
    const Bytes q(withQ.begin() + 2352, withQ.end());
    const uint16_t crc = CdCrc16(std::span<const uint8_t>(q.data(), 10));
    EXPECT_EQ(q, (Bytes{0x21, 0x02, 0x01, 0x00, 0x00, 0x02, 0x00, 0x00, 0x02, 0x12,
                        static_cast<uint8_t>(crc >> 8), static_cast<uint8_t>(crc), 0, 0, 0, 0}));
    // Sub-code alone.
    const Bytes subcode = rig.Read({0xBE, 0x04, 0, 0, 0, 3, 0, 0, 1, 0x00, 0x04, 0}, 96, &result);
    const Bytes sector3 = ImageSector(TwoSessionDisc(), 3);
    EXPECT_EQ(subcode, Bytes(sector3.begin() + 2352, sector3.end()));
}

TEST_F(SimulatedDriveTest, ReadCdOfDataSectors) {
    const Bytes sector = ImageSector(TwoSessionDisc(), 23);
    ScsiResult result;
    // Sector type 0x08 is mode 1, and user data alone is bytes 16 to 2063. Byte 9 0x78 adds
    // headers and EDC/ECC, giving 2340 bytes from offset 12. 0xF8 adds sync, giving the whole
    // 2352.
    EXPECT_EQ(rig.Read({0xBE, 0x08, 0, 0, 0, 23, 0, 0, 1, 0x10, 0, 0}, 2048, &result),
              Bytes(sector.begin() + 16, sector.begin() + 2064));
    EXPECT_EQ(rig.Read({0xBE, 0x00, 0, 0, 0, 23, 0, 0, 1, 0x78, 0, 0}, 2340, &result),
              Bytes(sector.begin() + 12, sector.begin() + 2352));
    EXPECT_EQ(rig.Read({0xBE, 0x00, 0, 0, 0, 23, 0, 0, 1, 0xF8, 0, 0}, 2352, &result),
              Bytes(sector.begin(), sector.begin() + 2352));
    EXPECT_EQ(sector[15], 1) << "mode byte";
    // Asking for CD-DA on a data sector, or mode 1 on audio: ILLEGAL MODE FOR THIS TRACK.
    rig.Read({0xBE, 0x04, 0, 0, 0, 22, 0, 0, 1, 0x10, 0, 0}, 2352, &result);
    ExpectSense(result, 5, 0x64, 0x00);
    rig.Read({0xBE, 0x08, 0, 0, 0, 0, 0, 0, 1, 0x10, 0, 0}, 2048, &result);
    ExpectSense(result, 5, 0x64, 0x00);
}

TEST_F(SimulatedDriveTest, ReadsOffTheDiscAreRefused) {
    ScsiResult result;
    // Sectors 25 to 29 cross session 1's lead-out at LBA 27. The sense information field names 27,
    // and byte 0 carries the valid bit.
    rig.Read({0xBE, 0x04, 0, 0, 0, 25, 0, 0, 5, 0x10, 0, 0}, 5 * 2352, &result);
    ExpectSense(result, 5, 0x21, 0x00);
    EXPECT_EQ(result.sense[0], 0xF0) << "information valid";
    EXPECT_EQ(result.sense[6], 27) << "the first sector past the session";
    // LBA 100 lies between the sessions; 0xFFFFFFFF lies past everything.
    rig.Read({0xBE, 0x00, 0, 0, 0, 100, 0, 0, 1, 0x10, 0, 0}, 2352, &result);
    ExpectSense(result, 5, 0x21, 0x00);
    rig.Read({0xBE, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 1, 0x10, 0, 0}, 2352, &result);
    ExpectSense(result, 5, 0x21, 0x00);
    // LBA 0x2CA4 = 11428 is inside session 2. With sector type 0 and user data only, two mode 1
    // sectors give 2 * 2048 bytes.
    const Bytes second =
        rig.Read({0xBE, 0x00, 0, 0, 0x2C, 0xA4, 0, 0, 2, 0x10, 0, 0}, 4096, &result);
    ExpectGood(result);
    EXPECT_EQ(second.size(), 4096u);
    // Zero sectors is no transfer and no error.
    EXPECT_TRUE(rig.Read({0xBE, 0x04, 0, 0, 0, 0, 0, 0, 0, 0x10, 0, 0}, 0, &result).empty());
    ExpectGood(result);
}

TEST_F(SimulatedDriveTest, ReadingMovesTheCurrentPosition) {
    ScsiResult result;
    rig.Read({0xBE, 0x04, 0, 0, 0, 13, 0, 0, 2, 0x10, 0, 0}, 2 * 2352, &result);
    // After reading LBAs 13 and 14, format 1 reports track 2, index 1, absolute LBA 14 and
    // relative 14 - 10 = 4.
    const Bytes position = rig.Read({0x42, 0, 0x40, 1, 0, 0, 0, 0, 48, 0}, 48, &result);
    EXPECT_EQ(position, (Bytes{0, 0x15, 0, 12, 1, 0x12, 2, 1, 0, 0, 0, 14, 0, 0, 0, 4}));
}

TEST_F(SimulatedDriveTest, InactivityTimerRoundTripThroughModeSenseAndSelect) {
    ScsiResult result;
    // Byte 1 0x08 disables block descriptors. The reply holds length 14 = 16 - 2, then page 0x0D
    // of 6 bytes. Reply byte 11 is the timer byte, and bytes 12 to 15 hold 60 seconds per minute
    // and 75 frames per second.
    Bytes page = rig.Read({0x5A, 0x08, 0x0D, 0, 0, 0, 0, 0, 16, 0}, 16, &result);
    ExpectGood(result);
    ASSERT_EQ(page, (Bytes{0, 14, 0, 0, 0, 0, 0, 0, 0x0D, 6, 0, 0, 0, 60, 0, 75}));
    page[11] = 0x05;
    result = rig.Send({0x55, 0x10, 0, 0, 0, 0, 0, 0, 16, 0}, page, DataDirection::Out);
    ExpectGood(result);
    EXPECT_EQ(result.transferred, 16u);
    EXPECT_EQ(rig.Read({0x5A, 0x08, 0x0D, 0, 0, 0, 0, 0, 16, 0}, 16, &result)[11], 0x05);
    // A byte the drive cannot change: INVALID FIELD IN PARAMETER LIST at that byte.
    page[13] = 61;
    result = rig.Send({0x55, 0x10, 0, 0, 0, 0, 0, 0, 16, 0}, page, DataDirection::Out);
    ExpectSense(result, 5, 0x26, 0x00);
    EXPECT_EQ(result.sense[15], 0x80) << "a pointer into the parameter list";
    EXPECT_EQ(result.sense[17], 13);
    // Pages need the page-format bit; a list shorter than it says is a length error.
    page[13] = 60;
    // Without the 0x10 page-format bit a page list is an invalid CDB field. A 12-byte list cannot
    // hold the 6-byte page it announces, which gives a parameter list length error.
    ExpectSense(rig.Send({0x55, 0x00, 0, 0, 0, 0, 0, 0, 16, 0}, page, DataDirection::Out), 5, 0x24,
                0x00);
    Bytes cut(page.begin(), page.begin() + 12);
    ExpectSense(rig.Send({0x55, 0x10, 0, 0, 0, 0, 0, 0, 12, 0}, cut, DataDirection::Out), 5, 0x1A,
                0x00);
    // Page control 11b (0xC0) asks for saved values and gives 0x39.
    rig.Read({0x5A, 0x08, 0x0D | 0xC0, 0, 0, 0, 0, 0, 16, 0}, 16, &result);
    ExpectSense(result, 5, 0x39, 0x00);
}

TEST_F(SimulatedDriveTest, ChangeableValuesOfTheErrorRecoveryPage) {
    ScsiResult result;
    // Page control 01b (0x41) returns the changeable mask: on the error recovery page, bytes 2 and
    // 3 of the page can be changed.
    const Bytes changeable = rig.Read({0x5A, 0x08, 0x41, 0, 0, 0, 0, 0, 16, 0}, 16, &result);
    EXPECT_EQ(changeable, (Bytes{0, 14, 0, 0, 0, 0, 0, 0, 0x01, 6, 0xFF, 0xFF, 0, 0, 0, 0}));
    Bytes list = {0, 0, 0, 0, 0, 0, 0, 0, 0x01, 6, 0x20, 0x05, 0, 0, 0, 0};
    ExpectGood(rig.Send({0x55, 0x10, 0, 0, 0, 0, 0, 0, 16, 0}, list, DataDirection::Out));
    const Bytes current = rig.Read({0x5A, 0x08, 0x01, 0, 0, 0, 0, 0, 16, 0}, 16, &result);
    EXPECT_EQ(Bytes(current.begin() + 8, current.end()), Bytes(list.begin() + 8, list.end()));
}

TEST_F(SimulatedDriveTest, SetCdSpeedAndTray) {
    // SET CD SPEED bytes 2 and 3 give 0x0582 = 1410 as the read speed.
    ExpectGood(rig.SendNoData({0xBB, 0, 0x05, 0x82, 0xFF, 0xFF, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(rig.drive->state().readSpeed, 1410);
    // START STOP UNIT byte 4 0x02 opens the tray, after which TEST UNIT READY reports medium not
    // present with the tray open. 0x03 loads the disc again.
    ExpectGood(rig.SendNoData({0x1B, 0, 0, 0, 0x02, 0}));
    ExpectSense(rig.SendNoData({0x00, 0, 0, 0, 0, 0}), 2, 0x3A, 0x02);
    ExpectGood(rig.SendNoData({0x1B, 0, 0, 0, 0x03, 0}));
    ExpectGood(rig.SendNoData({0x00, 0, 0, 0, 0, 0}));
}

struct MalformedCdb {
    const char* what;
    Bytes cdb;
    // pointer is the CDB byte the sense must point at.
    uint16_t pointer;
};

TEST_F(SimulatedDriveTest, MalformedCdbsAreInvalidFields) {
    const std::vector<MalformedCdb> cases = {
        {"TEST UNIT READY in ten bytes", {0x00, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 0},
        {"READ CD in ten bytes", {0xBE, 0x04, 0, 0, 0, 0, 0, 0, 1, 0x10}, 0},
        {"LUN 1 in byte 1", {0x00, 0x20, 0, 0, 0, 0}, 1},
        {"control byte set", {0x00, 0, 0, 0, 0, 0x01}, 5},
        {"INQUIRY with EVPD", {0x12, 0x01, 0, 0, 36, 0}, 1},
        {"INQUIRY page without EVPD", {0x12, 0, 0x80, 0, 36, 0}, 2},
        {"READ TOC format 3", {0x43, 0, 0x03, 0, 0, 0, 0, 0x03, 0x24, 0}, 2},
        {"READ TOC format and old form", {0x43, 0, 0x01, 0, 0, 0, 0, 0, 12, 0x80}, 9},
        {"READ TOC old form 3", {0x43, 0, 0, 0, 0, 0, 0, 0, 12, 0xC0}, 9},
        {"READ TOC track 5 of 4", {0x43, 0, 0, 0, 0, 0, 5, 0x03, 0x24, 0}, 6},
        {"READ TOC session 3 of 2", {0x43, 0, 0x02, 0, 0, 0, 3, 0x08, 0x9C, 0}, 6},
        {"READ TOC reserved byte", {0x43, 0, 0, 0, 1, 0, 0, 0x03, 0x24, 0}, 4},
        {"READ CD sector type 6", {0xBE, 0x18, 0, 0, 0, 0, 0, 0, 1, 0x10, 0, 0}, 1},
        {"READ CD relative address", {0xBE, 0x05, 0, 0, 0, 0, 0, 0, 1, 0x10, 0, 0}, 1},
        {"READ CD C2 errors", {0xBE, 0x04, 0, 0, 0, 0, 0, 0, 1, 0x12, 0, 0}, 9},
        {"READ CD EDC without user data", {0xBE, 0, 0, 0, 0, 22, 0, 0, 1, 0x08, 0, 0}, 9},
        {"READ CD sync without header", {0xBE, 0, 0, 0, 0, 22, 0, 0, 1, 0x90, 0, 0}, 9},
        {"READ CD raw P-W", {0xBE, 0x04, 0, 0, 0, 0, 0, 0, 1, 0x10, 0x01, 0}, 10},
        {"READ CD reserved sub-channel bits", {0xBE, 0x04, 0, 0, 0, 0, 0, 0, 1, 0x10, 0x14, 0}, 10},
        {"READ SUB-CHANNEL format 0", {0x42, 0, 0x40, 0, 0, 0, 0, 0, 48, 0}, 3},
        {"READ SUB-CHANNEL ISRC of track 9", {0x42, 0, 0x40, 3, 0, 0, 9, 0, 48, 0}, 6},
        {"READ SUB-CHANNEL reserved bit", {0x42, 0, 0x41, 2, 0, 0, 0, 0, 48, 0}, 2},
        {"READ(10) relative address", {0x28, 0x01, 0, 0, 0, 22, 0, 0, 1, 0}, 1},
        {"SET CD SPEED reserved byte", {0xBB, 0, 0xFF, 0xFF, 0xFF, 0xFF, 1, 0, 0, 0, 0, 0}, 6},
        {"START STOP UNIT power condition", {0x1B, 0, 0, 0, 0x12, 0}, 4},
        {"MODE SENSE page 2Ah", {0x5A, 0, 0x2A, 0, 0, 0, 0, 0, 0xFF, 0}, 2},
        {"MODE SENSE vendor page on MMC", {0x5A, 0, 0x31, 0, 0, 0, 0, 0, 0xFF, 0}, 2},
        {"MODE SENSE subpage", {0x5A, 0, 0x0D, 1, 0, 0, 0, 0, 0xFF, 0}, 3},
        {"MODE SELECT saving pages", {0x55, 0x11, 0, 0, 0, 0, 0, 0, 0, 0}, 1},
    };
    for (const MalformedCdb& row : cases) {
        ScsiCommand command;
        std::vector<uint8_t> buffer(2352);
        command.cdb = row.cdb;
        command.buffer = buffer;
        command.direction = DataDirection::In;
        // The buffer is large enough for any row, so only the CDB decides the outcome.
        // SCOPED_TRACE labels the expectations that follow it.
        const ScsiResult result = rig.manager.Execute(command);
        SCOPED_TRACE(row.what);
        ExpectSense(result, 5, 0x24, 0x00);
        EXPECT_EQ(FieldPointer(result), row.pointer);
        EXPECT_EQ(result.transferred, 0u);
    }
}

TEST_F(SimulatedDriveTest, CommandsOutsideTheSetAreInvalidOpcodes) {
    // MODE SENSE(6), MODE SELECT(6), READ CDDA and REQUEST SENSE are outside this MMC set and give
    // 5/20/00.
    for (const Bytes& cdb :
         {Bytes{0x1A, 0x08, 0x0D, 0, 16, 0}, Bytes{0x15, 0x10, 0, 0, 0, 0},
          Bytes{0xD8, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0}, Bytes{0x03, 0, 0, 0, 18, 0}}) {
        ScsiCommand command;
        std::vector<uint8_t> buffer(2352);
        command.cdb = cdb;
        command.buffer = buffer;
        command.direction = DataDirection::In;
        ExpectSense(rig.manager.Execute(command), 5, 0x20, 0x00);
    }
}

TEST(SimulatedScsi2DriveTest, SpeaksTheScsi2Set) {
    DiscImageDescription disc = TwoSessionDisc();
    disc.commandSet = CommandSet::Scsi2;
    SimulatedRig rig(disc, FixtureCdText());
    ScsiResult result;
    // READ(10) at the default 2048 bytes: data yes, audio no.
    const Bytes data = rig.Read({0x28, 0, 0, 0, 0, 22, 0, 0, 1, 0}, 2048, &result);
    ExpectGood(result);
    const Bytes sector22 = ImageSector(disc, 22);
    EXPECT_EQ(data, Bytes(sector22.begin() + 16, sector22.begin() + 2064));
    rig.Read({0x28, 0, 0, 0, 0, 3, 0, 0, 1, 0}, 2048, &result);
    ExpectSense(result, 5, 0x64, 0x00);
    // A block descriptor alone (page format clear) sets 2352-byte blocks: raw audio.
    Bytes list = {0, 0, 0, 8, 0, 0, 0, 0, 0, 0, 0x09, 0x30};
    ExpectGood(rig.Send({0x15, 0, 0, 0, 12, 0}, list, DataDirection::Out));
    const Bytes audio = rig.Read({0x28, 0, 0, 0, 0, 3, 0, 0, 2, 0}, 2 * 2352, &result);
    ExpectGood(result);
    const Bytes sector3 = ImageSector(disc, 3);
    const Bytes sector4 = ImageSector(disc, 4);
    EXPECT_EQ(audio, Concat({Bytes(sector3.begin(), sector3.begin() + 2352),
                             Bytes(sector4.begin(), sector4.begin() + 2352)}));
    // MODE SENSE(6) shows the block descriptor with 0x2CA6 = 11430 blocks and block length 2352.
    const Bytes sense = rig.Read({0x1A, 0, 0x01, 0, 255, 0}, 255, &result);
    EXPECT_EQ(Bytes(sense.begin(), sense.begin() + 12),
              (Bytes{19, 0, 0, 8, 0, 0, 0x2C, 0xA6, 0, 0, 0x09, 0x30}));
    // An unknown block length is refused at its byte in the list.
    list[11] = 0x31;
    result = rig.Send({0x15, 0, 0, 0, 12, 0}, list, DataDirection::Out);
    ExpectSense(result, 5, 0x26, 0x00);
    EXPECT_EQ(result.sense[17], 9);
    // 2448-byte blocks and READ CDDA both give the sector with its sub-code.
    list[10] = 0x09;
    list[11] = 0x90;
    ExpectGood(rig.Send({0x15, 0, 0, 0, 12, 0}, list, DataDirection::Out));
    EXPECT_EQ(rig.Read({0x28, 0, 0, 0, 0, 7, 0, 0, 1, 0}, 2448, &result), ImageSector(disc, 7));
    EXPECT_EQ(rig.Read({0xD8, 0, 0, 0, 0, 7, 0, 0, 0, 1, 2, 0}, 2448, &result),
              ImageSector(disc, 7));
    const Bytes sector7 = ImageSector(disc, 7);
    EXPECT_EQ(rig.Read({0xD8, 0, 0, 0, 0, 7, 0, 0, 0, 1, 3, 0}, 96, &result),
              Bytes(sector7.begin() + 2352, sector7.end()));
    rig.Read({0xD8, 0, 0, 0, 0, 22, 0, 0, 0, 1, 0, 0}, 2352, &result);
    ExpectSense(result, 5, 0x64, 0x00);
    // The vendor speed page keeps what was selected.
    Bytes speed = {0, 0, 0, 0, 0x31, 2, 0x05, 0};
    ExpectGood(rig.Send({0x15, 0x10, 0, 0, 8, 0}, speed, DataDirection::Out));
    EXPECT_EQ(rig.Read({0x1A, 0x08, 0x31, 0, 255, 0}, 255, &result),
              (Bytes{7, 0, 0, 0, 0x31, 2, 0x05, 0}));
    // No READ CD, no SET CD SPEED, no CD-Text on a SCSI-2 drive.
    rig.Read({0xBE, 0x04, 0, 0, 0, 0, 0, 0, 1, 0x10, 0, 0}, 2352, &result);
    ExpectSense(result, 5, 0x20, 0x00);
    rig.Read({0x43, 0, 0x05, 0, 0, 0, 0, 0x11, 0xF2, 0}, 4594, &result);
    ExpectSense(result, 5, 0x24, 0x00);
    // The old forms of READ TOC still work.
    rig.Read({0x43, 0, 0, 0, 0, 0, 0, 0, 12, 0x40}, 12, &result);
    ExpectGood(result);
}

TEST_F(SimulatedDriveTest, TransferProblemsShowInTheRequestAndAdapterStatus) {
    // The drive has more than the buffer takes: data overrun, what fits is there.
    std::vector<uint8_t> small(20);
    // The table has 44 bytes but the buffer holds only 20. Those 20 arrive, with the header's
    // length byte intact, and the result is an error with data overrun.
    ScsiResult result = rig.Send({0x43, 0, 0, 0, 0, 0, 0, 0x03, 0x24, 0}, small);
    EXPECT_EQ(result.requestStatus, RequestStatus::kError);
    EXPECT_EQ(result.adapterStatus, AdapterStatus::kDataOverrun);
    EXPECT_EQ(result.transferred, 20u);
    EXPECT_EQ(small[1], 0x2A);
    // A data-in command sent without a data phase, a data-out one as data-in.
    std::vector<uint8_t> none;
    EXPECT_EQ(
        rig.Send({0x43, 0, 0, 0, 0, 0, 0, 0x03, 0x24, 0}, none, DataDirection::None).requestStatus,
        RequestStatus::kInvalidRequestBlock);
    std::vector<uint8_t> list(16);
    EXPECT_EQ(
        rig.Send({0x55, 0x10, 0, 0, 0, 0, 0, 0, 16, 0}, list, DataDirection::In).requestStatus,
        RequestStatus::kInvalidRequestBlock);
    // Past the largest transfer, at a missing target, on a missing adapter.
    std::vector<uint8_t> huge(SimulatedScsiManager::kMaxTransferLength + 1);
    EXPECT_EQ(rig.Send({0x12, 0, 0, 0, 36, 0}, huge).requestStatus, RequestStatus::kBufferTooBig);
    ScsiCommand elsewhere;
    const Bytes tur = {0, 0, 0, 0, 0, 0};
    elsewhere.cdb = tur;
    elsewhere.address = {0, 1, 0};
    EXPECT_EQ(rig.manager.Execute(elsewhere).requestStatus, RequestStatus::kNoDevice);
    elsewhere.address = {1, 0, 0};
    EXPECT_EQ(rig.manager.Execute(elsewhere).requestStatus, RequestStatus::kInvalidAdapter);
    // The rig has only adapter 0, with a drive at target 0.
    EXPECT_EQ(rig.manager.InquireAdapter(1).status, RequestStatus::kInvalidAdapter);
}

TEST_F(SimulatedDriveTest, TheDriveKeepsAHistoryOfWhatWasSent) {
    // History is cleared first so only the two commands below are recorded.
    rig.drive->ClearHistory();
    rig.SendNoData({0x00, 0, 0, 0, 0, 0});
    std::vector<uint8_t> buffer(63648);
    rig.Send({0xBE, 0x04, 0, 0, 0, 0, 0, 0, 1, 0x10, 0x04, 0}, buffer);
    ASSERT_EQ(rig.drive->history().size(), 2u);
    // The record holds the CDB, the buffer size offered and the result. One CD-DA sector with R-W
    // sub-code moves 2448 bytes of a 63648-byte buffer.
    const SimCommandRecord& read = rig.drive->history()[1];
    EXPECT_EQ(read.cdb[10], 0x04);
    EXPECT_EQ(read.bufferSize, 63648u);
    EXPECT_EQ(read.result.transferred, 2448u);
}

}  // namespace
}  // namespace tunovex::test
