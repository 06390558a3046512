/*
 * Builds the fixed 44-byte header of a CD-layout PCM WAV file, writing every field little-endian
 * by hand. It also computes the data size the header declares so that no byte of that size is
 * 0x1A. The audio writer pads its output by the returned count so the file matches that size.
 */
#include "encode/WaveHeader.h"

#include "encode/OutputFile.h"
#include "encode/WaveFormat.h"

namespace tunovex {
namespace {

void Put16(uint8_t* at, uint16_t value) {
    at[0] = static_cast<uint8_t>(value);
    at[1] = static_cast<uint8_t>(value >> 8);
}

void Put32(uint8_t* at, uint32_t value) {
    for (int k = 0; k < 4; ++k) {
        at[k] = static_cast<uint8_t>(value >> (8 * k));
    }
}

void PutTag(uint8_t* at, const char (&tag)[5]) {
    for (int k = 0; k < 4; ++k) {
        at[k] = static_cast<uint8_t>(tag[k]);
    }
}

}  // namespace

WaveDataSize AdjustWaveDataSize(uint32_t audioBytes) {
    WaveDataSize result{audioBytes, 0};
    for (int k = 0; k < 4; ++k) {
        // Example: 0x00011A20 has 0x1A in its second byte, so padCount is 0x100 and dataSize is
        // 0x00011B20.
        if (((audioBytes >> (8 * k)) & 0xFF) == 0x1A) {
            result.padCount += 1u << (8 * k);
        }
    }
    result.dataSize = audioBytes + result.padCount;
    return result;
}

bool FitsWaveHeader(uint64_t audioBytes) {
    // The RIFF size field holds the data size plus 36, so the data size must leave room for those
    // 36 bytes below 2^32.
    constexpr uint64_t kLimit = 0xFFFFFFFFull - (kWaveHeaderSize - 8);
    return audioBytes <= kLimit &&
           AdjustWaveDataSize(static_cast<uint32_t>(audioBytes)).dataSize <= kLimit;
}

std::array<uint8_t, kWaveHeaderSize> MakeWaveHeader(uint32_t dataSize) {
    constexpr uint16_t kBlockAlign = kCdChannels * kCdBitsPerSample / 8;
    std::array<uint8_t, kWaveHeaderSize> header{};
    uint8_t* h = header.data();
    PutTag(h, "RIFF");
    Put32(h + 4, dataSize + 36);
    PutTag(h + 8, "WAVE");
    PutTag(h + 12, "fmt ");
    Put32(h + 16, 16);
    Put16(h + 20, 1);
    Put16(h + 22, kCdChannels);
    Put32(h + 24, kCdSampleRate);
    Put32(h + 28, kCdSampleRate * kBlockAlign);
    Put16(h + 32, kBlockAlign);
    Put16(h + 34, kCdBitsPerSample);
    PutTag(h + 36, "data");
    Put32(h + 40, dataSize);
    return header;
}

uint32_t WriteWaveHeader(uint32_t audioBytes, OutputFile* audio) {
    const WaveDataSize size = AdjustWaveDataSize(audioBytes);
    // With no open file, only the pad count is wanted.
    if (audio != nullptr && audio->isOpen()) {
        audio->Write(MakeWaveHeader(size.dataSize));
    }
    return size.padCount;
}

}  // namespace tunovex
