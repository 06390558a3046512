// tunovex-cli job: a folder of songs into a numbered library, run as a user runs it.
#include <gtest/gtest.h>

#include <filesystem>

#include "core/TagBlock.h"
#include "encode/Id3v2Tag.h"
#include "tests/play/DemoFolder.h"
#include "tests/support/RunProcess.h"
#include "tests/support/TempDir.h"

namespace tunovex::test {
namespace {

namespace fs = std::filesystem;

// A copy of tunovex-cli with a copy of key-qdx.bin in a program folder of its own.
class JobVerbTest : public ::testing::Test {
protected:
    // The key file is copied beside the program copy, since the tool looks for it there. copy_file
    // fails if its target already exists, so this runs once for each fresh fixture.
    void SetUp() override {
        fs::copy_file(BuiltProgram("tunovex-cli"), cli);
        fs::copy_file(BuiltProgram("key-qdx.bin"), program.File("key-qdx.bin"));
    }
    // Drives come from TUNOVEX_SCSI: simulated ones over the images of `discs` (none by default).
    ProcessResult Cli(std::vector<std::string> args, const std::string& discs = {}) {
        // "job" is prepended so each test passes only the verb's own arguments.
        args.insert(args.begin(), "job");
        // noDrives is an empty folder, so by default the simulator finds 0 drives, which the
        // refusal messages below count.
        return RunProcess(cli, args,
                          {{"TUNOVEX_SCSI", "sim:" + (discs.empty() ? noDrives.path() : discs)}});
    }
    // The demo songs' ".cdg" and ".mp3" files, without their song files and library files.
    void CopyDemoPairs() {
        // Only the .cdg and .mp3 of each demo song are copied, so the job must make the numbered
        // song files and library files itself.
        for (const std::string& base : DemoSongBases()) {
            for (const char* ending : {".cdg", ".mp3"}) {
                fs::copy_file(DemoFolder() + "/" + base + ending, source.File(base + ending));
            }
        }
    }

