#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "core/Status.h"

struct mpg123_handle_struct;

namespace tunovex::play {

// Decodes an MP3 file (an ID3v2 tag in front, however large, is skipped) to 16-bit signed
// little-endian PCM at the file's own rate and channel count, through libmpg123.
class Mp3Decoder {
public:
    Mp3Decoder();
    ~Mp3Decoder();
    Mp3Decoder(const Mp3Decoder&) = delete;
    Mp3Decoder& operator=(const Mp3Decoder&) = delete;

    Status Open(const std::string& path);
    bool isOpen() const { return handle_ != nullptr && open_; }
    long rate() const { return rate_; }
    int channels() const { return channels_; }
    size_t bytesPerFrame() const { return static_cast<size_t>(channels_) * 2; }
    // Sample frames in the whole file (found by scanning it once at Open).
    int64_t lengthFrames() const { return length_; }

    // Fills `pcm` with whole sample frames as far as the file goes; `got` 0 means the end.
    Status Read(std::span<uint8_t> pcm, size_t& got);
    // The next Read starts at this sample frame.
    Status Seek(int64_t frame);

private:
    Status Failure(const std::string& what) const;
    void Close();

    mpg123_handle_struct* handle_ = nullptr;
    bool open_ = false;
    std::string path_;
    long rate_ = 0;
    int channels_ = 0;
    int64_t length_ = 0;
};

}  // namespace tunovex::play
