/*
 * Runs the built tunovex-cli program as a separate process and checks its output, error text and
 * exit codes for the kind, tag, settings and encode verbs and for usage errors. Tests that touch
 * settings point XDG_CONFIG_HOME at a temporary folder, so the store they read and write is their
 * own.
 */
#include <gtest/gtest.h>

#include "core/TagBlock.h"
#include "tests/support/RunProcess.h"
#include "tests/support/TempDir.h"
#include "tests/support/WaveFixture.h"

namespace tunovex {
namespace {

using test::ProcessResult;

ProcessResult Cli(const std::vector<std::string>& args,
                  const std::vector<std::pair<std::string, std::string>>& environment = {}) {
    return test::RunProcess(test::BuiltProgram("tunovex-cli"), args, environment);
}

TEST(CliFoundation, KindPrintsOneWord) {
    // File names and the single word plus newline that kind prints for each.
    const std::pair<const char*, const char*> cases[] = {
        {"track01.CDA", "cd-track\n"}, {"a.bin", "raw-capture\n"},     {"SONG.CDG", "cdg\n"},
        {"a.qdx", "graphics\n"},       {"x-QDX.mp3", "multiplexed\n"}, {"x.mp3", "other\n"}};
    for (const auto& [name, word] : cases) {
        const ProcessResult result = Cli({"kind", name});
        EXPECT_EQ(result.exitCode, 0);
        EXPECT_EQ(result.out, word) << name;
    }
}

TEST(CliFoundation, TagWriteThenRead) {
    test::TempDir dir;
    // LC_ALL=C makes the arguments read as UTF-8 text.
    const std::vector<std::pair<std::string, std::string>> env = {{"XDG_CONFIG_HOME", dir.path()},
                                                                  {"LC_ALL", "C"}};
    const std::string song = dir.File("s-qdx.mp3");
    // A 300-byte filler file with no tag yet, so the first read reports found=0 with empty fields.
    test::WriteFile(song, std::string(300, 'a'));
    EXPECT_EQ(Cli({"tag", "read", song}, env).out, "found=0\ntitle=\nsinger=\nformat=\n");
    const ProcessResult write = Cli({"tag", "write", song, "Café title", "Singer"}, env);
    EXPECT_EQ(write.exitCode, 0) << write.err;
    // The UTF-8 é of the argument is stored as the one code-page byte 0xE9, and read turns it back
    // into UTF-8.
    EXPECT_EQ(ReadTag(song).title, "Caf\xE9 title");  // code-page text in the tag
    EXPECT_EQ(Cli({"tag", "read", song}, env).out,
              "found=1\ntitle=Café title\nsinger=Singer\nformat=\n");
    // Writing a tag to a file that does not exist ends with exit code 1, not with a usage error.
    EXPECT_EQ(Cli({"tag", "write", dir.File("missing.mp3"), "t", "s"}, env).exitCode, 1);
}

TEST(CliFoundation, SettingsShareOneCaselessStore) {
    test::TempDir dir;
    const std::vector<std::pair<std::string, std::string>> env = {{"XDG_CONFIG_HOME", dir.path()}};
    EXPECT_EQ(Cli({"settings", "set", "Settings", "Sync", "12"}, env).exitCode, 0);
    // Section and key match without regard to case: the value set as Settings/Sync reads back as
    // settings/SYNC.
    EXPECT_EQ(Cli({"settings", "get", "settings", "SYNC"}, env).out, "12\n");
    // An absent key prints an empty line and does not fail.
    EXPECT_EQ(Cli({"settings", "get", "Settings", "absent"}, env).out, "\n");
    // The store is one ini file under the config folder, holding just the section and key that
    // were set.
    EXPECT_EQ(test::ReadFile(dir.path() + "/ZOKA Tunovex/tunovex.ini"), "[Settings]\nSync=12\n");
}

TEST(CliFoundation, EncodeReportsProgressAndFailures) {
    test::TempDir dir;
    const std::string wav = dir.File("in.wav");
    test::WriteToneWave(wav, 44100);
    const ProcessResult ok = Cli({"encode", wav, dir.File("out.mp3"), "--bitrate", "64000"});
    EXPECT_EQ(ok.exitCode, 0) << ok.err;
    EXPECT_TRUE(ok.err.ends_with("100%\n")) << ok.err;
    // At 64000 bits per second one second is 8000 bytes, so the output is expected within 1500
    // bytes of that.
    EXPECT_NEAR(static_cast<double>(test::ReadFile(dir.File("out.mp3")).size()), 8000.0, 1500.0);

    EXPECT_EQ(Cli({"encode", dir.File("missing.wav"), dir.File("x.mp3")}).exitCode, 1);
    // An encoder library path that does not exist makes encoding fail with exit code 1.
    EXPECT_EQ(
        Cli({"encode", wav, dir.File("x.mp3")}, {{"TUNOVEX_MP3ENC_LIBRARY", "/nonexistent.so"}})
            .exitCode,
        1);
}

TEST(CliFoundation, UsageErrorsExitWithTwo) {
    // No verb, an unknown verb, missing arguments and a bitrate of 1000 must each exit with 2 and
    // print usage.
    const std::vector<std::vector<std::string>> cases = {
        {},
        {"nonsense"},
        {"kind"},
        {"tag", "read"},
        {"settings", "get", "x"},
        {"encode", "a.wav", "b.mp3", "--bitrate", "1000"},
        {"encode", "a.wav"}};
    for (const auto& args : cases) {
        const ProcessResult result = Cli(args);
        // The failing case is named by its verb, or by nothing for the empty argument list.
        EXPECT_EQ(result.exitCode, 2) << (args.empty() ? "" : args[0]);
        EXPECT_NE(result.err.find("usage"), std::string::npos);
    }
}

}  // namespace
}  // namespace tunovex
