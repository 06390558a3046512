#pragma once

#include <cstdint>
#include <string>

#include "core/Status.h"

namespace tunovex {

// Where the audio of a PCM WAV file lies. The encoder takes only the layout the capture and the
// split write: 44.1 kHz, 16 bits, two channels.
struct WaveLayout {
    uint64_t dataOffset = 0;
    uint64_t dataBytes = 0;  // limited to what the file really holds
    uint16_t channels = 0;
    uint32_t sampleRate = 0;
    uint16_t bitsPerSample = 0;
    uint16_t blockAlign = 0;
};

inline constexpr uint32_t kCdSampleRate = 44100;
inline constexpr uint16_t kCdChannels = 2;
inline constexpr uint16_t kCdBitsPerSample = 16;

// Reads the RIFF header of `path`; fails with a message for anything but CD-layout PCM audio.
Status ReadCdWaveLayout(const std::string& path, WaveLayout& layout);

}  // namespace tunovex
