// Every behaviour variant of the drive classes, each reached through DEVICES.DEF, against a
// simulated drive with the quirk the class exists for.
#include <gtest/gtest.h>

#include <cstdio>

#include "disc/DiscError.h"
#include "disc/DiscToc.h"
#include "disc/SectorFixups.h"
#include "disc/SubchannelQ.h"
#include "tests/disc/LibraryFixture.h"

namespace tunovex::test {
namespace {

using Bytes = std::vector<uint8_t>;

// Forty audio sectors in two tracks, so that a request of 26 sectors fits.
DiscImageDescription LongerAudioDisc() {
    DiscImageDescription d;
    d.dataFile = "unused";
    d.sessions = {{1, 40}};
    d.tracks = {{1, 1, 0x0, 0, TrackMode::Audio, ""}, {2, 1, 0x0, 20, TrackMode::Audio, ""}};
    return d;
}

// Eleven audio tracks of two sectors, so that track numbers and times differ between binary
// and BCD, then a mode 1 track at 22.
DiscImageDescription ManyTracksDisc() {
    DiscImageDescription d;
    d.dataFile = "unused";
    d.sessions = {{1, 27}};
    for (int k = 0; k < 11; ++k) {
        d.tracks.push_back({k + 1, 1, 0x0, 2 * k, TrackMode::Audio, ""});
    }
    d.tracks.push_back({12, 1, 0x4, 22, TrackMode::Mode1, ""});
    return d;
}

// A library whose one drive (product "VARIANT") gets the class `code` from DEVICES.DEF.
struct VariantRig {
    // Writes a one-line DEVICES.DEF mapping the product "VARIANT" to `code`, so the class comes
    // from that file and not from the built-in tables; quirks are added before the drive is
    // created so the simulator has them from the start.
    VariantRig(uint16_t code, DiscImageDescription disc, std::vector<std::string> quirks = {}) {
        char line[64];
        // %04X writes the class as four uppercase hex digits, e.g. 0x2010 becomes "2010".
        std::snprintf(line, sizeof line, "\"VARIANT\" %04X\n", code);
        WriteFile(rig.data.File("DEVICES.DEF"), line);
        disc.product = "VARIANT";
        for (const std::string& quirk : quirks) {
            EXPECT_TRUE(AddDriveQuirk(quirk, disc.quirks).ok()) << quirk;
        }
        description = disc;
        sim = &rig.AddDrive(disc);
        EXPECT_EQ(rig.Init(), 1);
        drive = &rig.Drive();
        EXPECT_EQ(drive->classCode(), code);
        // Clearing the simulator's history after Init leaves only the commands that the test
        // itself causes.
        sim->ClearHistory();
    }
    std::vector<Bytes> Sent() const {
        std::vector<Bytes> cdbs;
        for (const SimCommandRecord& record : sim->history()) {
            cdbs.push_back(record.cdb);
        }
        return cdbs;
    }
    // Returns the first `bytes` bytes of the disc's own sector at `lba`, for example 2448 for a
    // sector with subchannel, to compare with what the drive delivered.
    Bytes Image(int32_t lba, size_t bytes) const {
        const Bytes sector = ImageSector(description, lba);
        return Bytes(sector.begin(), sector.begin() + static_cast<ptrdiff_t>(bytes));
    }

