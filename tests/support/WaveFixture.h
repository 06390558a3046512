#pragma once

#include <cstdint>
#include <string>

namespace tunovex::test {

// Writes a PCM WAV file of `frames` sample frames of a quiet tone in the given layout.
void WriteToneWave(const std::string& path, uint32_t frames, uint32_t sampleRate = 44100,
                   uint16_t channels = 2, uint16_t bitsPerSample = 16);

}  // namespace tunovex::test
