/*
 * Writes a 44-byte PCM WAV header followed by a sine tone, with every number written little-endian
 * through Put.
 */
#include "tests/support/WaveFixture.h"

#include <cmath>
#include <fstream>
#include <vector>

namespace tunovex::test {
namespace {

void Put(std::vector<char>& out, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) {
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
    }
}

}  // namespace

void WriteToneWave(const std::string& path, uint32_t frames, uint32_t sampleRate,
                   uint16_t channels, uint16_t bitsPerSample) {
    const uint32_t blockAlign = channels * bitsPerSample / 8;
    // For example, 2 channels of 16 bits give 4-byte frames, so 44100 frames make 176400 data
    // bytes, and the RIFF size field holds that plus 36.
    const uint32_t dataSize = frames * blockAlign;
    std::vector<char> bytes = {'R', 'I', 'F', 'F'};
    Put(bytes, dataSize + 36, 4);
    for (const char c : std::string("WAVEfmt ")) {
        bytes.push_back(c);
    }
    Put(bytes, 16, 4);
    Put(bytes, 1, 2);
    Put(bytes, channels, 2);
    Put(bytes, sampleRate, 4);
    Put(bytes, sampleRate * blockAlign, 4);
    Put(bytes, blockAlign, 2);
    Put(bytes, bitsPerSample, 2);
    for (const char c : std::string("data")) {
        bytes.push_back(c);
    }
    Put(bytes, dataSize, 4);
    for (uint32_t i = 0; i < frames; ++i) {
        // An amplitude of 3000 keeps the tone quiet. The same sample goes to every channel, cut to
        // its low bitsPerSample/8 bytes.
        const auto sample = static_cast<int16_t>(3000 * std::sin(i * 0.0626));
        for (uint16_t c = 0; c < channels; ++c) {
            Put(bytes, static_cast<uint16_t>(sample), bitsPerSample / 8);
        }
    }
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace tunovex::test