    LibraryRig rig;
    DiscImageDescription description;
    SimulatedDrive* sim = nullptr;
    DiscDrive* drive = nullptr;
};

// Switches a disc to the SCSI-2 command set on an AIC78XX adapter; the selection test shows this
// adapter leads to the generic SCSI class rather than MMC.
DiscImageDescription Scsi2(DiscImageDescription disc) {
    disc.commandSet = CommandSet::Scsi2;
    disc.adapter = "AIC78XX";
    return disc;
}

TEST(DriveClassVariantsTest, ReadCdAsksForWholeRequestsAndRefusesWhatItCannotExpress) {
    // The forty sectors of this disc are enough for the 26-sector read to run from LBA 7 to 32
    // within the image.
    VariantRig v(kGenericMmcDriveCode, LongerAudioDisc());
    ASSERT_EQ(v.drive->SetReadParameters(0, 2448, false), 1);
    Bytes buffer(65536, 0xEE);
    ASSERT_EQ(v.drive->ReadSectors(buffer, 2448, 26, 7, true), 1);
    ASSERT_EQ(v.sim->history().size(), 1u);
    // The whole request goes out as one command, with LBA 7 in bytes 2 to 5 and the count 26 in
    // bytes 6 to 8.
    EXPECT_EQ(v.sim->history()[0].cdb, (Bytes{0xBE, 0x04, 0, 0, 0, 7, 0, 0, 26, 0x10, 0x04, 0}));
    // The size handed to the transport is 26 × 2448 = 63648 bytes, not the full 65536 of the
    // buffer.
    EXPECT_EQ(v.sim->history()[0].bufferSize, 63648u);
    for (int k = 0; k < 26; ++k) {
        const Bytes image = v.Image(7 + k, 2448);
        ASSERT_TRUE(std::equal(image.begin(), image.end(), buffer.begin() + k * 2448)) << k;
    }
    // The first byte after the 26 sectors still holds the fill value, so nothing is written past
    // the request.
    EXPECT_EQ(buffer[63648], 0xEE);

    v.sim->ClearHistory();
    // An unsupported length of 2400 comes back as -143, and with the last argument false no
    // exception is thrown.
    EXPECT_EQ(v.drive->ReadSectors(buffer, 2400, 2, 0, false), -143);
    Bytes small(100);
    EXPECT_EQ(v.drive->ReadSectors(small, 2352, 2, 0, false), -102);  // the buffer is too small
    // With the last argument true the same failure is raised as a DiscError: the main code is
    // -107, the length error -143 is kept as the secondary code, and the message gives the sector
    // range 0 to 1.
    try {
        v.drive->ReadSectors(buffer, 2400, 2, 0, true);
        FAIL() << "no error raised";
    } catch (const DiscError& error) {
        EXPECT_EQ(error.code(), -107);
        EXPECT_EQ(error.secondaryCode(), -143);
        EXPECT_STREQ(error.what(), "Unable to read DATA sectors 0 to 1 on device 0:0:0");
    }
    ASSERT_EQ(v.drive->SetReadParameters(5, 2352, false), 1);
    // Data type 5 was accepted by SetReadParameters but the read then refuses it with -144, and
    // the empty history shows nothing reached the drive.
    EXPECT_EQ(v.drive->ReadSectors(buffer, 2352, 2, 0, false), -144);
    EXPECT_TRUE(v.sim->history().empty());
}

TEST(DriveClassVariantsTest, SetCdSpeedSendsTheRateOfTheIndex) {
    VariantRig v(kGenericMmcDriveCode, LongerAudioDisc());
    // Index 255 sends 0xFFFF in bytes 2 and 3, index 4 sends 0x0584 (1412, the rate the simulator
    // records), and index 29 sends 0x6C34 (27700).
    ASSERT_EQ(v.drive->SetSpeed(255, true), 1);
    ASSERT_EQ(v.drive->SetSpeed(4, true), 1);
    EXPECT_EQ(v.sim->state().readSpeed, 1412);
    ASSERT_EQ(v.drive->SetSpeed(29, true), 1);
    EXPECT_EQ(v.Sent(), (std::vector<Bytes>{{0xBB, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 0, 0},
                                            {0xBB, 0, 0x05, 0x84, 0xFF, 0xFF, 0, 0, 0, 0, 0, 0},
                                            {0xBB, 0, 0x6C, 0x34, 0xFF, 0xFF, 0, 0, 0, 0, 0, 0}}));
    // Index 30 is past the class's table, so the call returns -102 before anything is sent, and
    // the history still has three entries.
    EXPECT_EQ(v.drive->SetSpeed(30, false), -102);  // no such speed: nothing is sent
    EXPECT_EQ(v.sim->history().size(), 3u);
}

TEST(DriveClassVariantsTest, VendorSpeedPagesCarryTheClassesCodes) {
    struct Row {
        uint16_t code;
        uint8_t index;
        uint8_t page;
        Bytes pageBytes;  // after the page length
    };
    const Row rows[] = {
        {0x2010, 3, 0x31, {3, 0}},
        {0x2010, 7, 0x31, {0xFF, 0}},
        {0x2010, 255, 0x31, {0xFF, 0}},
        {0x2011, 2, 0x20, {0x15, 0}},
        {0x2011, 1, 0x20, {0x05, 0}},
        {0x2012, 2, 0x31, {3, 0}},
        {0x2012, 3, 0x31, {0xFF, 0}},
        {0x2013, 1, 0x31, {1, 0}},
        {0x2014, 5, 0x20, {10, 0}},
        {0x2014, 200, 0x20, {24, 0}},
        {0x2015, 2, 0x31, {3, 0}},
        {0x2015, 9, 0x31, {0xFF, 0}},
        {0x0A02, 1, 0x23, {2, 0, 0, 0, 0, 0}},
        {0x0A02, 4, 0x23, {0, 0, 0, 0, 0, 0}},
        {0x2016, 0, 0x23, {0, 0, 1, 0, 0, 0}},
        {0x2017, 3, 0x21, {0, 1, 0, 0, 0, 0}},
        {0x2017, 0, 0x21, {0, 0, 0, 0, 0, 0}},
        {0x2018, 3, 0x20, {6, 0}},
        {0x2018, 9, 0x20, {8, 0}},
        {0x2019, 1, 0x31, {0, 0x20}},
        {0x201A, 1, 0x23, {2, 0, 0, 0, 0, 0}},
        {0x201A, 0, 0x23, {4, 0, 0, 0, 0, 0}},
    };
    for (const Row& row : rows) {
        VariantRig v(row.code, Scsi2(LongerAudioDisc()));
        // Page 0x20 is preset and the block length set to 2352, so each row shows which bytes the
        // class wrote over and whether it kept the block length.
        v.sim->state().vendorPages[0x20] = {0x35, 0};
        v.sim->state().blockLength = 2352;
        ASSERT_EQ(v.drive->SetSpeed(row.index, true), 1) << std::hex << row.code;
        EXPECT_EQ(v.sim->state().vendorPages[row.page], row.pageBytes)
            << std::hex << row.code << " index " << std::dec << int{row.index};
        // Every vendor class ends with a command whose first two bytes are 0x15 and 0x10.
        const Bytes& select = v.sim->history().back().cdb;
        EXPECT_EQ(Bytes(select.begin(), select.begin() + 2), (Bytes{0x15, 0x10}));
        // Only class 0x2013 leaves the block length at 2048 after a speed change; all the other
        // classes end at 2352.
        EXPECT_EQ(v.sim->state().blockLength, row.code == 0x2013 ? 2048u : 2352u);
    }
    // The generic SCSI class sends nothing for a speed change and still reports success.
    VariantRig plain(kGenericScsiDriveCode, Scsi2(LongerAudioDisc()));
    EXPECT_EQ(plain.drive->SetSpeed(3, true), 1);
    EXPECT_TRUE(plain.sim->history().empty());
}

TEST(DriveClassVariantsTest, ReadParametersPrepareScsi2Drives) {
    struct Row {
        uint16_t code;
        uint8_t type;
        uint32_t length;
        DiscStatus result;
        std::vector<uint8_t> opcodes;
        uint8_t density;
        uint32_t blockLength;
    };
    // Each row gives the class, data type and length, the status expected, the opcodes sent, and
    // the density and block length the simulator ends with. For class 0x0001, type 3 fails with
    // -144 and sends nothing, and classes 0x2010 and 0x2011 send nothing for audio.
    const Row rows[] = {
        {0x0001, 0, 2448, 1, {0x15}, 0x82, 2448},       {0x0001, 1, 2048, 1, {0x15}, 0x83, 2048},
        {0x0001, 1, 2352, 1, {0x15}, 0x00, 2352},       {0x0001, 2, 2336, 1, {0x15}, 0x81, 2336},
        {0x0001, 3, 2048, -144, {}, 0x00, 2048},        {0x2010, 0, 2352, 1, {}, 0x00, 2048},
        {0x2010, 1, 2352, 1, {0x15}, 0x00, 2352},       {0x2011, 0, 2352, 1, {}, 0x00, 2048},
        {0x2011, 1, 2352, 1, {0x1A, 0x15}, 0x00, 2352}, {0x2012, 0, 2448, 1, {0x15}, 0x00, 2448},
    };
    for (const Row& row : rows) {
        VariantRig v(row.code, Scsi2(TwoSessionDisc()));
        EXPECT_EQ(v.drive->SetReadParameters(row.type, row.length, false), row.result)
            << std::hex << row.code;
        std::vector<uint8_t> opcodes;
        for (const Bytes& cdb : v.Sent()) {
            opcodes.push_back(cdb[0]);
        }
        EXPECT_EQ(opcodes, row.opcodes) << std::hex << row.code;
        EXPECT_EQ(v.sim->state().density, row.density);
        EXPECT_EQ(v.sim->state().blockLength, row.blockLength);
        // Class 0x2011 sends 0x1A before its 0x15 and sets 0x10 in byte 1, while the other classes
        // leave byte 1 at zero.
        if (!row.opcodes.empty() && row.opcodes.back() == 0x15) {
            // A block descriptor alone goes without the page-format bit.
            EXPECT_EQ(v.Sent().back()[1], row.code == 0x2011 ? 0x10 : 0x00);
        }
        if (row.result == 1) {
            EXPECT_EQ(v.drive->currentDataType(), row.type);
            EXPECT_EQ(v.drive->currentBlockLength(), row.length);
        }
    }
    // What the generic class prepared is what READ(10) then reads.
    VariantRig v(kGenericScsiDriveCode, Scsi2(TwoSessionDisc()));
    // Prepares 2448-byte audio sectors, and the READ(10) that follows asks for two blocks from LBA
    // 4 with no length field of its own.
    ASSERT_EQ(v.drive->SetReadParameters(0, 2448, true), 1);
    Bytes audio(2 * 2448);
    ASSERT_EQ(v.drive->ReadSectors(audio, 2448, 2, 4, true), 1);
    EXPECT_EQ(v.Sent().back(), (Bytes{0x28, 0, 0, 0, 0, 4, 0, 0, 2, 0}));
    // The second block of the buffer is compared with image sector 5, so a read that starts at 4
    // places sector 5 at offset 2448.
    EXPECT_TRUE(std::equal(audio.begin() + 2448, audio.end(), v.Image(5, 2448).begin()));
}

TEST(DriveClassVariantsTest, FixupsRepairWhatTheirDrivesDeliver) {
    struct Row {
        uint16_t code;
        std::vector<std::string> quirks;
        const char* revision;
        uint32_t size;
        int32_t lba;  // 21 is audio (track 11), 22 data
        bool repaired;
    };
    // A 2368-byte read is the 2352-byte sector followed by a 16-byte formatted Q. A row is true
    // only when the class both has a fixup and that fixup applies at the drive's revision: 0x0102
    // repairs from 1.04, not at 1.03, and 0x0105 repairs at 1.0F, not at 1.0E.
    const Row rows[] = {
        {0x0101, {"binary-q"}, "1.00", 2368, 21, true},
        {0x0002, {"binary-q"}, "1.00", 2368, 21, false},
        {0x0102, {"binary-q"}, "1.03", 2368, 21, false},
        {0x0102, {"binary-q"}, "1.04", 2368, 21, true},
        {0x0102, {"binary-q"}, "2.0", 2368, 21, true},
        {0x0103, {"binary-q-track-index"}, "1.00", 2368, 21, true},
        {0x0101, {"binary-q-track-index"}, "1.00", 2368, 21, false},
        {0x0104, {"q-absolute-first"}, "1.00", 2368, 21, true},
        {0x0105, {"q-absolute-first"}, "1.0E", 2368, 21, false},
        {0x0105, {"q-absolute-first"}, "1.0F", 2368, 21, true},
        {0x0106, {"big-endian-audio"}, "1.00", 2352, 21, true},
        {0x0002, {"big-endian-audio"}, "1.00", 2352, 21, false},
        {0x0106, {"scrambled-data"}, "1.00", 2352, 22, false},
        {0x0107, {"big-endian-audio", "scrambled-data"}, "1.00", 2352, 21, true},
        {0x0107, {"big-endian-audio", "scrambled-data"}, "1.00", 2352, 22, true},
        {0x0108, {"scrambled-data"}, "1.00", 2352, 22, true},
        {0x0108, {"big-endian-audio"}, "1.00", 2352, 21, false},
        {0x0106, {}, "1.00", 2448, 21, true},  // 2448-byte sectors pass untouched
        {0x0101, {}, "1.00", 2448, 21, true},
    };
    for (const Row& row : rows) {
        DiscImageDescription disc = ManyTracksDisc();
        disc.revision = row.revision;
        VariantRig v(row.code, disc, row.quirks);
        const bool data = row.lba == 22;
        // LBA 22 is the mode 1 track, so it is read as data type 1, while LBA 21 lies in audio
        // track 11 and is read as type 0.
        ASSERT_EQ(v.drive->SetReadParameters(data ? 1 : 0, row.size, true), 1);
        Bytes sector(row.size);
        ASSERT_EQ(v.drive->ReadSectors(sector, row.size, 1, row.lba, true), 1);
        // For 2448-byte reads the whole image sector with its subchannel is expected; for smaller
        // reads only a prefix is taken.
        Bytes expected = v.Image(row.lba, std::min<size_t>(row.size, 2448));
        if (row.size == 2368) {
            expected.resize(2352);
            // The tail is the Q that FormattedQ builds for track 11, which starts at LBA 20 on
            // this disc, and for the LBA that was read.
            const std::array<uint8_t, 16> q = FormattedQ(0x0, 11, 20, row.lba);
            expected.insert(expected.end(), q.begin(), q.end());
        }
        EXPECT_EQ(sector == expected, row.repaired)
            << std::hex << row.code << ' ' << row.quirks.size() << ' ' << row.revision << ' '
            << std::dec << row.size << ' ' << row.lba;
    }
    EXPECT_EQ(BinaryToBcd(42), 0x42);
    // BCD conversion tops out at 0x99, so 100 does not spill into a third digit.
    EXPECT_EQ(BinaryToBcd(100), 0x99);
}

TEST(DriveClassVariantsTest, DrivesWithoutSyncFieldsReadModesIn2340Bytes) {
    VariantRig generic(kGenericMmcDriveCode, TwoSessionDisc(), {"no-sync"});
    // With the no-sync quirk the generic MMC class cannot build a TOC and raises a DiscError,
    // whereas class 0x0109 can and also finds the track modes.
    EXPECT_THROW(BuildToc(*generic.drive, true, false, false), DiscError);

    VariantRig v(0x0109, TwoSessionDisc(), {"no-sync"});
    const DiscToc toc = BuildToc(*v.drive, true, false, false);
    EXPECT_EQ(toc.tracks[2].kind, TrackKind::Mode1);
    EXPECT_EQ(toc.tracks[3].modeByte, 1);
    bool read2340 = false;
    for (const Bytes& cdb : v.Sent()) {
        // Class 0x0109 sends at least one 0xBE read with 0x78 in byte 9, the form that returns
        // 2340 bytes per sector.
        read2340 = read2340 || (cdb[0] == 0xBE && cdb[9] == 0x78);
    }
    EXPECT_TRUE(read2340);
}

TEST(DriveClassVariantsTest, TheVendorReadSeeksAndReadsByLength) {
    VariantRig v(0x010A, LongerAudioDisc(), {"vendor-read"});
    Bytes buffer(3 * 2352);
    ASSERT_EQ(v.drive->ReadSectors(buffer, 2352, 3, 5, true), 1);
    // The vendor read is a seek to LBA 5 followed by a 0xE4 command that carries a byte length
    // rather than a sector count: 0x1B90 is 7056, which is 3 × 2352.
    EXPECT_EQ(v.Sent(), (std::vector<Bytes>{{0x2B, 0, 0, 0, 0, 5, 0, 0, 0, 0},
                                            {0xE4, 0x00, 0x1B, 0x90, 0, 0, 0, 0, 0, 0}}));
    for (int k = 0; k < 3; ++k) {
        const Bytes image = v.Image(5 + k, 2352);
        EXPECT_TRUE(std::equal(image.begin(), image.end(), buffer.begin() + k * 2352)) << k;
    }
    Bytes subcode(2448);
    // The vendor read gives 2352-byte sectors only, so asking for 2448 returns -42.
    EXPECT_EQ(v.drive->ReadSectors(subcode, 2448, 1, 0, false), -42);

    // Class 0x010A relies on the drive's vendor read, so without that quirk the same read fails
    // with -42.
    VariantRig plain(0x010A, LongerAudioDisc());  // a drive without the vendor read
    EXPECT_EQ(plain.drive->ReadSectors(buffer, 2352, 3, 5, false), -42);
}

TEST(DriveClassVariantsTest, RawReadsAndModePageOperations) {
    VariantRig mmc(kGenericMmcDriveCode, LongerAudioDisc());
    Bytes raw(2368);
    ASSERT_EQ(mmc.drive->ReadRawSectors(raw, 2368, 1, 2), 1);
    ASSERT_EQ(mmc.drive->SetErrorRecovery(0x01, 5), 1);
    ASSERT_EQ(mmc.drive->SetInactivityTimer(0x25), 1);
    ASSERT_EQ(mmc.drive->SetBlockDescriptor(0, 2352, 0), 1);
    ASSERT_EQ(mmc.drive->EjectDisc(), 1);
    EXPECT_TRUE(mmc.sim->state().trayOpen);
    ASSERT_EQ(mmc.drive->LoadTray(), 1);
    EXPECT_FALSE(mmc.sim->state().trayOpen);
    std::vector<uint8_t> opcodes;
    for (const Bytes& cdb : mmc.Sent()) {
        opcodes.push_back(cdb[0]);
    }
    // The MMC class sends one 0xBE for the raw read, two 0x55 around a 0x5A for the error-recovery
    // change, 0x55 each for the timer and the block descriptor, and 0x1B each for eject and load.
    EXPECT_EQ(opcodes, (std::vector<uint8_t>{0xBE, 0x55, 0x5A, 0x55, 0x55, 0x1B, 0x1B}));
    EXPECT_EQ(mmc.Sent()[0], (Bytes{0xBE, 0, 0, 0, 0, 2, 0, 0, 1, 0xF8, 0x02, 0}));
    EXPECT_EQ(mmc.sim->state().errorRecovery, 0x01);
    EXPECT_EQ(mmc.sim->state().readRetries, 5);
    // The timer was set with 0x25, and the simulator records 5 as the inactivity timer.
    EXPECT_EQ(mmc.sim->state().inactivityTimer, 5);
    EXPECT_EQ(mmc.sim->state().blockLength, 2352u);

    VariantRig scsi(kGenericScsiDriveCode, Scsi2(LongerAudioDisc()));
    ASSERT_EQ(scsi.drive->ReadRawSectors(raw, 2368, 1, 2), 1);
    ASSERT_EQ(scsi.drive->SetErrorRecovery(0x04, 2), 1);
    // The generic SCSI class does its raw read with a 0xD8 command and changes error recovery with
    // a single 0x15 of 12 bytes, with no mode sense first.
    EXPECT_EQ(scsi.Sent(), (std::vector<Bytes>{{0xD8, 0, 0, 0, 0, 2, 0, 0, 0, 1, 1, 0},
                                               {0x15, 0x10, 0, 0, 12, 0}}));

    LibraryRig rig;
    rig.AddDrive(DriveAt({0, 0, 0}, "A DISK", "ATAPI", 0));
    ASSERT_EQ(rig.Init(), 1);
    EXPECT_EQ(rig.Drive().classCode(), kPlainDeviceCode);
    // A device of type 0 gets the plain device class, which refuses disc operations with -104.
    EXPECT_EQ(rig.Drive().EjectDisc(), -104);
    EXPECT_EQ(rig.Drive().ReadSectors(raw, 2352, 1, 0, false), -104);
}

}  // namespace
}  // namespace tunovex::test
