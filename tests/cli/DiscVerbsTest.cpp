/*
 * Runs a private copy of tunovex-cli as a child process against simulated drives, and checks the
 * drives, toc and read-sectors verbs from end to end. SetUp copies the built program into its own
 * folder. Cli then sets TUNOVEX_SCSI to "sim:" plus the discs folder, unless a test passes another
 * setting, and points TUNOVEX_DATA_DIR and XDG_CONFIG_HOME at the data folder so logs and settings
 * stay inside the test. Each test writes disc images with Image first, then runs verbs and
 * compares exit code, standard output and standard error. The tests read exit code 1 as a drive or
 * library failure and 2 as a usage error.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/disc/DiscFixture.h"
#include "tests/support/RunProcess.h"
#include "tests/support/TempDir.h"

namespace tunovex::test {
namespace {

namespace fs = std::filesystem;

// tunovex-cli copied into a program folder of its own (where it looks for DEVICES.DEF and,
// with TUNOVEX_DATA_DIR, writes ASPI.LOG), its drives the images in `discs`.
class DiscVerbsTest : public ::testing::Test {
protected:
    // Cli runs the copy named by `cli`, not the built program, so nothing may run before this copy
    // exists.
    void SetUp() override { fs::copy_file(BuiltProgram("tunovex-cli"), cli); }

    // An empty setting selects the simulated drives over the images in `discs`. Any other value is
    // passed through unchanged, which lets a test point at an empty folder or at a value that is
    // not a simulator setting at all.
    ProcessResult Cli(const std::vector<std::string>& args,
                      const std::string& setting = std::string()) {
        return RunProcess(cli, args,
                          {{"TUNOVEX_SCSI", setting.empty() ? "sim:" + discs.path() : setting},
                           {"TUNOVEX_DATA_DIR", data.path()},
                           {"XDG_CONFIG_HOME", data.path()}});
    }
    // Writes the image into `discs` and returns its path, which the drives listing prints as the
    // last field of each row.
    std::string Image(const std::string& name, DiscImageDescription disc,
                      const std::vector<uint8_t>& cdText = {}) {
        return WriteImage(discs.path(), name, std::move(disc), cdText);
    }

    TempDir program;
    TempDir discs;
    TempDir data;
    TempDir work;
    // Must stay declared after `program`, because members are initialized in declaration order and
    // this reads `program`.
    const std::string cli = program.File("tunovex-cli");
};

// Two drives: a SCSI-2 drive with an explicit address and no DEVICES.DEF entry, and an MMC drive
// whose product has an entry.
TEST_F(DiscVerbsTest, DrivesListsEveryDriveWithItsClass) {
    DiscImageDescription scsi = PlainAudioDisc();
    scsi.adapter = "AIC78XX";
    scsi.commandSet = CommandSet::Scsi2;
    scsi.address = ScsiAddress{1, 3, 0};
    scsi.vendor = "OLDVEND";
    scsi.product = "SCSI READER";
    const std::string scsiPath = Image("b-scsi", scsi);
    DiscImageDescription mmc = TwoSessionDisc();
    mmc.product = "Fixed Q";
    const std::string mmcPath = Image("a-mmc", mmc);
    // The entry is in capitals while the product is "Fixed Q", yet the listing still gives that
    // drive class 0101, so the lookup ignores case.
    WriteFile(program.File("DEVICES.DEF"), "\"FIXED Q\" 0101\n");

    // --trace makes the tool log its commands to ASPI.LOG in the data folder, which is checked
    // below.
    const ProcessResult listed = Cli({"drives", "--trace"});
    ASSERT_EQ(listed.exitCode, 0) << listed.err;
    // Each row holds the address, the class number and name, a column that reads 5 for both
    // drives, vendor, product and revision, and the image path. The SCSI drive without an entry
    // falls back to 0001 GenericScsiDrive.
    EXPECT_EQ(listed.out, "0:0:0\t0101 MmcBinaryQDrive\t5\tTESTVEND Fixed Q 2.5\t" + mmcPath +
                              "\n1:3:0\t0001 GenericScsiDrive\t5\tOLDVEND SCSI READER 1.00\t" +
                              scsiPath + "\n");
    // The log opens with the INQUIRY sent to the first drive listed.
    EXPECT_EQ(ReadFile(data.File("ASPI.LOG"))
                  .starts_with("0:0:0 - INQUIRY\n  CDB Contents: 12h 00h 00h 00h 24h 00h \n"),
              true);

    // An empty folder gives no drives, which is not an error: the exit code is 0, nothing goes to
    // standard output, and a note goes to standard error.
    const ProcessResult none = Cli({"drives"}, "sim:" + work.path());
    EXPECT_EQ(none.exitCode, 0);
    EXPECT_EQ(none.out, "");
    EXPECT_EQ(none.err, "tunovex-cli: no drives found\n");
    // An unknown option is a usage error.
    EXPECT_EQ(Cli({"drives", "--all"}).exitCode, 2);
}

TEST_F(DiscVerbsTest, TocShowsTracksCodesAndCdText) {
    Image("disc", TwoSessionDisc(), FixtureCdText());
    const ProcessResult toc = Cli({"toc", "--modes", "--codes", "--cdtext"});
    ASSERT_EQ(toc.exitCode, 0) << toc.err;
    // Each length is the next start minus this start, and the last track's length is the lead-out
    // minus its start: 11430 - 11427 = 3. The pack count is the CD-Text byte count divided by 18,
    // the size of one pack.
    EXPECT_EQ(toc.out,
              "first track:\t1\nlast track:\t4\ntracks:\t4\nsessions:\t2\nlead-out:\t11430\n"
              "disc id:\t10009804\ncatalog:\t0123456789012\n"
              "track\tstart\tlength\tkind\tdata\tcopy\tfour-channel\tpre-emphasis\tisrc\n"
              "1\t0\t10\taudio\t0\t0\t0\t0\tGBABC2400007\n"
              "2\t10\t12\taudio\t0\t1\t0\t0\t-\n"
              "3\t22\t11405\tmode1\t1\t0\t0\t0\t-\n"
              "4\t11427\t3\tmode1\t1\t0\t0\t0\t-\n"
              "cd-text:\t" +
                  std::to_string(FixtureCdText().size() / 18) +
                  " packs, character set 0, tracks 1 to 3\n"
                  "cd-text\t0\ttitle\tFIXTURE DISC\n"
                  "cd-text\t0\tperformer\tTHE TESTERS\n"
                  "cd-text\t1\ttitle\tONE\n"
                  "cd-text\t1\tperformer\tTHE TESTERS\n"
                  "cd-text\t2\ttitle\tTWO\n"
                  "cd-text\t2\tperformer\tSOLO\n");

    // Without --modes the data track's kind reads "data" instead of "mode1". Without --codes the
    // catalog shows "-", and without --cdtext no CD-Text lines appear.
    const ProcessResult plain = Cli({"toc"});
    ASSERT_EQ(plain.exitCode, 0) << plain.err;
    EXPECT_NE(plain.out.find("3\t22\t11405\tdata\t1\t0\t0\t0\t-\n"), std::string::npos);
    EXPECT_NE(plain.out.find("catalog:\t-\n"), std::string::npos);
    EXPECT_EQ(plain.out.find("cd-text"), std::string::npos);

    // The only drive is 0, so drive 1 is a failure (1). A missing option value or an unknown
    // option is a usage error (2).
    EXPECT_EQ(Cli({"toc", "--drive", "1"}).exitCode, 1);
    EXPECT_EQ(Cli({"toc", "--drive"}).exitCode, 2);
    EXPECT_EQ(Cli({"toc", "--sideways"}).exitCode, 2);
}

TEST_F(DiscVerbsTest, ReadSectorsWritesWhatTheDriveReads) {
    const DiscImageDescription disc = TwoSessionDisc();
    Image("disc", disc);
    // These are the raw sector size and that size plus 16 and plus 96 bytes of subchannel data.
    for (const uint32_t size : {2352u, 2368u, 2448u}) {
        const std::string out = work.File("sectors-" + std::to_string(size));
        // Track 3, a data track, starts at sector 22. Sectors 2 to 31 therefore cross into it, the
        // read fails, and no output file may be left behind.
        const ProcessResult read = Cli({"read-sectors", "2", "30", std::to_string(size), out});
        EXPECT_EQ(read.exitCode, 1) << "30 sectors from 2 run into the data track";
        EXPECT_FALSE(fs::exists(out));
        // Sectors 1 to 20 all lie in the audio tracks, which cover sectors 0 to 21.
        ASSERT_EQ(Cli({"read-sectors", "1", "20", std::to_string(size), out}).exitCode, 0);
        const std::string bytes = ReadFile(out);
        ASSERT_EQ(bytes.size(), 20u * size);
        // Only the first 2352 bytes of each sector are compared with the image, so the subchannel
        // bytes of the larger sizes go unchecked.
        for (int32_t k = 0; k < 20; ++k) {
            const std::vector<uint8_t> image = ImageSector(disc, 1 + k);
            EXPECT_EQ(bytes.compare(static_cast<size_t>(k) * size, 2352,
                                    std::string(image.begin(), image.begin() + 2352)),
                      0)
                << k;
        }
    }
    // 2400 is not one of the accepted sector sizes, so it is a usage error. The next call leaves
    // out the output path, which is also a usage error.
    EXPECT_EQ(Cli({"read-sectors", "0", "1", "2400", work.File("x")}).exitCode, 2);
    EXPECT_EQ(Cli({"read-sectors", "0", "1", "2352"}).exitCode, 2);
}

TEST_F(DiscVerbsTest, FaultsEndWithTheLibrarysMessage) {
    struct Row {
        const char* fault;
        std::vector<std::string> args;
        int exitCode;
        std::string err;
    };
    const std::string out = work.File("out.bin");
    // Rows with exit code 0 are faults the tool recovers from silently, with an empty standard
    // error. Failures print the library's message, which starts with a blank line. Note the two
    // no-subcode rows: reading with 2448 fails with an illegal request, while 2368 still succeeds.
    const Row rows[] = {
        {"no-disc",
         {"toc"},
         1,
         "\nError: 'LOAD DISC' command failed on device 0:0:0\n"
         "Device contains no disc or is not ready (04h 00h 02h 02h 3Ah 00h)\n"},
        {"becoming-ready=2", {"toc"}, 0, ""},
        {"busy=3", {"toc"}, 0, ""},
        {"unit-attention", {"toc"}, 0, ""},
        {"check=0E/00/00", {"read-sectors", "0", "2", "2352", out}, 0, ""},
        {"medium-error=5",
         {"read-sectors", "0", "10", "2448", out},
         1,
         "\nError: Unable to read DATA sectors 0 to 9 on device 0:0:0\n"
         "Read/Write error or bad medium detected (04h 00h 02h 03h 11h 00h)\n"},
        {"no-subcode",
         {"read-sectors", "3", "1", "2448", out},
         1,
         "\nError: Unable to read DATA sectors 3 to 3 on device 0:0:0\n"
         "Illegal command request (04h 00h 02h 05h 24h 00h)\n"},
        {"no-subcode", {"read-sectors", "3", "1", "2368", out}, 0, ""},
        {"adapter-status=11",
         {"toc"},
         1,
         "\nError: 'LOAD DISC' command failed on device 0:0:0\nDevice selection timed out\n"},
        {"adapter-status=12", {"read-sectors", "0", "2", "2352", out}, 0, ""},
    };
    // Each row rebuilds the discs folder so exactly one image, carrying only that row's fault, is
    // present. It also removes the output file so its existence reflects this run alone.
    for (const Row& row : rows) {
        fs::remove_all(discs.path());
        fs::create_directory(discs.path());
        fs::remove(out);
        DiscImageDescription disc = PlainAudioDisc();
        ASSERT_TRUE(AddFaultRule(row.fault, disc.faults).ok());
        Image("disc", disc);
        const ProcessResult result = Cli(row.args);
        EXPECT_EQ(result.exitCode, row.exitCode) << row.fault << '\n' << result.err;
        EXPECT_EQ(result.err, row.err) << row.fault;
        // An output file exists exactly when a read-sectors run succeeded, so a failed read leaves
        // none.
        EXPECT_EQ(fs::exists(out), row.args[0] == "read-sectors" && row.exitCode == 0) << row.fault;
    }
    // "nonsense" is not a "sim:" setting, so the tool cannot start its drive manager and reports
    // that with exit code 1.
    const ProcessResult noManager = Cli({"drives"}, "nonsense");
    EXPECT_EQ(noManager.exitCode, 1);
    EXPECT_TRUE(noManager.err.ends_with(
        "\nError: Unable to initialize the ASPI manager\nASPI manager was not found on system\n"))
        << noManager.err;
}

}  // namespace
}  // namespace tunovex::test
