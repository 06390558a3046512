#pragma once

#include <cstdint>
#include <string>

#include "core/Status.h"

namespace tunovex {

// Receives the encoder's events on the user-interface thread, always after StartEncoding has
// returned: any number of OnProgress calls with growing values, then one OnComplete.
class Mp3EncoderEvents {
public:
    virtual ~Mp3EncoderEvents() = default;
    virtual void OnProgress(int32_t done) = 0;
    virtual void OnComplete() = 0;
};

// The MP3 encoder component. Per song: SetFiles, SetBitRate, GetTotal, StartEncoding; the events
// then report progress in units of GetTotal and completion. StopEncoding ends a running encoding
// early; OnComplete still follows, and the output may then be partial.
class Mp3Encoder {
public:
    static constexpr int32_t kDefaultBitRate = 128000;

    virtual ~Mp3Encoder() = default;

    virtual void SetEvents(Mp3EncoderEvents* events) = 0;
    virtual int16_t SetFiles(const std::string& wavPath, const std::string& mp3Path) = 0;
    virtual void SetBitRate(int32_t bitsPerSecond) = 0;
    // Total amount of work of the current files; 0 when the input cannot be encoded.
    virtual int32_t GetTotal() = 0;
    virtual int16_t StartEncoding() = 0;
    virtual int16_t StopEncoding() = 0;

    // How the last encoding ended, valid from its OnComplete on: success, Cancelled after
    // StopEncoding, or the reason it failed.
    virtual Status CompletionStatus() const = 0;
};

}  // namespace tunovex
