/*
 * Tests that AudioFeed feeds decoded frames into a PcmSink and counts as played only what the sink
 * has actually played, both before and after Restart jumps to a frame. Mp3Decoder's length is
 * checked against ffprobe, and its handling of bad input against the error it returns. FakeSink
 * plays the device: Write takes bytes into a bounded buffer, and only Play moves them to the
 * played record.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "play/AudioFeed.h"
#include "play/Mp3Decoder.h"
#include "tests/play/DemoFolder.h"
#include "tests/support/RunProcess.h"
#include "tests/support/TempDir.h"

namespace tunovex {
namespace {

// An output whose buffer plays only when the test says so.
class FakeSink : public play::PcmSink {
public:
    explicit FakeSink(size_t capacity, size_t chunk = SIZE_MAX)
        : capacity_(capacity), chunk_(chunk) {}
    size_t bufferBytes() const override { return capacity_; }
    size_t freeBytes() const override { return capacity_ - buffered_.size(); }
    size_t Write(const uint8_t* data, size_t size) override {
        // A write takes the least of what is offered, the free space and the per-write chunk, so a
        // caller must loop to fill the buffer.
        const size_t taken = std::min({size, freeBytes(), chunk_});
        buffered_.insert(buffered_.end(), data, data + taken);
        return taken;
    }
    // Plays `bytes` of what waits in the buffer.
    void Play(size_t bytes) {
        bytes = std::min(bytes, buffered_.size());
        played.insert(played.end(), buffered_.begin(),
                      buffered_.begin() + static_cast<ptrdiff_t>(bytes));
        buffered_.erase(buffered_.begin(), buffered_.begin() + static_cast<ptrdiff_t>(bytes));
    }
    void Empty() { buffered_.clear(); }
    std::vector<uint8_t> played;

private:
    size_t capacity_;
    size_t chunk_;
    std::vector<uint8_t> buffered_;
};

std::string DemoAudio() {
    return test::DemoFolder() + "/" + test::DemoSongBases()[0] + ".mp3";
}

TEST(AudioFeedTest, ThePositionIsWhatHasBeenPlayedNotWhatHasBeenWritten) {
    play::Mp3Decoder decoder;
    ASSERT_TRUE(decoder.Open(DemoAudio()).ok());
    ASSERT_EQ(decoder.rate(), 44100);
    ASSERT_EQ(decoder.channels(), 2);
    play::AudioFeed feed(decoder);
    // With 44100 bytes of room and 1000 per write, a single Fill has to write repeatedly to leave
    // no free space.
    FakeSink sink(44100, 1000);  // takes at most 1000 bytes a write, like a busy device
    ASSERT_TRUE(feed.Restart(0).ok());
    ASSERT_TRUE(feed.Fill(sink).ok());
    EXPECT_EQ(sink.freeBytes(), 0u);
    EXPECT_EQ(feed.PlayedFrames(sink), 0);
    sink.Play(4000);
    // At 4 bytes per frame, 4000 played bytes are 1000 frames; the rest of the full buffer is
    // written but not yet played.
    EXPECT_EQ(feed.PlayedFrames(sink), 1000);
    while (!feed.Finished(sink)) {
        ASSERT_TRUE(feed.Fill(sink).ok());
        sink.Play(7000);
    }
    // Every frame of the song passed through the sink exactly once.
    EXPECT_EQ(static_cast<int64_t>(sink.played.size()), decoder.lengthFrames() * 4);
    EXPECT_EQ(feed.PlayedFrames(sink), decoder.lengthFrames());

    // After a jump the output starts again with the frames from there.
    const std::vector<uint8_t> whole = sink.played;
    // Drops what waits in the buffer, as a device does on a jump, so nothing from before the jump
    // plays afterwards.
    sink.Empty();
    sink.played.clear();
    ASSERT_TRUE(feed.Restart(44100).ok());
    // With an empty buffer, the position right after Restart is the target frame itself.
    EXPECT_EQ(feed.PlayedFrames(sink), 44100);
    ASSERT_TRUE(feed.Fill(sink).ok());
    sink.Play(8000);
    EXPECT_EQ(feed.PlayedFrames(sink), 44100 + 2000);
    // The bytes played after the jump equal the first run's from byte 44100 * 4 on, that is from
    // frame 44100.
    EXPECT_TRUE(std::equal(sink.played.begin(), sink.played.end(), whole.begin() + 44100 * 4));
    EXPECT_FALSE(feed.Finished(sink));
}

TEST(AudioFeedTest, TheDecoderAgreesWithFfprobeOnTheLengthAndRefusesWhatIsNotMp3) {
    play::Mp3Decoder decoder;
    ASSERT_TRUE(decoder.Open(test::DemoFolder() + "/00001-qdx.mp3").ok());  // large ID3v2 tag
    if (std::filesystem::exists("/usr/bin/ffprobe")) {
        const test::ProcessResult probe = test::RunProcess(
            "/usr/bin/ffprobe", {"-v", "error", "-show_entries", "format=duration", "-of",
                                 "default=nw=1:nk=1", test::DemoFolder() + "/00001-qdx.mp3"});
        ASSERT_EQ(probe.exitCode, 0) << probe.err;
        // The two lengths may differ by up to 0.06 seconds; without ffprobe this part is skipped.
        EXPECT_NEAR(static_cast<double>(decoder.lengthFrames()) / 44100, std::stod(probe.out),
                    0.06);
    }
    test::TempDir dir;
    test::WriteFile(dir.File("text.mp3"), std::string(5000, 'x'));
    const Status refused = decoder.Open(dir.File("text.mp3"));
    EXPECT_FALSE(refused.ok());
    EXPECT_NE(refused.message().find("text.mp3"), std::string::npos) << refused.message();
    // A failed Open leaves the decoder closed, even though the earlier Open had succeeded.
    EXPECT_FALSE(decoder.isOpen());
    EXPECT_FALSE(decoder.Open(dir.File("gone.mp3")).ok());
}

}  // namespace
}  // namespace tunovex
