/*
 * Tests the MP3 encoder that LoadMp3Encoder loads over libmp3lame. The encoder is set up with
 * SetFiles and SetBitRate, asked for GetTotal, then started. Its progress and completion events
 * wait on a BlockingEventQueue and reach RecordingEvents only when the test runs the queue, which
 * stands in for the user-interface thread. The tests cover a full constant-bit-rate encode,
 * stopping, rejected inputs, destroying the encoder mid-encode and a missing library.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <thread>

#include "encode/BlockingEventQueue.h"
#include "encode/LameLibrary.h"
#include "encode/LoadMp3Encoder.h"
#include "tests/support/TempDir.h"
#include "tests/support/WaveFixture.h"

namespace tunovex {
namespace {

using test::ReadFile;
using test::TempDir;

// Records the events in the order they arrive and the thread they arrive on.
class RecordingEvents : public Mp3EncoderEvents {
public:
    void OnProgress(int32_t done) override {
        EXPECT_EQ(std::this_thread::get_id(), uiThread);
        EXPECT_EQ(completions, 0) << "progress after completion";
        progress.push_back(done);
    }
    void OnComplete() override {
        EXPECT_EQ(std::this_thread::get_id(), uiThread);
        ++completions;
    }
    // Set when the object is built, so every event must arrive on the thread that constructed the
    // recorder.
    std::thread::id uiThread = std::this_thread::get_id();
    std::vector<int32_t> progress;
    int completions = 0;
};

class Mp3EncoderTest : public ::testing::Test {
protected:
    void SetUp() override {
        Status status;
        encoder = LoadMp3Encoder(queue, status);
        ASSERT_TRUE(encoder) << status.message();
        encoder->SetEvents(&events);
    }
    void RunToCompletion() {
        // Runs queued events until the first completion; after that, RunPending must find nothing
        // left to deliver.
        queue.RunUntil([&] { return events.completions > 0; });
        // Nothing may follow the completion.
        EXPECT_EQ(queue.RunPending(), 0);
        EXPECT_EQ(events.completions, 1);
    }

    TempDir dir;
    BlockingEventQueue queue;
    RecordingEvents events;
    std::unique_ptr<Mp3Encoder> encoder;
};

TEST_F(Mp3EncoderTest, EncodesCbrWithGrowingProgressAndOneCompletion) {
    const std::string wav = dir.File("song.wav");
    const std::string mp3 = dir.File("song.mp3");
    test::WriteToneWave(wav, 44100 * 3);  // 3 s
    encoder->SetFiles(wav, mp3);
    encoder->SetBitRate(128000);
    const int32_t total = encoder->GetTotal();
    // Frames of 1152 samples, rounded up: (132300 + 1151) / 1152 = 115.
    EXPECT_EQ(total, (44100 * 3 + 1151) / 1152);
    EXPECT_EQ(encoder->StartEncoding(), 0);
    // Events wait for the user-interface thread; none has been delivered yet.
    EXPECT_TRUE(events.progress.empty());
    // Nothing is delivered before the queue runs, even though encoding has begun.
    EXPECT_EQ(events.completions, 0);
    RunToCompletion();

    ASSERT_TRUE(encoder->CompletionStatus().ok()) << encoder->CompletionStatus().message();
    ASSERT_FALSE(events.progress.empty());
    // Each progress value must be strictly larger than the one before.
    for (size_t i = 1; i < events.progress.size(); ++i) {
        EXPECT_GT(events.progress[i], events.progress[i - 1]);
    }
    EXPECT_EQ(events.progress.back(), total);

    const std::string bytes = ReadFile(mp3);
    ASSERT_GT(bytes.size(), 4u);
    // MPEG-1 layer III frame sync, 128 kbps, 44.1 kHz: constant bit rate means every frame has
    // the same header bitrate index.
    EXPECT_EQ(static_cast<unsigned char>(bytes[0]), 0xFF);
    // 0xFF then 0xFA marks MPEG-1 layer III. The mask ignores the protection bit, and bitrate
    // index 9 in the high nibble of the third byte is 128 kbps.
    EXPECT_EQ(static_cast<unsigned char>(bytes[1]) & 0xFE, 0xFA);
    EXPECT_EQ(static_cast<unsigned char>(bytes[2]) >> 4, 9);
    // About 16,000 bytes a second at 128 kbps.
    EXPECT_NEAR(static_cast<double>(bytes.size()), 3 * 16000.0, 3000.0);
}

TEST_F(Mp3EncoderTest, StopEndsEarlyWithOneCompletionAndNoOutputFile) {
    const std::string wav = dir.File("long.wav");
    const std::string mp3 = dir.File("long.mp3");
    // Two minutes of audio, so the stop arrives well before the end.
    test::WriteToneWave(wav, 44100 * 120);
    encoder->SetFiles(wav, mp3);
    encoder->SetBitRate(128000);
    const int32_t total = encoder->GetTotal();
    encoder->StartEncoding();
    // Stopping right after the start must still bring exactly one completion, with Cancelled.
    encoder->StopEncoding();
    RunToCompletion();
    EXPECT_EQ(encoder->CompletionStatus().code(), StatusCode::Cancelled);
    // Progress may be empty if the stop came before any report. If not, it must never have reached
    // the total.
    if (!events.progress.empty()) {
        EXPECT_LT(events.progress.back(), total);
    }
    // Only the input is left: no output and no partial file beside it.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()),
                            std::filesystem::directory_iterator()),
              1);
}

TEST_F(Mp3EncoderTest, InputsOutsideTheCdLayoutCompleteWithAnError) {
    // Each file differs from 44.1 kHz, two-channel, 16-bit audio in one way only.
    test::WriteToneWave(dir.File("mono.wav"), 1000, 44100, 1, 16);
    test::WriteToneWave(dir.File("22k.wav"), 1000, 22050, 2, 16);
    test::WriteToneWave(dir.File("8bit.wav"), 1000, 44100, 2, 8);
    test::WriteFile(dir.File("text.wav"), "not audio at all");
    test::WriteFile(dir.File("truncated.wav"), "RIFF\x10\0\0\0WAVEfmt ");
    for (const char* name :
         {"mono.wav", "22k.wav", "8bit.wav", "text.wav", "truncated.wav", "missing.wav"}) {
        // A fresh recorder for each input, so completions are counted per file.
        RecordingEvents perInput;
        encoder->SetEvents(&perInput);
        encoder->SetFiles(dir.File(name), dir.File("out.mp3"));
        // An unusable input gives a total of 0. Starting still yields one completion, carrying a
        // non-empty error message.
        EXPECT_EQ(encoder->GetTotal(), 0) << name;
        encoder->StartEncoding();
        queue.RunUntil([&] { return perInput.completions > 0; });
        EXPECT_EQ(perInput.completions, 1) << name;
        EXPECT_FALSE(encoder->CompletionStatus().ok()) << name;
        EXPECT_FALSE(encoder->CompletionStatus().message().empty()) << name;
    }
    // No input, not even a failing one, may leave an output file.
    EXPECT_FALSE(std::filesystem::exists(dir.File("out.mp3")));
}

TEST_F(Mp3EncoderTest, DestroyedWhileEncodingDeliversNothingLater) {
    const std::string wav = dir.File("long.wav");
    test::WriteToneWave(wav, 44100 * 60);
    encoder->SetFiles(wav, dir.File("long.mp3"));
    encoder->StartEncoding();
    // Destroying the encoder mid-encode must drop events that are already queued or still to come.
    encoder.reset();
    queue.RunPending();
    EXPECT_EQ(events.completions, 0);
}

TEST(LameLibrary, MissingLibraryIsReportedNotFatal) {
    Status status;
    // A nonexistent path fails with NotFound rather than ending the process.
    EXPECT_FALSE(LameLibrary::LoadFile("/nonexistent/libmp3lame.so.0", status));
    EXPECT_EQ(status.code(), StatusCode::NotFound);

    ::setenv(LameLibrary::kOverrideVariable, "/nonexistent/libmp3lame.so.0", 1);
    // With the override variable pointing nowhere, LoadMp3Encoder must fail. The variable is
    // removed before the last check, so the default library loads again.
    BlockingEventQueue queue;
    EXPECT_FALSE(LoadMp3Encoder(queue, status));
    ::unsetenv(LameLibrary::kOverrideVariable);
    EXPECT_TRUE(LoadMp3Encoder(queue, status)) << status.message();
}

}  // namespace
}  // namespace tunovex
