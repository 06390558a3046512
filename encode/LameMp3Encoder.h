#pragma once

#include <atomic>
#include <memory>
#include <thread>

#include "encode/EventPoster.h"
#include "encode/LameLibrary.h"
#include "encode/Mp3Encoder.h"
#include "encode/WaveFormat.h"

namespace tunovex {

// The encoder component over libmp3lame: constant bit rate, encoding on a worker thread, events
// posted to the user-interface thread. Progress counts MP3 frames of 1,152 samples.
class LameMp3Encoder : public Mp3Encoder {
public:
    static constexpr int kQuality = 3;
    static constexpr int32_t kSamplesPerFrame = 1152;

    LameMp3Encoder(std::shared_ptr<const LameLibrary> lame, EventPoster& poster);
    ~LameMp3Encoder() override;
    LameMp3Encoder(const LameMp3Encoder&) = delete;
    LameMp3Encoder& operator=(const LameMp3Encoder&) = delete;

    void SetEvents(Mp3EncoderEvents* events) override { events_ = events; }
    int16_t SetFiles(const std::string& wavPath, const std::string& mp3Path) override;
    void SetBitRate(int32_t bitsPerSecond) override { bitRate_ = bitsPerSecond; }
    int32_t GetTotal() override;
    int16_t StartEncoding() override;
    int16_t StopEncoding() override;
    Status CompletionStatus() const override { return completion_; }

private:
    // Runs on the worker thread; touches only what StartEncoding handed it.
    Status Encode(const std::string& wavPath, const std::string& mp3Path, const WaveLayout& layout,
                  int32_t bitRate);
    void PostProgress(int32_t done);
    void PostComplete(Status status);

    std::shared_ptr<const LameLibrary> lame_;
    EventPoster& poster_;
    Mp3EncoderEvents* events_ = nullptr;
    std::string wavPath_;
    std::string mp3Path_;
    int32_t bitRate_ = kDefaultBitRate;
    WaveLayout layout_;
    Status layoutStatus_;
    Status completion_;
    bool running_ = false;
    std::thread worker_;
    std::atomic<bool> stopRequested_{false};
    // Posted events hold a weak reference, so none reaches an encoder that is gone.
    std::shared_ptr<LameMp3Encoder*> self_;
};

}  // namespace tunovex
