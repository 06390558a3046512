#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/Status.h"

namespace tunovex::play {

class Mp3Decoder;

// What the feed needs of an audio output: the size of its buffer, the room left in it, and a
// way to put samples in (which may take fewer bytes than offered).
class PcmSink {
public:
    virtual ~PcmSink() = default;
    virtual size_t bufferBytes() const = 0;
    virtual size_t freeBytes() const = 0;
    virtual size_t Write(const uint8_t* data, size_t size) = 0;
};

// Keeps an audio output fed from a decoder and knows which sample frame the listener hears:
// the frames written since the last restart, less those still waiting in the output's buffer.
// That position drives the picture.
class AudioFeed {
public:
    explicit AudioFeed(Mp3Decoder& decoder);

    // Writes decoded audio while the output has room.
    Status Fill(PcmSink& sink);
    // The output was emptied; decoding goes on from `frame`.
    Status Restart(int64_t frame);

    int64_t PlayedFrames(const PcmSink& sink) const;
    // Every frame of the file was written and the output has played them.
    bool Finished(const PcmSink& sink) const;

private:
    Mp3Decoder& decoder_;
    std::vector<uint8_t> pending_;  // decoded, not yet taken by the output
    size_t pendingAt_ = 0;
    int64_t startFrame_ = 0;
    uint64_t writtenBytes_ = 0;
    bool endOfFile_ = false;
};

}  // namespace tunovex::play
