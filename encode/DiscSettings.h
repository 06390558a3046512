#pragma once

#include <cstdint>

#include "encode/Mp3Encoder.h"

namespace tunovex {

// What a job reads from the disc settings: the MP3 bit rate and the sync offset (sectors added
// to every graphics time stamp). Both are read when they are used, so a change applies at once.
class DiscSettings {
public:
    virtual ~DiscSettings() = default;
    virtual int32_t BitRate() const = 0;
    virtual int32_t Sync() const = 0;
};

// Settings held as plain values, for programs without the Disc Setting window.
class FixedDiscSettings : public DiscSettings {
public:
    FixedDiscSettings() = default;
    FixedDiscSettings(int32_t bitsPerSecond, int32_t syncSectors)
        : bitRate(bitsPerSecond), sync(syncSectors) {}
    int32_t BitRate() const override { return bitRate; }
    int32_t Sync() const override { return sync; }

    int32_t bitRate = Mp3Encoder::kDefaultBitRate;
    int32_t sync = 0;
};

}  // namespace tunovex
