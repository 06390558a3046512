/*
 * Checks the demo content and the built make-demo-library program. The song text must fit the font
 * and line width, and CdgStream must place each instruction in the first free pack at or after its
 * time. The generator must write a library that LibraryCatalog reads, with graphics, index and
 * audio of matching length. The program runs as a copy in a temporary folder of its own, next to
 * key-qdx.bin.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "core/LibraryCatalog.h"
#include "core/TagBlock.h"
#include "tests/support/RunProcess.h"
#include "tests/support/ScriptedPrompt.h"
#include "tests/support/TempDir.h"
#include "tools/demo/CdgStream.h"
#include "tools/demo/DemoSongs.h"
#include "tools/demo/SongTimeline.h"

namespace tunovex {
namespace {

using test::ProcessResult;
using test::ReadFile;
using test::TempDir;

namespace fs = std::filesystem;

TEST(DemoContentTest, TheFontHasEveryCharacterTheSongsShow) {
    for (const demo::DemoSong& song : demo::DemoSongs()) {
        std::string shown = std::string(song.title) + song.singer + "TUNOVEX KARAOKE SUNG BY";
        for (const char* line : song.lyrics) {
            // Lyric lines are at most 24 characters, and every character of the title, the singer,
            // the lyrics and the fixed caption must have a glyph.
            EXPECT_LE(std::string(line).size(), 24u) << line;
            shown += line;
        }
        for (const char c : shown) {
            EXPECT_TRUE(demo::HasGlyph(c)) << song.title << ": '" << c << "'";
        }
        const double seconds = demo::TimelineOf(song).length();
        EXPECT_GE(seconds, 10.0) << song.title;
        EXPECT_LE(seconds, 21.0) << song.title;
    }
}

TEST(DemoContentTest, CdgInstructionsTakeTheFirstFreePackFromTheirTime) {
    // A length of 1.0 gives 300 packs of 24 bytes, so time 0.5 maps to pack 150 and time 0.999
    // maps to pack 299.
    demo::CdgStream cdg(1.0);
    cdg.SetTime(0.5);
    cdg.BorderPreset(3);
    cdg.SetTime(0.5);
    cdg.MemoryPreset(1);  // four packs after the border
    cdg.SetTime(0.999);
    cdg.BorderPreset(4);
    // Pack 299 is already taken and no pack follows it, so this instruction is dropped and
    // counted.
    cdg.BorderPreset(5);  // no room left
    const std::string bytes = cdg.bytes();
    ASSERT_EQ(bytes.size(), 300u * 24);
    // Pack 150 holds command 9, instruction 2 and the argument 3 in byte 4.
    EXPECT_EQ(bytes.substr(150 * 24, 5), std::string("\x09\x02\0\0\x03", 5));
    for (size_t pack = 151; pack < 155; ++pack) {
        EXPECT_EQ(bytes.substr(pack * 24, 2), "\x09\x01") << pack;
    }
    // Pack 155 stays empty because the memory preset filled exactly packs 151 to 154.
    EXPECT_EQ(bytes[155 * 24], 0);
    EXPECT_EQ(bytes.substr(299 * 24, 5), std::string("\x09\x02\0\0\x04", 5));
    EXPECT_EQ(cdg.dropped(), 1);
}

// Runs a copy of the generator from a program folder of its own with the key file beside it.
class DemoLibraryTest : public ::testing::Test {
protected:
    void SetUp() override {
        fs::copy_file(test::BuiltProgram("make-demo-library"), generator);
        fs::copy_file(test::BuiltProgram("key-qdx.bin"), program.File("key-qdx.bin"));
    }
    TempDir program;
    TempDir out;
    // This member may use program because members are built in the order they are declared.
    const std::string generator = program.File("make-demo-library");
};

TEST_F(DemoLibraryTest, MakesAPlayableLibrary) {
    const std::string library = out.File("demo");
    const ProcessResult run = test::RunProcess(generator, {library, "--songs", "2"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err, "");

    std::set<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(library)) {
        names.insert(entry.path().filename().string());
    }
    EXPECT_EQ(names, (std::set<std::string>{"01-moonlight-harbour.mp3", "01-moonlight-harbour.cdg",
                                            "01-moonlight-harbour.qdx", "00001-qdx.mp3",
                                            "02-paper-lanterns.mp3", "02-paper-lanterns.cdg",
                                            "02-paper-lanterns.qdx", "00002-qdx.mp3", "English.inx",
                                            "Juke.txt"}));

    test::ScriptedPrompt prompt;
    LibraryCatalog catalog(prompt);
    ASSERT_TRUE(catalog.ReadIndexFile(library).ok());
    ASSERT_EQ(catalog.entries().size(), 2u);
    EXPECT_EQ(catalog.entries()[0].title, "Moonlight Harbour");
    EXPECT_EQ(catalog.entries()[1].singer, "The Quiet Foxes");
    EXPECT_EQ(ReadFile(library + "/Juke.txt"),
              "00001#Moonlight Harbour#Nora Vell\r\n00002#Paper Lanterns#The Quiet Foxes\r\n");
    EXPECT_EQ(ReadTag(library + "/00002-qdx.mp3").title, "Paper Lanterns");

    // The graphics use every kind of instruction the song screens need.
    const std::string cdg = ReadFile(library + "/01-moonlight-harbour.cdg");
    // Each 96-byte block is four 24-byte packs. A pack whose command has 9 in its low six bits is
    // a graphics instruction, and its code is in the low six bits of byte 1.
    ASSERT_EQ(cdg.size() % 96, 0u);
    std::set<int> instructions;
    for (size_t at = 0; at < cdg.size(); at += 24) {
        if ((cdg[at] & 0x3F) == 9) {
            instructions.insert(cdg[at + 1] & 0x3F);
        }
    }
    EXPECT_EQ(instructions, (std::set<int>{1, 2, 6, 20, 30, 31, 38}));
    const size_t qdx = fs::file_size(library + "/01-moonlight-harbour.qdx");
    // The .qdx file is a 32-byte header followed by 16-byte records, with more than 100 records.
    EXPECT_EQ((qdx - 32) % 16, 0u);
    EXPECT_GT(qdx, 32u + 16 * 100);

    // At 300 packs a second, the byte count divided by 24 and by 300 gives seconds. The decoded
    // WAV, less its 44-byte header and at 4 bytes per 44100 Hz frame, must match that length
    // within 0.2 s.
    const double seconds = static_cast<double>(cdg.size()) / 24 / 300;
    if (fs::exists("/usr/bin/mpg123")) {
        const ProcessResult decoded = test::RunProcess(
            "/usr/bin/mpg123", {"-q", "-w", out.File("song.wav"), library + "/00001-qdx.mp3"});
        ASSERT_EQ(decoded.exitCode, 0) << decoded.err;
        const double played =
            static_cast<double>(fs::file_size(out.File("song.wav")) - 44) / (44100.0 * 4);
        EXPECT_NEAR(played, seconds, 0.2);
    }

    // A second run over an existing library succeeds and keeps the old index as English.bak; the
    // song counts 0, 9 and x are rejected with exit code 2.
    const ProcessResult again = test::RunProcess(generator, {library, "--songs", "1"});
    EXPECT_EQ(again.exitCode, 0) << again.err;
    EXPECT_TRUE(fs::exists(library + "/English.bak"));
    for (const char* count : {"0", "9", "x"}) {
        EXPECT_EQ(test::RunProcess(generator, {library, "--songs", count}).exitCode, 2) << count;
    }
}

}  // namespace
}  // namespace tunovex
