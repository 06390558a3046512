/*
 * Drives the audio device from the decoder. Open takes the sample format from the decoder, sizes
 * the sink's buffer and restarts the AudioFeed, which then writes decoded PCM through a
 * SinkAdapter. The position is read from the frames the feed counts as played. Without a
 * successful Open, Play and Seek return early. Seek stops the sink, so the next Play starts it
 * afresh.
 */
#include "play/window/AudioClock.h"

#include <QAudioFormat>
#include <QAudioSink>
#include <QIODevice>

#include "play/Mp3Decoder.h"

namespace tunovex::play {

// Lets the feed see the Qt sink as a PcmSink. While no device is set (before start, or after Seek
// clears it), freeBytes and Write report zero, so a fill writes nothing.
class AudioClock::SinkAdapter : public PcmSink {
public:
    explicit SinkAdapter(QAudioSink& sink) : sink_(sink) {}
    void SetDevice(QIODevice* io) { io_ = io; }

    size_t bufferBytes() const override { return static_cast<size_t>(sink_.bufferSize()); }
    size_t freeBytes() const override {
        // Clamped at zero before the cast, so a negative count cannot wrap into a huge size_t.
        return io_ == nullptr ? 0 : static_cast<size_t>(std::max<qsizetype>(sink_.bytesFree(), 0));
    }
    size_t Write(const uint8_t* data, size_t size) override {
        if (io_ == nullptr) {
            return 0;
        }
        const qint64 written =
            io_->write(reinterpret_cast<const char*>(data), static_cast<qint64>(size));
        // A write error (-1) counts as nothing written.
        return written > 0 ? static_cast<size_t>(written) : 0;
    }

private:
    QAudioSink& sink_;
    QIODevice* io_ = nullptr;
};

AudioClock::AudioClock(const QAudioDevice& device, Mp3Decoder& decoder)
    : device_(device), decoder_(decoder), feed_(decoder) {}

AudioClock::~AudioClock() {
    if (sink_) {
        sink_->stop();
    }
}

Status AudioClock::Open() {
    QAudioFormat format;
    format.setSampleRate(static_cast<int>(decoder_.rate()));
    format.setChannelCount(decoder_.channels());
    format.setSampleFormat(QAudioFormat::Int16);
    if (device_.isNull() || !device_.isFormatSupported(format)) {
        return {StatusCode::Unsupported,
                "the audio device does not play " + std::to_string(decoder_.rate()) + " Hz"};
    }
    sink_ = std::make_unique<QAudioSink>(device_, format);
    // A quarter of a second: enough to ride over a busy moment, short enough to seek at once.
    sink_->setBufferSize(static_cast<qsizetype>(decoder_.rate() / 4) *
                         static_cast<qsizetype>(decoder_.bytesPerFrame()));
    adapter_ = std::make_unique<SinkAdapter>(*sink_);
    return feed_.Restart(0);
}

Status AudioClock::DeviceStatus() const {
    // An underrun only means the sink ran dry between feeds, which the next Feed refills, so it is
    // not reported.
    if (sink_ && sink_->error() != QAudio::NoError && sink_->error() != QAudio::UnderrunError) {
        return {StatusCode::IoError, "the audio device stopped playing"};
    }
    return Status::Success();
}

void AudioClock::Play() {
    if (playing_ || !sink_) {
        return;
    }
    // start() runs only on the first Play after Open or a Seek; a suspended sink is resumed
    // instead, which keeps its queued samples.
    if (!started_) {
        adapter_->SetDevice(sink_->start());
        started_ = true;
    } else {
        sink_->resume();
    }
    playing_ = true;
    // Fills the sink at once instead of waiting for the next timer tick.
    Feed();
}

void AudioClock::Pause() {
    if (!playing_) {
        return;
    }
    pausedAt_ = PositionMicros();
    sink_->suspend();
    playing_ = false;
}

void AudioClock::Seek(int64_t micros) {
    if (!sink_) {
        return;
    }
    // Multiplied before dividing, so fractions of a second survive. Example: 2,500,000 µs at 44100
    // Hz gives frame 110250.
    const int64_t frame = micros * decoder_.rate() / 1000000;
    sink_->stop();
    adapter_->SetDevice(nullptr);
    started_ = false;
    feed_.Restart(frame);
    pausedAt_ = micros;
    // playing_ is cleared so that Play passes its guard and starts the new sink.
    if (playing_) {
        playing_ = false;
        Play();
    }
}

int64_t AudioClock::PositionMicros() {
    if (!playing_ || !adapter_) {
        return pausedAt_;
    }
    // Example: 88200 played frames at 44100 Hz give 2,000,000 µs.
    return feed_.PlayedFrames(*adapter_) * 1000000 / decoder_.rate();
}

Status AudioClock::Feed() {
    if (!playing_ || !adapter_) {
        return Status::Success();
    }
    if (Status fed = feed_.Fill(*adapter_); !fed.ok()) {
        return fed;
    }
    return DeviceStatus();
}

bool AudioClock::Finished() const {
    // A clock that has not been started since Open or a Seek never reads as finished.
    return started_ && adapter_ && feed_.Finished(*adapter_);
}

void AudioClock::SetVolume(double linear) {
    if (sink_) {
        sink_->setVolume(linear);
    }
}

}  // namespace tunovex::play
