/*
 * Checks the disc-image layer piece by piece: the text description of a simulated disc is
 * formatted, parsed and rejected with precise messages, and a loaded image must match its data and
 * CD-Text files in size. It also checks the CD CRC, the CD-Text packs of the shared fixture, Mode
 * 1 sector encoding and the LBA/MSF/BCD conversions. The remaining tests build a folder of images
 * and check how the simulated SCSI manager turns each image into a drive, and how the transport
 * variable chooses between the simulated manager and SgTransport. Fixtures such as TwoSessionDisc,
 * PlainAudioDisc, FixtureCdText and WriteImage come from the test support headers.
 */
#include <gtest/gtest.h>

#include <array>
#include <sstream>

#include "disc/CdCrc.h"
#include "disc/CdTextPacks.h"
#include "disc/DataSector.h"
#include "disc/Msf.h"
#include "disc/ScsiTransportChoice.h"
#include "disc/SgTransport.h"
#include "tests/disc/DiscFixture.h"
#include "tests/support/TempDir.h"

namespace tunovex::test {
namespace {

using Bytes = std::vector<uint8_t>;

// Sets every optional field and several fault rules and quirks, then checks that formatting,
// parsing and formatting again gives identical text, so no field is lost or changed on the way
// through the parser.
TEST(DiscImageDescriptionTest, WrittenDescriptionsReadBackTheSame) {
    DiscImageDescription disc = TwoSessionDisc();
    disc.commandSet = CommandSet::Scsi2;
    disc.bcdFullToc = true;
    disc.adapter = "AIC78XX";
    disc.address = ScsiAddress{2, 5, 0};
    disc.cdTextFile = "x.cdt";
    disc.deviceType = 4;
    // Fault rules are added in their text form, the same form the description file uses after the
    // word "fault".
    ASSERT_TRUE(AddFaultRule("busy=3", disc.faults).ok());
    ASSERT_TRUE(AddFaultRule("adapter-status=0e", disc.faults).ok());
    ASSERT_TRUE(AddFaultRule("hang=77", disc.faults).ok());
    ASSERT_TRUE(AddFaultRule("check=4f/00/0a", disc.faults).ok());
    for (const char* quirk :
         {"q-absolute-first", "big-endian-audio", "scrambled-data", "no-sync", "vendor-read"}) {
        ASSERT_TRUE(AddDriveQuirk(quirk, disc.quirks).ok()) << quirk;
    }
    const std::string text = FormatDiscImageDescription(disc);
    DiscImageDescription read;
    ASSERT_TRUE(ParseDiscImageDescription(text, read).ok());
    // Comparing the second formatting with the first catches fields the parser drops as well as
    // fields it reads into the wrong member.
    EXPECT_EQ(FormatDiscImageDescription(read), text);
    EXPECT_EQ(read.tracks[0].isrc, "GBABC2400007");
    EXPECT_EQ(read.faults.adapterStatus, 0x0E);
    // The rule was given as "0e" but is written back as "0E", so the formatter normalises
    // hexadecimal to upper case.
    EXPECT_NE(text.find("fault adapter-status=0E\n"), std::string::npos);
    EXPECT_NE(text.find("fault check=4F/00/0A\n"), std::string::npos);
    EXPECT_EQ(read.quirks, disc.quirks);
    EXPECT_EQ(DataSectorCount(read), 27 + 3);
}

TEST(DiscImageDescriptionTest, BadDescriptionsSayWhatIsWrong) {
    const std::string head = "tunovex-disc-image 1\ndata d.img\n";
    const std::string good = "session 1 leadout 20\ntrack 1 session 1 control 0 start 0 audio\n";
    struct Row {
        std::string text;
        std::string message;
    };
    for (const Row& row : std::vector<Row>{
             {"", "the description is empty"},
             {"tunovex-disc-image 2\n", "not a disc image description of version 1"},
             {head + "colour blue\n" + good, "line 3: unknown keyword 'colour'"},
             {head + "device-type 40\n" + good, "line 3: device-type takes 0 to 31"},
             {head + "address 1 16 0\n" + good,
              "line 3: address takes ADAPTER 0 to 254, TARGET 0 to 15"},
             {head + "address 255 0 0\n" + good, "line 3: address takes ADAPTER 0 to 254"},
             {head + "fault spin=3\n" + good, "line 3: Unknown fault rule 'spin=3'"},
             {head + "fault busy=0\n" + good, "give a count from 1 to 1000000"},
             {head + "fault check=5/24/0\n" + good, "give KK/AA/QQ in hexadecimal"},
             {head + "quirk wobble\n" + good, "line 3: Unknown drive quirk 'wobble'"},
             {head + "track 1 session 1 control 0 start 0 audio\n",
              "a disc needs at least one session and one track"},
             {head + "session 1 leadout 20\ntrack 2 session 1 control 0 start 0 audio\n"
                     "track 4 session 1 control 0 start 5 audio\n",
              "track 4: tracks are numbered on by one"},
             {head + "session 1 leadout 20\ntrack 1 session 0 control 0 start 0 audio\n",
              "track 1: sessions follow one another"},
             {head + "session 1 leadout 20\ntrack 1 session -3 control 0 start 0 audio\n",
              "track 1: sessions follow one another"},
             {head + "session 1 leadout 20\ntrack 1 session 1 control 0 start 20 audio\n",
              "track 1: starts out of order"},
             {head + "session 1 leadout 20\ntrack 1 session 1 control 4 start 0 audio\n",
              "the control nibble's data bit"},
             {head + "session 1 leadout 20\nsession 2 leadout 40\n"
                     "track 1 session 1 control 0 start 0 audio\n"
                     "track 2 session 2 control 4 start 15 mode1\n",
              "track 2: starts out of order, before the session's start"},
             {head + "session 1 leadout 20\nsession 2 leadout 40\n"
                     "track 1 session 1 control 0 start 0 audio\n",
              "every session needs a track"},
             {head + "session 1 leadout 404850\ntrack 1 session 1 control 0 start 0 audio\n",
              "session 1: its lead-out lies past LBA 404849 (89:59:74)"},
             {head + "catalog 12345\n" + good, "the catalog number has 13 digits"},
             {head + "session 1 leadout 20\n"
                     "track 1 session 1 control 0 start 0 audio isrc gbabc2400007\n",
              "an ISRC has 12 characters"},
             {"tunovex-disc-image 1\n" + good, "names no data file"},
         }) {
        // A fresh description per row keeps fields from an earlier parse from making a later row
        // look valid.
        DiscImageDescription description;
        const Status status = ParseDiscImageDescription(row.text, description);
        EXPECT_FALSE(status.ok()) << row.text;
        // Only a substring is required, so a row may pin just part of a longer message.
        EXPECT_NE(status.message().find(row.message), std::string::npos)
            << status.message() << "\nwanted: " << row.message;
    }
}

// A description whose data file has the wrong length, or whose CD-Text file is not whole packs,
// must make Load return null and explain why in the status.
TEST(DiscImageTest, ADataFileOfTheWrongSizeIsRefused) {
    TempDir folder;
    const std::string path = WriteImage(folder.path(), "disc", PlainAudioDisc());
    // 21 sectors of 2448 bytes give 51408 bytes, while the message wants 53856, which is 22 such
    // sectors.
    WriteFile(folder.File("disc.img"), std::string(21 * 2448, '\0'));
    Status status;
    EXPECT_EQ(DiscImage::Load(path, status), nullptr);
    EXPECT_NE(status.message().find("holds 51408 bytes where the layout needs 53856"),
              std::string::npos)
        << status.message();
    // 20 bytes is one full 18-byte pack plus 2 left over, so it cannot be split into packs.
    WriteFile(folder.File("disc.cdt"), std::string(20, '\0'));
    // The CD-Text file is named by appending a "cdtext" line to the description already on disk.
    WriteFile(path, ReadFile(path) + "cdtext disc.cdt\n");
    EXPECT_EQ(DiscImage::Load(path, status), nullptr);
    EXPECT_NE(status.message().find("not a whole number of 18-byte packs"), std::string::npos);
}

TEST(CdCrcTest, CheckValues) {
    const std::string digits = "123456789";
    // The nine ASCII digits are viewed as bytes without copying, since CdCrc16 takes a byte span.
    const std::span<const uint8_t> bytes(reinterpret_cast<const uint8_t*>(digits.data()), 9);
    EXPECT_EQ(CdCrc16(bytes), 0x31C3 ^ 0xFFFF);  // CRC-16/XMODEM of "123456789", inverted
}

// Each CD-Text pack is 18 bytes: a 4-byte header, 12 bytes of text or data, and a 2-byte CRC; the
// fixture holds 7 of them.
TEST(CdTextPacksTest, PacksOfTheFixture) {
    const Bytes packs = FixtureCdText();
    ASSERT_EQ(packs.size(), 7u * 18);
    // Returns the first 16 bytes of pack k, leaving the CRC out, so the expected values cover only
    // header and payload.
    const auto pack = [&packs](size_t k) {
        return Bytes(packs.begin() + static_cast<ptrdiff_t>(k * 18),
                     packs.begin() + static_cast<ptrdiff_t>(k * 18 + 16));
    };
    const auto text = [](std::string_view s) { return Bytes(s.begin(), s.end()); };
    const auto join = [](Bytes a, const Bytes& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    // Header bytes are pack type, track or entry number, sequence number and character position,
    // followed by 12 bytes of text.
    EXPECT_EQ(pack(0), join({0x80, 0, 0, 0}, text("FIXTURE DISC")));
    // The second title pack starts with the zero that ends the disc title: entry 0, position 12.
    EXPECT_EQ(pack(1),
              join({0x80, 0, 1, 12},
                   join({0}, join(text("ONE"), join({0}, join(text("TWO"), {0, 0, 0, 0}))))));
    EXPECT_EQ(pack(2), join({0x81, 0, 2, 0}, join(text("THE TESTERS"), {0})));
    // Track 1's performer equals the disc's: one tab.
    EXPECT_EQ(pack(3),
              join({0x81, 1, 3, 0}, join({'\t', 0}, join(text("SOLO"), {0, 0, 0, 0, 0, 0}))));
    // Type 0x8F packs hold binary fields, so they are compared whole as bytes rather than built
    // from text.
    EXPECT_EQ(pack(4), (Bytes{0x8F, 0, 4, 0, 0x00, 1, 3, 0, 2, 2, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(pack(5), (Bytes{0x8F, 1, 5, 0, 0, 0, 0, 0, 0, 0, 0, 3, 6, 0, 0, 0}));
    EXPECT_EQ(pack(6), (Bytes{0x8F, 2, 6, 0, 0, 0, 0, 0, 9, 0, 0, 0, 0, 0, 0, 0}));
    // Each pack must pass CdTextPackValid, and its CRC must sit in bytes 16 and 17 with the high
    // byte first.
    for (size_t k = 0; k < 7; ++k) {
        const std::span<const uint8_t, 18> whole(&packs[k * 18], 18);
        EXPECT_TRUE(CdTextPackValid(whole)) << k;
        const uint16_t crc = CdCrc16(whole.first(16));
        EXPECT_EQ(packs[k * 18 + 16], crc >> 8);
        EXPECT_EQ(packs[k * 18 + 17], crc & 0xFF);
    }
    Bytes broken = packs;
    // Flipping one bit of a CRC byte must be enough to make the pack invalid.
    broken[17] ^= 0x01;
    EXPECT_FALSE(CdTextPackValid(std::span<const uint8_t, 18>(broken.data(), 18)));
}

// GF(2^8) with x^8 + x^4 + x^3 + x^2 + 1, written out plainly for the check.
uint8_t GfMultiply(uint8_t a, uint8_t b) {
    // Multiplies without carries first: each set bit of b XORs a shifted copy of a into product,
    // which can reach bit 14.
    unsigned product = 0;
    for (int bit = 0; bit < 8; ++bit) {
        if ((b >> bit) & 1) {
            product ^= static_cast<unsigned>(a) << bit;
        }
    }
    // Reduces from the top bit down by XORing in the shifted polynomial 0x11D; for example 0x80
    // times 2 gives 0x100, bit 8 is set, and 0x100 ^ 0x11D leaves 0x1D.
    for (int bit = 15; bit >= 8; --bit) {
        if ((product >> bit) & 1) {
            product ^= 0x11Du << (bit - 8);
        }
    }
    return static_cast<uint8_t>(product);
}

// Both syndromes of a codeword c_0..c_{n-1}: sum c_i and sum c_i * alpha^(n-1-i).
bool SyndromesZero(const Bytes& word) {
    // plain is the XOR of all bytes; weighted gives byte i the weight alpha^(n-1-i) with alpha =
    // 2, so the last byte has weight 1.
    uint8_t plain = 0;
    uint8_t weighted = 0;
    for (size_t i = 0; i < word.size(); ++i) {
        uint8_t power = 1;
        // The power is rebuilt from 1 for every byte by repeated doubling, which costs n squared
        // multiplications but needs no table.
        for (size_t k = 0; k < word.size() - 1 - i; ++k) {
            power = GfMultiply(power, 2);
        }
        plain ^= word[i];
        weighted ^= GfMultiply(word[i], power);
    }
    return plain == 0 && weighted == 0;
}

TEST(DataSectorTest, Mode1SectorCarriesHeaderEdcAndEcc) {
    // The pattern i * 31 + 7, taken modulo 256, gives every user byte a value that depends on its
    // position, so bytes in the wrong place show up in the checks below.
    std::array<uint8_t, kUserDataSize> user{};
    for (size_t i = 0; i < user.size(); ++i) {
        user[i] = static_cast<uint8_t>(i * 31 + 7);
    }
    std::array<uint8_t, kRawSectorDataSize> sector{};
    // LBA 16 is frame 150 + 16 = 166 from the start, that is 00:02:16, which the header holds in
    // BCD before the mode byte 01.
    EncodeMode1Sector(16, user, sector);
    // Twelve sync bytes (00, ten FF, 00), then the BCD address 00 02 16 and the mode byte.
    EXPECT_EQ(Bytes(sector.begin(), sector.begin() + 16),
              (Bytes{0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0x00, 0x02,
                     0x16, 0x01}));
    // A CRC taken over the data and its own little-endian value leaves nothing.
    EXPECT_EQ(CdEdc(std::span<const uint8_t>(sector.data(), 2068)), 0u);
    // The eight bytes between the EDC and the ECC must stay zero.
    EXPECT_EQ(Bytes(sector.begin() + 2068, sector.begin() + 2076), Bytes(8, 0));
    // The parity vectors cover the sector from its header at offset 12 onward, that is, without
    // the sync bytes.
    const uint8_t* region = sector.data() + 12;
    for (size_t v = 0; v < 86; ++v) {  // P: 24 data bytes down a column, two parity bytes
        Bytes word;
        for (size_t i = 0; i < 26; ++i) {
            // (v / 2) * 2 + (v % 2) equals v, so vector v is column v: 26 bytes 86 apart, the last
            // two being P parity.
            word.push_back(region[(v / 2) * 2 + (v % 2) + 86 * i]);
        }
        EXPECT_TRUE(SyndromesZero(word)) << "P vector " << v;
    }
    for (size_t v = 0; v < 52; ++v) {  // Q: 43 bytes along a diagonal, then its parity
        Bytes word;
        for (size_t i = 0; i < 43; ++i) {
            // Diagonal v starts at (v / 2) * 86 + v % 2 and steps 88 bytes, wrapping at 2236 = 26
            // * 86; for v = 3 it starts at 87, then 175 and 263.
            word.push_back(region[((v / 2) * 86 + (v % 2) + 88 * i) % 2236]);
        }
        // The two Q parity bytes of diagonal v sit 52 bytes apart after the 2236-byte block
        // covered by the diagonals.
        word.push_back(region[2236 + v]);
        word.push_back(region[2236 + 52 + v]);
        EXPECT_TRUE(SyndromesZero(word)) << "Q vector " << v;
    }
}

// LBA = (minute * 60 + second) * 75 + frame - 150, and MSF times from 90:00:00 up stand for
// negative LBAs below -150.
TEST(MsfTest, ConversionsBothWays) {
    struct Row {
        int32_t lba;
        Msf msf;
    };
    // For example 3:00:00 is 180 * 75 - 150 = 13350; -151 is -1 + 450000 = 449999 frames, which is
    // 99:59:74; and -45150 gives 405000 frames, exactly 90:00:00.
    for (const Row& row : std::vector<Row>{{0, {0, 2, 0}},
                                           {-150, {0, 0, 0}},
                                           {13350, {3, 0, 0}},
                                           {-151, {99, 59, 74}},
                                           {-1000, {99, 48, 50}},
                                           {404849, {89, 59, 74}},
                                           {-45150, {90, 0, 0}}}) {
        const Msf msf = LbaToMsf(row.lba);
        EXPECT_EQ(msf.minute, row.msf.minute) << row.lba;
        EXPECT_EQ(msf.second, row.msf.second) << row.lba;
        EXPECT_EQ(msf.frame, row.msf.frame) << row.lba;
        EXPECT_EQ(MsfToLba(msf), row.lba);
    }
    EXPECT_EQ(MsfToLba({0, 2, 0}), 0);
    EXPECT_EQ(MsfToLba({3, 0, 0}), 13350);
    EXPECT_EQ(MsfToLba({90, 0, 0}), -45150);
    EXPECT_EQ(MsfToLba({99, 59, 74}), -151);
    // BCD puts each decimal digit in its own nibble, so 79 becomes 0x79 and 0x59 becomes 59.
    EXPECT_EQ(ToBcd(79), 0x79);
    EXPECT_EQ(FromBcd(0x59), 59);
}

// Every ".disc" description in the folder becomes a drive; those without an address fill adapter 0
// target by target in name order, and images that clash or fail to parse are reported on the error
// stream and skipped.
TEST(SimulatedManagerTest, EveryImageInTheFolderIsADrive) {
    TempDir folder;
    // Written out of order on purpose: "a-first" must still take target 0 and "b-second" target 1.
    WriteImage(folder.path(), "b-second", PlainAudioDisc());
    WriteImage(folder.path(), "a-first", TwoSessionDisc(), FixtureCdText());
    DiscImageDescription elsewhere = PlainAudioDisc();
    elsewhere.address = ScsiAddress{2, 4, 0};
    elsewhere.adapter = "AIC78XX";
    WriteImage(folder.path(), "c-scsi", elsewhere);
    DiscImageDescription clash = PlainAudioDisc();
    clash.address = ScsiAddress{2, 5, 0};
    WriteImage(folder.path(), "d-clash", clash);
    // A header with no data line is reported and skipped, and the other drives stay usable.
    WriteFile(folder.File("e-broken.disc"), "tunovex-disc-image 1\n");
    // Files without the ".disc" extension are not treated as images.
    WriteFile(folder.File("notes.txt"), "not an image");
    ManualClock clock;
    std::ostringstream errors;
    SimulatedScsiManager manager(folder.path(), clock, errors);
    EXPECT_EQ(manager.GetSupportInfo().status, RequestStatus::kCompleted);
    // Adapters 0 to 2 are counted even though only 0 and 2 hold drives.
    EXPECT_EQ(manager.GetSupportInfo().adapterCount, 3);
    const DeviceTypeReply first = manager.GetDeviceType({0, 0, 0});
    EXPECT_EQ(first.status, RequestStatus::kCompleted);
    EXPECT_EQ(first.devicePath, folder.File("a-first.disc"));
    EXPECT_EQ(manager.GetDeviceType({0, 1, 0}).devicePath, folder.File("b-second.disc"));
    EXPECT_EQ(manager.GetDeviceType({2, 4, 0}).devicePath, folder.File("c-scsi.disc"));
    // "d-clash" asked for adapter 2 without naming AIC78XX, so it is refused and 2:5:0 has no
    // device.
    EXPECT_EQ(manager.GetDeviceType({2, 5, 0}).status, RequestStatus::kNoDevice);
    EXPECT_EQ(std::string(manager.InquireAdapter(2).adapterId.data(), 7), "AIC78XX");
    EXPECT_EQ(std::string(manager.InquireAdapter(0).managerId.data(), 14), "SIMULATED SCSI");
    // Adapter 1 holds no drive, yet inquiring it still completes.
    EXPECT_EQ(manager.InquireAdapter(1).status, RequestStatus::kCompleted) << "an empty adapter";
    const std::string messages = errors.str();
    EXPECT_NE(messages.find("d-clash.disc: adapter 2 is 'AIC78XX', not 'ATAPI'"), std::string::npos)
        << messages;
    EXPECT_NE(messages.find("e-broken.disc: the description names no data file"), std::string::npos)
        << messages;
}

// An unreadable folder is not an empty manager: the support information fails with kInitFailed and
// the folder is named on the error stream.
TEST(SimulatedManagerTest, AMissingFolderFailsTheSupportInformation) {
    ManualClock clock;
    std::ostringstream errors;
    SimulatedScsiManager manager("/nonexistent/tunovex-discs", clock, errors);
    EXPECT_EQ(manager.GetSupportInfo().status, RequestStatus::kInitFailed);
    EXPECT_NE(errors.str().find("/nonexistent/tunovex-discs cannot be read"), std::string::npos);
}

// "sim:FOLDER" chooses the simulated manager over that folder; no value, an empty value or "sg"
// choose SgTransport; anything else gives null and a status naming the accepted forms.
TEST(ScsiTransportChoiceTest, TheVariableChoosesTheManager) {
    TempDir folder;
    WriteImage(folder.path(), "disc", PlainAudioDisc());
    ManualClock clock;
    std::ostringstream errors;
    Status status;
    std::unique_ptr<ScsiTransport> sim =
        MakeScsiTransport("sim:" + folder.path(), clock, errors, status);
    ASSERT_TRUE(status.ok());
    EXPECT_NE(dynamic_cast<SimulatedScsiManager*>(sim.get()), nullptr);
    EXPECT_EQ(sim->GetSupportInfo().adapterCount, 1);
    // The same status object is reused across calls, so each call must set it to ok on success.
    for (const std::optional<std::string>& sg :
         {std::optional<std::string>(), std::optional<std::string>(""),
          std::optional<std::string>("sg")}) {
        std::unique_ptr<ScsiTransport> linux = MakeScsiTransport(sg, clock, errors, status);
        EXPECT_TRUE(status.ok());
        EXPECT_NE(dynamic_cast<SgTransport*>(linux.get()), nullptr);
    }
    // "sim:" without a folder is refused, and "SG" shows that the match is case-sensitive.
    for (const char* wrong : {"sim:", "aspi", "SG"}) {
        EXPECT_EQ(MakeScsiTransport(std::string(wrong), clock, errors, status), nullptr);
        EXPECT_NE(status.message().find("'sim:FOLDER'"), std::string::npos) << wrong;
    }
}

}  // namespace
}  // namespace tunovex::test
