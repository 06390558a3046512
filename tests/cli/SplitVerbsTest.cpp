/*
 * Runs tunovex-cli through the shell for the codec, split, qdx and cdg2rw verbs and checks the
 * files they write. RunCli redirects stdout and stderr into files in the test's temporary
 * directory, and the tests read them back after a run. Codec output is compared with stored
 * reference vectors. The split and cdg2rw runs are fed synthetic subcode built with the
 * SubcodeFixture helpers.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/support/SubcodeFixture.h"
#include "tests/support/TempDir.h"

namespace tunovex {
namespace {

// Runs tunovex-cli with `args` (already quoted for the shell); stdout and stderr go to files in
// `dir`. Returns the exit status.
int RunCli(const test::TempDir& dir, const std::string& args) {
    // TUNOVEX_CLI_PATH must expand to a string literal, since it is pasted beside "'" at compile
    // time. Each run overwrites stdout.txt and stderr.txt, so a test must read them before the
    // next RunCli.
    const std::string command = std::string("'" TUNOVEX_CLI_PATH "' ") + args + " >'" +
                                dir.File("stdout.txt") + "' 2>'" + dir.File("stderr.txt") + "'";
    const int status = std::system(command.c_str());
    // A process ended by a signal reports -1 instead of an exit code.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string Quoted(const std::string& path) {
    return "'" + path + "'";
}

TEST(CodecVerbTest, EncodesAndDecodesAndRefusesOverCapacity) {
    test::TempDir dir;
    const std::filesystem::path vectors = TUNOVEX_CODEC_VECTORS;
    const std::string plain = (vectors / "key-template.txt").string();
    const std::string block = (vectors / "key-template.txt.blk").string();

    ASSERT_EQ(RunCli(dir, "codec encode " + Quoted(plain) + " " + Quoted(dir.File("b"))), 0);
    EXPECT_EQ(test::ReadFile(dir.File("b")), test::ReadFile(block));
    ASSERT_EQ(RunCli(dir, "codec decode " + Quoted(block) + " " + Quoted(dir.File("p"))), 0);
    EXPECT_EQ(test::ReadFile(dir.File("p")), test::ReadFile(plain));

    // The 1025-byte input is refused: encode exits 1 and creates no output file.
    test::WriteFile(dir.File("long"), std::string(1025, ' '));
    EXPECT_EQ(RunCli(dir, "codec encode " + Quoted(dir.File("long")) + " " + Quoted(dir.File("x"))),
              1);
    EXPECT_FALSE(std::filesystem::exists(dir.File("x")));
    EXPECT_EQ(RunCli(dir, "codec squeeze a b"), 2);
}

TEST(SplitVerbTest, SplitsConvertsAndBuildsTheGraphicsFile) {
    test::TempDir dir;
    // One subcode block, a MakePack(0x09, 2) pack followed by three empty packs, is used for both
    // sectors.
    const std::string subcode = test::MakeBlock(test::MakePack(0x09, 2), test::EmptyPack(),
                                                test::EmptyPack(), test::EmptyPack());
    test::WriteFile(dir.File("song.bin"),
                    test::MakeSector(0, subcode) + test::MakeSector(1, subcode));
    std::filesystem::create_directory(dir.File("out"));

    ASSERT_EQ(RunCli(dir, "split " + Quoted(dir.File("song.bin")) + " " + Quoted(dir.File("out")) +
                              " --sync 5"),
              0);
    // The WAV size is a 44-byte header plus 2352 bytes per sector: 44 + 2 * 2352 = 4748.
    EXPECT_EQ(std::filesystem::file_size(dir.File("out/song.wav")), 44u + 2 * 2352);
    const std::string records = test::ReadFile(dir.File("out/song.rw"));
    // Two sectors give two 16-byte records; byte 14 of each counts up from the --sync value, 5 and
    // then 6.
    ASSERT_EQ(records.size(), 32u);
    EXPECT_EQ(records[14], 5);
    EXPECT_EQ(records[30], 6);

    ASSERT_EQ(RunCli(dir, "qdx " + Quoted(dir.File("out/song.rw"))), 0);
    // qdx prints the path of the file it wrote, beside the input with the .qdx extension.
    EXPECT_EQ(test::ReadFile(dir.File("stdout.txt")), dir.File("out/song.qdx") + "\n");
    EXPECT_EQ(std::filesystem::file_size(dir.File("out/song.qdx")), 64u);

    // The trailing "partial" bytes form no whole block, so only the two full blocks become records
    // (32 bytes).
    test::WriteFile(dir.File("song.cdg"), subcode + subcode + "partial");
    ASSERT_EQ(RunCli(dir, "cdg2rw " + Quoted(dir.File("song.cdg")) + " " +
                              Quoted(dir.File("song.rw")) + " --sync -1"),
              0);
    EXPECT_EQ(test::ReadFile(dir.File("song.rw")).size(), 32u);

    // A missing input exits 1 and names the file on stderr.
    EXPECT_EQ(RunCli(dir, "split " + Quoted(dir.File("none.bin")) + " " + Quoted(dir.path())), 1);
    EXPECT_NE(test::ReadFile(dir.File("stderr.txt")).find("none.bin"), std::string::npos);
    // A non-numeric --sync is a usage error.
    EXPECT_EQ(RunCli(dir, "cdg2rw a b --sync x"), 2);
}

}  // namespace
}  // namespace tunovex
