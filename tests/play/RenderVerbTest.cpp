/*
 * Runs the built tunovex-cli "render" verb as a separate process and checks every PNG it writes
 * pixel for pixel. ffmpeg decodes each PNG to raw RGB bytes, which are compared with what
 * play::CdgRenderer draws in this process from the same song's graphics. The fixture skips each
 * test when ffmpeg is missing and gives each test its own temporary output folder.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "play/CdgRenderer.h"
#include "play/SongGraphics.h"
#include "tests/play/CdgStreams.h"
#include "tests/play/DemoFolder.h"
#include "tests/support/RunProcess.h"
#include "tests/support/TempDir.h"

namespace tunovex {
namespace {

namespace fs = std::filesystem;
using test::ProcessResult;

// Runs the built program with these arguments and returns its exit code and captured stdout and
// stderr.
ProcessResult Cli(const std::vector<std::string>& args) {
    return test::RunProcess(test::BuiltProgram("tunovex-cli"), args);
}

// The pixels of a PNG file as another program reads them.
std::string DecodedPng(const std::string& path) {
    // ffmpeg writes the frame as rgb24 to stdout, the same three-bytes-per-pixel layout that
    // test::RgbBytes produces, so the two strings can be compared directly.
    const ProcessResult decoded = test::RunProcess(
        "/usr/bin/ffmpeg", {"-v", "error", "-i", path, "-f", "rawvideo", "-pix_fmt", "rgb24", "-"});
    EXPECT_EQ(decoded.exitCode, 0) << decoded.err;
    return decoded.out;
}

// The reference frame. A failed read is recorded as a test failure, but rendering still goes on
// with whatever was read.
std::string Expected(const std::string& song, uint32_t sector) {
    play::SongGraphics graphics;
    EXPECT_TRUE(play::ReadSongGraphics(song, graphics).ok());
    play::CdgRenderer renderer(graphics.instructions);
    return test::RgbBytes(renderer.RenderAt(sector));
}

class RenderVerbTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!test::FfmpegAvailable()) {
            GTEST_SKIP() << "ffmpeg is not installed (it reads the PNG files back)";
        }
    }
    test::TempDir out;
    const std::string songs = test::DemoFolder() + "/";
};

TEST_F(RenderVerbTest, OneFrameFromEachKindOfSong) {
    // At 75 sectors a second, 7.5 seconds is 562.5 sectors, and 7 * 75 + 37 = 562 is the sector
    // expected. All three sources must match this one frame rendered from the .cdg.
    const std::string expected = Expected(songs + "01-moonlight-harbour.cdg", 7 * 75 + 37);
    for (const std::string song :
         {"01-moonlight-harbour.cdg", "01-moonlight-harbour.qdx", "00001-qdx.mp3"}) {
        const std::string png = out.File(song + ".png");
        const ProcessResult run = Cli({"render", songs + song, "--at", "7.5", png});
        ASSERT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(run.out, png + "\n");
        EXPECT_EQ(run.err, "");
        EXPECT_EQ(DecodedPng(png), expected) << song;
    }
}

TEST_F(RenderVerbTest, FramesOverTheWholeSong) {
    const std::string song = songs + "02-paper-lanterns.cdg";
    const std::string frames = out.File("frames");
    const ProcessResult run = Cli({"render", song, "--frames", frames, "--fps", "5"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // The song runs as long as its .cdg (its audio is as long, give or take a frame).
    const uint64_t sectors = fs::file_size(song) / 96;
    // Frames at 5 fps over 75 sectors a second, rounded up: for 1000 sectors, (5000 + 74) / 75 =
    // 67.
    const uint64_t count = (sectors * 5 + 74) / 75;
    EXPECT_EQ(run.out, std::to_string(count) + " frames\n");
    EXPECT_EQ(static_cast<uint64_t>(
                  std::distance(fs::directory_iterator(frames), fs::directory_iterator())),
              count);
    // Frame n lies n * 15 sectors in and is named with six zero-padded digits, so frame 3 is
    // 000003.png, drawn at sector 45.
    for (const uint64_t n : {uint64_t{0}, count / 2, count - 1}) {
        char name[16];
        std::snprintf(name, sizeof name, "/%06llu.png", static_cast<unsigned long long>(n));
        EXPECT_EQ(DecodedPng(frames + name), Expected(song, static_cast<uint32_t>(n * 15))) << n;
    }
}

TEST_F(RenderVerbTest, BadRequestsAreRefusedAndWriteNothing) {
    test::WriteFile(out.File("notes.txt"), "words");
    test::WriteFile(out.File("bad.qdx"), "not graphics");
    const std::string song = songs + "01-moonlight-harbour.cdg";
    const std::string png = out.File("x.png");
    struct Case {
        std::vector<std::string> args;
        int exitCode;
        std::string message;
    };
    // Exit code 2 marks a malformed command line, and 1 marks a song that is missing or of the
    // wrong kind, or an output that cannot be written. The message need only contain the given
    // text.
    const Case cases[] = {
        {{"render"}, 2, "usage: tunovex-cli render SONG"},
        {{"render", song}, 2, "usage:"},
        {{"render", song, "--at", "-1", png}, 2, "seconds"},
        {{"render", song, "--at", "1x", png}, 2, "seconds"},
        {{"render", song, "--fps", "5", png}, 2, "usage:"},
        {{"render", song, "--frames", out.File("f"), "--fps", "0"}, 2, "frame rate"},
        {{"render", song, "--frames", out.File("f"), png}, 2, "usage:"},
        {{"render", out.File("gone.cdg"), png}, 1, "gone.cdg"},
        {{"render", out.File("notes.txt"), png}, 1, "notes.txt is not a song with graphics"},
        {{"render", out.File("bad.qdx"), png}, 1, "bad.qdx is not a graphics file"},
        {{"render", song, out.File("no/such/folder/x.png")}, 1, "no/such/folder"},
    };
    for (const Case& c : cases) {
        const ProcessResult run = Cli(c.args);
        EXPECT_EQ(run.exitCode, c.exitCode) << c.args.back() << ": " << run.err;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    }
    // No refused request may leave a PNG or a frames folder behind.
    EXPECT_FALSE(fs::exists(png));
    EXPECT_FALSE(fs::exists(out.File("f")));
}

}  // namespace
}  // namespace tunovex
