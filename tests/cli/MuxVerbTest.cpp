/*
 * Tests the mux verb, which writes an MP3 together with a graphics file into a song file in a
 * library folder. SetUp copies the program and key-qdx.bin into their own folder, writes a tone
 * wave, encodes it to track07.mp3 with the program's own encode verb, tags it, and creates the lib
 * folder. The tests check the path printed on standard output, the 512-byte placement of the
 * graphics and the audio, the log line in ZokaLog.txt, the error messages, and, when mpg123 and
 * id3v2 are installed, decoding and the order of ID3v2 frames.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "core/TagBlock.h"
#include "tests/support/RunProcess.h"
#include "tests/support/TempDir.h"
#include "tests/support/WaveFixture.h"

namespace tunovex {
namespace {

using test::ProcessResult;
using test::ReadFile;
using test::TempDir;
using test::WriteFile;

namespace fs = std::filesystem;

// Runs a copy of tunovex-cli that sits with a copy of key-qdx.bin in a program folder of its
// own, so it finds its key file the way an installed program does and logs there.
class MuxVerbTest : public ::testing::Test {
protected:
    void SetUp() override {
        fs::copy_file(test::BuiltProgram("tunovex-cli"), cli);
        fs::copy_file(test::BuiltProgram("key-qdx.bin"), program.File("key-qdx.bin"));
        // The length is chosen so the decoded audio checked later exceeds 2 * 44100 * 4 bytes.
        test::WriteToneWave(work.File("tone.wav"), 2 * 44100);
        const ProcessResult encoded = Cli({"encode", work.File("tone.wav"), mp3});
        ASSERT_EQ(encoded.exitCode, 0) << encoded.err;
        ASSERT_TRUE(WriteTag(mp3, "Tone Song", "Sine Singer").ok());
        fs::create_directory(target.path() + "/lib");
    }

    // Unlike the other verbs' fixtures, no environment variables are set for the child.
    ProcessResult Cli(const std::vector<std::string>& args) { return test::RunProcess(cli, args); }

    TempDir program;
    TempDir work;
    TempDir target;
    const std::string cli = program.File("tunovex-cli");
    const std::string mp3 = work.File("track07.mp3");
    const std::string library = target.File("lib");
};

// Only checks that the path exists, not that it can run.
bool Installed(const std::string& tool) {
    return fs::exists(tool);
}

TEST_F(MuxVerbTest, WritesTheSongFileByIndexWithGivenGraphics) {
    WriteFile(work.File("art.qdx"), std::string(1000, 'Q'));
    const ProcessResult result =
        Cli({"mux", mp3, library, "--graphics", work.File("art.qdx"), "--index", "12"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const std::string song = library + "/00012-qdx.mp3";
    EXPECT_EQ(result.out, song + "\n");
    EXPECT_EQ(result.err, "");

    const std::string file = ReadFile(song);
    const std::string source = ReadFile(mp3);
    ASSERT_GT(file.size(), source.size());
    // The source MP3 appears unchanged at the end of the song file, so everything before it is
    // header, and the audio starts on a 512-byte boundary.
    const size_t audioStart = file.size() - source.size();
    EXPECT_EQ(audioStart % 512, 0u);
    EXPECT_EQ(file.substr(audioStart), source);
    // The text "(KeyGenerator)" must appear in the file, showing the key file's content was
    // written into it.
    EXPECT_NE(file.find("(KeyGenerator)"), std::string::npos);
    const size_t graphics = file.find(std::string(1000, 'Q'));
    ASSERT_NE(graphics, std::string::npos);
    EXPECT_EQ(graphics % 512, 0u);
    // The first 22 characters of the log line are skipped. The rest gives the index in brackets,
    // the source without its ending, the song file, and the title and singer from the tag, ending
    // in CRLF.
    EXPECT_EQ(ReadFile(program.File("ZokaLog.txt")).substr(22),
              "(1)" + work.path() + "/track07 -> " + song + " (Tone Song : Sine Singer)\r\n");
}

TEST_F(MuxVerbTest, WithoutOptionsTakesTheGraphicsBesideTheMp3AndTheBaseName) {
    WriteFile(work.File("track07.qdx"), "graphics");
    const ProcessResult result = Cli({"mux", mp3, library});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    // Without --index the name is the MP3's base name plus "-qdx.mp3", and the graphics file's
    // name is stored inside the song.
    EXPECT_EQ(result.out, library + "/track07-qdx.mp3\n");
    EXPECT_NE(ReadFile(library + "/track07-qdx.mp3").find("file_name:track07.qdx"),
              std::string::npos);

    // Without any graphics file the song file still plays; the tool says what is missing.
    fs::remove(work.File("track07.qdx"));
    // With no graphics beside the MP3 the mux still succeeds and warns on standard error.
    const ProcessResult bare = Cli({"mux", mp3, library, "--index", "3"});
    ASSERT_EQ(bare.exitCode, 0) << bare.err;
    EXPECT_NE(bare.err.find("no graphics"), std::string::npos);
}

TEST_F(MuxVerbTest, ReportsWhatItCannotDo) {
    const struct {
        std::vector<std::string> args;
        int exitCode;
        const char* message;
    } cases[] = {
        {{"mux", work.File("absent.mp3"), library}, 1, "(absent.mp3) MP3 file not found."},
        {{"mux", mp3, library, "--graphics", work.File("absent.qdx")}, 1, "absent.qdx"},
        {{"mux", mp3, target.File("absent")}, 1, "File Create Error !\n\nNo such file"},
        {{"mux", mp3, library, "--key", program.File("absent.bin")},
         0,
         "Key-Generator file not found !"},
        {{"mux", mp3, library, "--index", "50000"}, 2, "usage"},
        {{"mux", mp3, library, "--index"}, 2, "usage"},
        {{"mux", mp3}, 2, "usage"},
    };
    for (const auto& c : cases) {
        const ProcessResult result = Cli(c.args);
        EXPECT_EQ(result.exitCode, c.exitCode) << c.args.back() << result.err;
        EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
    }
    // A failed mux into a missing folder must not create that folder.
    EXPECT_FALSE(fs::exists(target.File("absent")));
}

// Independent tools: an MP3 decoder plays the song file exactly as the source, and an ID3v2
// reader lists the frames in the order written.
TEST_F(MuxVerbTest, PlaysInAnMp3DecoderAndItsFramesReadInOrder) {
    if (!Installed("/usr/bin/mpg123") || !Installed("/usr/bin/id3v2")) {
        GTEST_SKIP() << "mpg123 and id3v2 are not installed (scripts/setup.sh installs them)";
    }
    WriteFile(work.File("track07.qdx"), std::string(5000, 'g'));
    // Graphics of 5000 bytes beside the MP3 are picked up without --graphics.
    ASSERT_EQ(Cli({"mux", mp3, library, "--index", "9"}).exitCode, 0);
    const std::string song = library + "/00009-qdx.mp3";

    const ProcessResult decoded =
        test::RunProcess("/usr/bin/mpg123", {"-q", "-w", work.File("song.wav"), song});
    ASSERT_EQ(decoded.exitCode, 0) << decoded.err;
    ASSERT_EQ(
        test::RunProcess("/usr/bin/mpg123", {"-q", "-w", work.File("source.wav"), mp3}).exitCode,
        0);
    const std::string audio = ReadFile(work.File("song.wav"));
    EXPECT_GT(audio.size(), 2u * 44100 * 4);
    // Decoding the song file must give exactly the same samples as decoding the source MP3.
    EXPECT_EQ(audio, ReadFile(work.File("source.wav")));

    const ProcessResult listed = test::RunProcess("/usr/bin/id3v2", {"-l", song});
    ASSERT_EQ(listed.exitCode, 0) << listed.err;
    std::vector<std::string> ids;
    std::istringstream lines(listed.out);
    for (std::string line; std::getline(lines, line);) {
        // Frame lines from id3v2 -l start with a four-character id followed by " (". Only those
        // lines are collected, in order.
        if (line.size() > 5 && line[4] == ' ' && line[5] == '(') {
            ids.push_back(line.substr(0, 4));
        }
    }
    // The order is checked, including the two PRIV frames at the end.
    EXPECT_EQ(ids,
              (std::vector<std::string>{"TENC", "WXXX", "TCOP", "TOPE", "TCOM", "TCON", "TYER",
                                        "TALB", "TPE1", "TRCK", "COMM", "TIT2", "PRIV", "PRIV"}));
    EXPECT_NE(listed.out.find("TIT2 (Title/songname/content description): Tone Song"),
              std::string::npos);
    // TRCK reads 7, matching the 07 in the source name track07.mp3.
    EXPECT_NE(listed.out.find("TRCK (Track number/Position in set): 7"), std::string::npos);
}

}  // namespace
}  // namespace tunovex
