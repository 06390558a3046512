/*
 * Tests the make-disc-image program against a small demo library of two songs, built once per
 * suite by make-demo-library in a shared temporary directory. One test reads the image back
 * through a SimulatedScsiManager with raw SCSI commands and compares the audio, subchannel, ISRC,
 * CD-Text and catalog against the songs' source files. Another loads the image file directly to
 * check that each command-line option lands in the description. A third checks exit codes and
 * messages for misuse.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "core/TagBlock.h"
#include "disc/CdTextPacks.h"
#include "disc/DiscImage.h"
#include "disc/SimulatedScsiManager.h"
#include "tests/disc/ManualClock.h"
#include "tests/support/RunProcess.h"
#include "tests/support/TempDir.h"

namespace tunovex::test {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

// Audio is read 26 sectors per command, so the last command of a track may ask for fewer.
constexpr size_t kSectorsPerRead = 26;

// One demo library for all tests here: making it encodes MP3s, which takes a moment.
class MakeDiscImageTest : public ::testing::Test {
protected:
    // Runs once for all tests in the suite; key-qdx.bin is copied next to the program, and the
    // suite stops here if the library cannot be made.
    static void SetUpTestSuite() {
        program_ = new TempDir;
        fs::copy_file(BuiltProgram("make-demo-library"), program_->File("make-demo-library"));
        fs::copy_file(BuiltProgram("key-qdx.bin"), program_->File("key-qdx.bin"));
        const ProcessResult made = RunProcess(program_->File("make-demo-library"),
                                              {program_->File("library"), "--songs", "2"});
        ASSERT_EQ(made.exitCode, 0) << made.err;
    }
    // program_ is a raw pointer owned by the suite and deleted here, after the last test.
    static void TearDownTestSuite() {
        delete program_;
        program_ = nullptr;
    }

    static std::string Library() { return program_->File("library"); }

    // The library and the output directory always come first, before any options the test gives.
    ProcessResult Make(std::vector<std::string> options = {}) {
        options.insert(options.begin(), {Library(), out.File("discs")});
        return RunProcess(BuiltProgram("make-disc-image"), options);
    }

    // Every command is a data-in transfer into `buffer`, and the whole ScsiResult is returned so
    // the caller can check the status and the byte count.
    ScsiResult Send(SimulatedScsiManager& manager, const Bytes& cdb, Bytes& buffer) {
        ScsiCommand command;
        command.cdb = cdb;
        command.buffer = buffer;
        command.direction = DataDirection::In;
        return manager.Execute(command);
    }

    static TempDir* program_;
    TempDir out;
};

TempDir* MakeDiscImageTest::program_ = nullptr;

// Places the LBA in four big-endian bytes and the count in three. For example, head {0xBE, 0x04},
// LBA 7, count 26 and tail {0x10, 0x04, 0} give 0xBE 0x04 0 0 0 7 0 0 26 0x10 0x04 0, twelve bytes
// in all.
Bytes BigEndianCdb(std::initializer_list<uint8_t> head, uint32_t lba, uint32_t count,
                   std::initializer_list<uint8_t> tail) {
    Bytes cdb(head);
    for (int shift = 24; shift >= 0; shift -= 8) {
        cdb.push_back(static_cast<uint8_t>(lba >> shift));
    }
    for (int shift = 16; shift >= 0; shift -= 8) {
        cdb.push_back(static_cast<uint8_t>(count >> shift));
    }
    cdb.insert(cdb.end(), tail);
    return cdb;
}

TEST_F(MakeDiscImageTest, TheDrivePlaysTheLibraryBack) {
    // Decoding the MP3s needs mpg123, so the test is skipped rather than failed when it is absent.
    if (!fs::exists("/usr/bin/mpg123")) {
        GTEST_SKIP() << "mpg123 is not installed (scripts/setup.sh installs it)";
    }
    const ProcessResult made = Make();
    ASSERT_EQ(made.exitCode, 0) << made.err;
    // On success the program prints only the path of the image it wrote.
    EXPECT_EQ(made.out, out.File("discs") + "/library.disc\n");
    EXPECT_EQ(made.err, "");

    ManualClock clock;
    std::ostringstream errors;
    SimulatedScsiManager manager(out.File("discs"), clock, errors);
    ASSERT_EQ(errors.str(), "");
    Bytes toc(804);
    // Allocation bytes 0x03 and 0x24 ask for 804 bytes, the size of the buffer.
    ASSERT_EQ(Send(manager, {0x43, 0, 0, 0, 0, 0, 0, 0x03, 0x24, 0}, toc).requestStatus, 1);
    ASSERT_EQ(toc[3], 2) << "two songs, two tracks";

    std::vector<std::string> cdgs;
    for (const auto& entry : fs::directory_iterator(Library())) {
        if (entry.path().extension() == ".cdg") {
            cdgs.push_back(entry.path().string());
        }
    }
    std::sort(cdgs.begin(), cdgs.end());
    ASSERT_EQ(cdgs.size(), 2u);
    std::vector<std::string> titles;
    for (size_t t = 0; t < 2; ++t) {
        // Each TOC entry is 8 bytes starting at offset 4, with its start address in the last four
        // bytes, so a track's end is the start in the following entry: for t = 0 that is bytes 8
        // to 11 and 16 to 19.
        const auto start = static_cast<uint32_t>(toc[8 + 8 * t] << 24 | toc[9 + 8 * t] << 16 |
                                                 toc[10 + 8 * t] << 8 | toc[11 + 8 * t]);
        const auto end = static_cast<uint32_t>(toc[16 + 8 * t] << 24 | toc[17 + 8 * t] << 16 |
                                               toc[18 + 8 * t] << 8 | toc[19 + 8 * t]);
        std::string audio;
        std::string subcode;
        Bytes buffer(kSectorsPerRead * 2448);
        for (uint32_t lba = start; lba < end; lba += kSectorsPerRead) {
            const uint32_t count = std::min<uint32_t>(kSectorsPerRead, end - lba);
            const ScsiResult read =
                Send(manager, BigEndianCdb({0xBE, 0x04}, lba, count, {0x10, 0x04, 0}), buffer);
            ASSERT_EQ(read.requestStatus, 1) << lba;
            ASSERT_EQ(read.transferred, count * 2448u);
            // Each 2448-byte sector is split into 2352 bytes of audio and the 96 subchannel bytes
            // after them.
            for (uint32_t s = 0; s < count; ++s) {
                audio.append(reinterpret_cast<const char*>(&buffer[s * 2448]), 2352);
                subcode.append(reinterpret_cast<const char*>(&buffer[s * 2448 + 2352]), 96);
            }
        }
        const std::string mp3 = cdgs[t].substr(0, cdgs[t].size() - 4) + ".mp3";
        const ProcessResult decoded = RunProcess("/usr/bin/mpg123", {"-q", "-s", mp3});
        ASSERT_EQ(decoded.exitCode, 0) << decoded.err;
        const std::string graphics = ReadFile(cdgs[t]);
        // Both lengths are rounded up to whole sectors and the track must be the longer of the
        // two. For example, 5000 bytes of audio need 3 sectors, and if 400 bytes of graphics need
        // only 5, the track must be 5 sectors.
        const size_t sectors =
            std::max((decoded.out.size() + 2351) / 2352, (graphics.size() + 95) / 96);
        EXPECT_EQ(end - start, sectors) << "the longer of audio and graphics";
        ASSERT_GE(audio.size(), decoded.out.size());
        EXPECT_TRUE(audio.substr(0, decoded.out.size()) == decoded.out) << "track " << t + 1;
        // Whatever follows the decoded audio or the graphics in the last sector must be zero
        // padding.
        EXPECT_EQ(audio.find_first_not_of('\0', decoded.out.size()), std::string::npos);
        ASSERT_GE(subcode.size(), graphics.size());
        EXPECT_TRUE(subcode.substr(0, graphics.size()) == graphics) << "track " << t + 1;
        EXPECT_EQ(subcode.find_first_not_of('\0', graphics.size()), std::string::npos);
        titles.push_back(ReadTag(mp3).title);

        Bytes isrc(48);
        // Byte 6 selects track t + 1. The reply must have 0x80 at byte 8, then twelve ISRC
        // characters ending in the track number.
        Send(manager, {0x42, 0, 0x40, 3, 0, 0, static_cast<uint8_t>(t + 1), 0, 48, 0}, isrc);
        EXPECT_EQ(isrc[8], 0x80);
        EXPECT_EQ(std::string(isrc.begin() + 9, isrc.begin() + 21),
                  "ZZTNX240000" + std::to_string(t + 1));
    }

    Bytes text(4594);
    // The allocation of 0x11F2 is 4594, matching the buffer size.
    ASSERT_EQ(Send(manager, {0x43, 0x02, 0x05, 0, 0, 0, 0, 0x11, 0xF2, 0}, text).requestStatus, 1);
    // The first two bytes count everything after themselves, including two more header bytes, so
    // subtracting 2 leaves the pack bytes that begin at offset 4.
    const size_t length = static_cast<size_t>(text[0] << 8 | text[1]) - 2;
    ASSERT_EQ(length % 18, 0u);
    std::string titleText;
    for (size_t at = 4; at < 4 + length; at += 18) {
        EXPECT_TRUE(CdTextPackValid(std::span<const uint8_t, 18>(&text[at], 18)));
        // Packs of type 0x80 carry 12 text bytes from offset 4. Joined, they give the album name
        // and the two titles, each ending in a NUL, and only that prefix is compared.
        if (text[at] == 0x80) {
            titleText.append(reinterpret_cast<const char*>(&text[at + 4]), 12);
        }
    }
    const std::string expected =
        std::string("Tunovex Demo Songs") + '\0' + titles[0] + '\0' + titles[1] + '\0';
    EXPECT_EQ(titleText.substr(0, expected.size()), expected);
    Bytes catalog(48);
    // The catalog reply has its 13 digits starting at byte 9.
    Send(manager, {0x42, 0, 0x40, 2, 0, 0, 0, 0, 48, 0}, catalog);
    EXPECT_EQ(std::string(catalog.begin() + 9, catalog.begin() + 22), "1234567890128");
}

TEST_F(MakeDiscImageTest, OptionsShapeTheDriveAndTheDisc) {
    const ProcessResult made = Make(
        {"--vendor",     "OLDSCSI",          "--product",        "CDROM 4X", "--revision",
         "0.9",          "--adapter",        "AIC78XX",          "--scsi2",  "--second-session",
         "--data-first", "--bcd-full-toc",   "--bad-cdtext-crc", "--fault",  "busy=2",
         "--fault",      "medium-error=400", "--quirk",          "binary-q", "--quirk",
         "vendor-read"});
    ASSERT_EQ(made.exitCode, 0) << made.err;
    Status status;
    const std::unique_ptr<DiscImage> image =
        DiscImage::Load(out.File("discs/library.disc"), status);
    ASSERT_TRUE(image) << status.message();
    const DiscImageDescription& d = image->description();
    EXPECT_EQ(d.vendor, "OLDSCSI");
    EXPECT_EQ(d.product, "CDROM 4X");
    EXPECT_EQ(d.revision, "0.9");
    EXPECT_EQ(d.adapter, "AIC78XX");
    EXPECT_EQ(d.commandSet, CommandSet::Scsi2);
    EXPECT_TRUE(d.bcdFullToc);
    EXPECT_EQ(d.faults.busyCount, 2);
    EXPECT_EQ(d.faults.mediumErrorLba, 400u);
    EXPECT_EQ(d.quirks.formattedQ, FormattedQLayout::Binary);
    EXPECT_TRUE(d.quirks.vendorRead);
    ASSERT_EQ(d.sessions.size(), 2u);
    ASSERT_EQ(d.tracks.size(), 4u);
    EXPECT_EQ(d.tracks[0].mode, TrackMode::Mode1);
    EXPECT_EQ(d.tracks[0].control, 4);
    EXPECT_EQ(d.tracks[1].mode, TrackMode::Audio);
    EXPECT_EQ(d.tracks[3].session, 2);
    // The second session's track begins 11400 sectors after the first session's lead-out.
    EXPECT_EQ(d.tracks[3].start, d.sessions[0].leadOut + 11400);
    std::array<uint8_t, kImageSectorSize> sector{};
    ASSERT_TRUE(image->ReadSector(0, sector));
    // The data track comes first, so sector 0 holds its text at bytes 16 to 33 and the mode byte 1
    // at byte 15.
    EXPECT_EQ(std::string(sector.begin() + 16, sector.begin() + 34), "TUNOVEX DATA TRACK");
    EXPECT_EQ(sector[15], 1);
    int bad = 0;
    const std::vector<uint8_t>& packs = image->cdTextPacks();
    for (size_t at = 0; at < packs.size(); at += 18) {
        bad += CdTextPackValid(std::span<const uint8_t, 18>(&packs[at], 18)) ? 0 : 1;
    }
    // --bad-cdtext-crc spoils exactly one pack; all the others still pass the CRC check.
    EXPECT_EQ(bad, 1);

    // The second run writes to the same path, and without --scsi2 or --adapter it falls back to
    // MMC on ATAPI.
    ASSERT_EQ(Make({"--no-cdtext"}).exitCode, 0);
    const std::unique_ptr<DiscImage> plain =
        DiscImage::Load(out.File("discs/library.disc"), status);
    ASSERT_TRUE(plain) << status.message();
    EXPECT_TRUE(plain->cdTextPacks().empty());
    EXPECT_EQ(plain->description().commandSet, CommandSet::Mmc);
    EXPECT_EQ(plain->description().adapter, "ATAPI");
}

TEST_F(MakeDiscImageTest, WrongUseIsExplained) {
    const ProcessResult unknown = Make({"--colour"});
    // Errors in usage exit with 2: unknown options, unknown fault or quirk names, and an option
    // such as --vendor with no value.
    EXPECT_EQ(unknown.exitCode, 2);
    EXPECT_NE(unknown.err.find("usage: make-disc-image LIBRARY OUTDIR"), std::string::npos);
    const ProcessResult fault = Make({"--fault", "melt"});
    EXPECT_EQ(fault.exitCode, 2);
    EXPECT_NE(fault.err.find("Unknown fault rule 'melt'"), std::string::npos);
    const ProcessResult quirk = Make({"--quirk", "wobble"});
    EXPECT_EQ(quirk.exitCode, 2);
    EXPECT_NE(quirk.err.find("Unknown drive quirk 'wobble'"), std::string::npos);
    EXPECT_EQ(Make({"--vendor"}).exitCode, 2);
    const ProcessResult empty =
        RunProcess(BuiltProgram("make-disc-image"), {out.path(), out.File("discs")});
    EXPECT_EQ(empty.exitCode, 1);
    EXPECT_NE(empty.err.find("No songs (NAME.cdg with NAME.mp3) in " + out.path()),
              std::string::npos);
    EXPECT_FALSE(fs::exists(out.File("discs")));
}

}  // namespace
}  // namespace tunovex::test
