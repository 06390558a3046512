#pragma once

#include <QAudioDevice>
#include <memory>

#include "core/Status.h"
#include "play/AudioFeed.h"
#include "play/PlaybackClock.h"

class QAudioSink;
class QIODevice;

namespace tunovex::play {

class Mp3Decoder;

// The position of the samples the audio device has played, with Qt Multimedia's audio sink
// fed from the decoder. Feed() is called often (the player's timer) to keep the sink full.
class AudioClock : public PlaybackClock {
public:
    AudioClock(const QAudioDevice& device, Mp3Decoder& decoder);
    ~AudioClock() override;

    // Fails when the device does not take the decoder's format or cannot start.
    Status Open();

    void Play() override;
    void Pause() override;
    void Seek(int64_t micros) override;
    int64_t PositionMicros() override;
    bool playing() const override { return playing_; }

    // Keeps the sink full; a failure (decoding, or the device) stops the sound.
    Status Feed();
    bool Finished() const;
    void SetVolume(double linear);

private:
    class SinkAdapter;
    Status DeviceStatus() const;

    QAudioDevice device_;
    Mp3Decoder& decoder_;
    std::unique_ptr<QAudioSink> sink_;
    std::unique_ptr<SinkAdapter> adapter_;
    AudioFeed feed_;
    bool playing_ = false;
    bool started_ = false;
    int64_t pausedAt_ = 0;
};

}  // namespace tunovex::play
