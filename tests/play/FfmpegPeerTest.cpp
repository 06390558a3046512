// FFmpeg's CD+G decoder reads the same format independently. Each of its frames is the screen
// after one graphics pack; ours at sector S is the screen after the sectors before S. So the
// last FFmpeg frame of every sector must equal our picture at the next sector: the state at
// every sector boundary, which includes every frame time at 25 (or 75, 15, 5) frames a second.
//
// Known differences of the peer, kept out of the generated streams (see docs/architecture.md):
// FFmpeg skips Memory Presets whose repeat count is not 0, shows a stale picture after a scroll
// that moves nothing, and moves the picture up when the vertical offset grows while drawing
// later tiles lower.
#include <gtest/gtest.h>

#include "play/CdgRenderer.h"
#include "play/SongGraphics.h"
#include "tests/play/CdgStreams.h"
#include "tests/play/DemoFolder.h"
#include "tests/support/TempDir.h"

namespace tunovex {
namespace {

struct Comparison {
    size_t compared = 0;
    size_t different = 0;
    std::string first;  // where the first difference is
};

Comparison CompareWithPeer(const std::string& cdgPath) {
    Comparison result;
    std::string error;
    const std::vector<test::PeerFrame> frames = test::FfmpegFrames(cdgPath, error);
    EXPECT_FALSE(frames.empty()) << cdgPath << ": " << error;
    play::SongGraphics graphics;
    EXPECT_TRUE(play::ReadCdgFile(cdgPath, graphics).ok());
    play::CdgRenderer renderer(graphics.instructions);
    for (size_t i = 0; i < frames.size(); ++i) {
        const uint32_t sector = frames[i].pack / 4;
        if (i + 1 < frames.size() && frames[i + 1].pack / 4 == sector) {
            continue;  // not the last frame of its sector
        }
        const std::string ours = test::RgbBytes(renderer.RenderAt(sector + 1));
        ++result.compared;
        if (ours != frames[i].rgb) {
            if (result.different++ == 0) {
                size_t at = 0;
                while (ours[at] == frames[i].rgb[at]) {
                    ++at;
                }
                result.first = "sector " + std::to_string(sector + 1) + ", pixel (" +
                               std::to_string(at / 3 % 300) + ", " + std::to_string(at / 3 / 300) +
                               ")";
            }
        }
    }
    return result;
}

class FfmpegPeerTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!test::FfmpegAvailable()) {
            GTEST_SKIP() << "ffmpeg is not installed";
        }
    }
};

TEST_F(FfmpegPeerTest, DemoSongsMatchPixelForPixel) {
    for (const std::string& base : test::DemoSongBases()) {
        const Comparison result = CompareWithPeer(test::DemoFolder() + "/" + base + ".cdg");
        EXPECT_GT(result.compared, 50u) << base;
        EXPECT_EQ(result.different, 0u) << base << ": first at " << result.first;
    }
}

TEST_F(FfmpegPeerTest, GeneratedStreamsMatchPixelForPixel) {
    test::TempDir dir;
    for (uint32_t seed = 1; seed <= 4; ++seed) {
        test::StreamOptions options;
        options.seed = seed;
        const std::string path = dir.File("stream" + std::to_string(seed) + ".cdg");
        test::WriteFile(path, test::RandomCdgStream(options));
        const Comparison result = CompareWithPeer(path);
        EXPECT_GT(result.compared, 300u) << seed;
        EXPECT_EQ(result.different, 0u) << "seed " << seed << ": first at " << result.first;
    }
}

}  // namespace
}  // namespace tunovex