    TempDir program;
    TempDir source;
    TempDir target;
    TempDir noDrives;
    const std::string cli = program.File("tunovex-cli");
};

// Id3v2AudioStart gives the offset past the ID3v2 tag, so the returned text is the audio alone and
// tags do not affect the comparison.
std::string AudioOf(const std::string& song) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(song.data());
    return song.substr(Id3v2AudioStart({bytes, song.size()}));
}

TEST_F(JobVerbTest, DemoPairsBecomeTheDemoLibrary) {
    CopyDemoPairs();
    const ProcessResult result = Cli({source.path(), target.path()});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_NE(result.err.find("Status : Completed.\n"), std::string::npos) << result.err;
    for (size_t k = 0; k < DemoSongBases().size(); ++k) {
        const std::string name = DemoSongFile(k);
        SCOPED_TRACE(name);
        const std::string made = ReadFile(target.File(name));
        const std::string demo = ReadFile(DemoFolder() + "/" + name);
        const std::string graphics = ReadFile(DemoFolder() + "/" + DemoSongBases()[k] + ".qdx");
        const size_t at = made.find(graphics);
        ASSERT_NE(at, std::string::npos);
        // The graphics must start on a 512-byte boundary within the made song file.
        EXPECT_EQ(at % 512, 0u);
        // The strings are compared with == inside EXPECT_TRUE, so a mismatch does not print the
        // whole audio.
        EXPECT_TRUE(AudioOf(made) == AudioOf(demo));
        EXPECT_EQ(ReadTag(target.File(name)).title, ReadTag(DemoFolder() + "/" + name).title);
    }
    // Same songs, same numbers: the same library files, byte for byte.
    EXPECT_EQ(ReadFile(target.File("Juke.txt")), ReadFile(DemoFolder() + "/Juke.txt"));
    EXPECT_EQ(ReadFile(target.File("English.inx")), ReadFile(DemoFolder() + "/English.inx"));
    // The job must leave its temp folder under the program folder empty when it is done.
    EXPECT_TRUE(fs::is_empty(program.File("temp")));
}

TEST_F(JobVerbTest, QuestionsAreAnsweredFromTheOptions) {
    CopyDemoPairs();
    const std::string first = DemoSongBases()[0] + ".cdg";
    const std::string second = DemoSongBases()[1] + ".cdg";
    // Targets 00001 and 00002 already exist, so each selected song hits an overwrite question.
    fs::copy_file(DemoFolder() + "/00001-qdx.mp3", target.File("00001-qdx.mp3"));
    WriteFile(target.File("00002-qdx.mp3"), "old");

    // Without --overwrite the question has no answer: the job stops with it.
    ProcessResult result = Cli({source.path(), target.path(), "--", first, second});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_NE(result.err.find("tunovex-cli: (00001-qdx.mp3) already exists in TARGET folder. "
                              "\n\nDo you want overwrite ?\n"),
              std::string::npos)
        << result.err;
    EXPECT_NE(result.err.find("Status : Cancel by user.\n"), std::string::npos);
    // With the question unanswered the job cancels, and no Juke.txt is written.
    EXPECT_FALSE(fs::exists(target.File("Juke.txt")));

    // Answering no keeps both existing files, and --no-index suppresses English.inx. Since no song
    // was made, Juke.txt is absent as well.
    result =
        Cli({source.path(), target.path(), "--overwrite", "no", "--no-index", "--", first, second});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(ReadFile(target.File("00002-qdx.mp3")), "old");
    EXPECT_FALSE(fs::exists(target.File("English.inx")));
    EXPECT_FALSE(fs::exists(target.File("Juke.txt")));  // no song was made

    // With only the second song selected it becomes 00001, and "all" lets it replace the existing
    // file. Juke.txt then starts with that number.
    result = Cli({source.path(), target.path(), "--overwrite", "all", "--no-index", "--", second});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(ReadTag(target.File("00001-qdx.mp3")).title,
              ReadTag(DemoFolder() + "/00002-qdx.mp3").title);
    EXPECT_EQ(ReadFile(target.File("Juke.txt")).substr(0, 6), "00001#");
}

TEST_F(JobVerbTest, BadArgumentsAndSourcesAreRefused) {
    struct Case {
        std::vector<std::string> args;
        int exitCode;
        std::string message;
    };
    // Malformed options exit with 2 and a usage message. A bad folder, a missing source file or a
    // drive number with nothing behind it exits with 1. "drive:N" names a CD drive by its number.
    const Case cases[] = {
        {{source.path()}, 2, "usage: tunovex-cli job SOURCE TARGET"},
        {{source.path(), target.path(), "--bitrate", "100000"}, 2, "the bit rate is one of"},
        {{source.path(), target.path(), "--overwrite", "maybe"}, 2, "usage:"},
        {{source.path(), target.path(), "--", "missing.cdg"},
         1,
         "missing.cdg is not in the source folder"},
        {{source.path(), source.File("nowhere")}, 1, "is not a directory"},
        {{"drive:0", target.path()}, 1, "there is no CD drive 0 (0 found)"},
        {{source.path(), target.path(), "--drive", "1"}, 1, "there is no CD drive 1 (0 found)"},
        {{source.File("gone"), target.path()},
         1,
         "gone is neither a folder nor one of the 0 CD drives found"},
    };
    for (const Case& c : cases) {
        const ProcessResult result = Cli(c.args);
        EXPECT_EQ(result.exitCode, c.exitCode) << c.message;
        EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
    }
}

TEST_F(JobVerbTest, TitlesCanComeFromTheNames) {
    fs::copy_file(DemoFolder() + "/" + DemoSongBases()[0] + ".cdg", source.File("Night Song.cdg"));
    // The .mp3 holds 2000 bytes with no tag, so it has no title and the job refuses it until
    // --titles-from-names takes the title from the name "Night Song".
    WriteFile(source.File("Night Song.mp3"), std::string(2000, '\x55'));
    ProcessResult result = Cli({source.path(), target.path()});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_NE(result.err.find("Empty Title. -> ( Night Song.cdg )"), std::string::npos);
    result = Cli({source.path(), target.path(), "--titles-from-names"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(ReadTag(target.File("00001-qdx.mp3")).title, "Night Song");
}

TEST_F(JobVerbTest, ADiscBecomesLibrarySongs) {
    const std::vector<std::string> bases = {DemoSongBases()[0], DemoSongBases()[1]};
    for (const std::string& base : bases) {
        for (const char* ending : {".cdg", ".mp3"}) {
            fs::copy_file(DemoFolder() + "/" + base + ending, source.File(base + ending));
        }
    }
    TempDir discs;
    // make-disc-image writes an image named after the source folder with the ending ".disc"; the
    // simulator then serves it from `discs`.
    const ProcessResult made =
        RunProcess(BuiltProgram("make-disc-image"), {source.path(), discs.path()});
    ASSERT_EQ(made.exitCode, 0) << made.err;
    const std::string image = discs.File(fs::path(source.path()).filename().string() + ".disc");

    // The drive by its image, as a pane names it; the disc's CD-Text gives the titles.
    ProcessResult result = Cli({image, target.path()}, discs.path());
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_NE(result.err.find("Capture Completed."), std::string::npos) << result.err;
    for (size_t k = 0; k < bases.size(); ++k) {
        const std::string song = target.File(DemoSongFile(k));
        SCOPED_TRACE(song);
        const std::string graphics = ReadFile(DemoFolder() + "/" + bases[k] + ".qdx");
        EXPECT_NE(ReadFile(song).find(graphics), std::string::npos);
        EXPECT_EQ(ReadTag(song).title, ReadTag(source.File(bases[k] + ".mp3")).title);
    }
    EXPECT_NE(ReadFile(target.File("Juke.txt")).find("00002#"), std::string::npos);

    // By its number, one track: numbered after the songs ENGLISH.INX holds.
    result = Cli({"drive:0", target.path(), "--", "track02.cda"}, discs.path());
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(ReadTag(target.File("00003-qdx.mp3")).title,
              ReadTag(source.File(bases[1] + ".mp3")).title);
}

}  // namespace
}  // namespace tunovex::test
