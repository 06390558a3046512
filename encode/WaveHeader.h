#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace tunovex {

class OutputFile;

inline constexpr size_t kWaveHeaderSize = 44;

// The data size a WAV header declares for `audioBytes` of audio, and the zero bytes that must
// follow the audio so the file holds exactly that many.
struct WaveDataSize {
    uint32_t dataSize = 0;
    uint32_t padCount = 0;
};

// No byte of the declared size may be 0x1A (Ctrl-Z, which ends a file for text-mode readers):
// each such byte becomes 0x1B, and the difference is padding.
WaveDataSize AdjustWaveDataSize(uint32_t audioBytes);

// Whether `audioBytes` of audio, once adjusted, still fit the 32-bit sizes of a WAV header.
bool FitsWaveHeader(uint64_t audioBytes);

// The 44-byte header of 44.1 kHz 16-bit stereo PCM with the given (already adjusted) data size.
std::array<uint8_t, kWaveHeaderSize> MakeWaveHeader(uint32_t dataSize);

// Writes the header for `audioBytes` to `audio` when a file is given; returns the pad count
// either way. The caller appends the pad bytes after the last sector.
uint32_t WriteWaveHeader(uint32_t audioBytes, OutputFile* audio);

}  // namespace tunovex
