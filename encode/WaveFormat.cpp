/*
 * Reads a WAV file's RIFF header chunk by chunk to find where its PCM samples lie, and checks that
 * they have the CD layout. The little-endian readers decode the header fields. Every failure after
 * the file opens is reported as InvalidInput, with the path in the message.
 */
#include "encode/WaveFormat.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

namespace tunovex {
namespace {

uint32_t Le32(const unsigned char* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
           static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

uint16_t Le16(const unsigned char* p) {
    return static_cast<uint16_t>(p[0] | p[1] << 8);
}

Status Invalid(const std::string& path, const char* why) {
    return Status::Failure(StatusCode::InvalidInput, path + ": " + why);
}

}  // namespace

Status ReadCdWaveLayout(const std::string& path, WaveLayout& layout) {
    layout = {};
    // The file is closed on every return through the unique_ptr's deleter.
    std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path.c_str(), "rb"), &std::fclose);
    if (!file) {
        return Status::Failure(StatusCode::NotFound, path + ": " + std::strerror(errno));
    }
    if (std::fseek(file.get(), 0, SEEK_END) != 0) {
        return Invalid(path, "cannot be read");
    }
    // A failed ftell (negative) counts as an empty file, so the data size below clamps to 0
    // instead of trusting the chunk header.
    const long fileSizeLong = std::ftell(file.get());
    std::rewind(file.get());
    const uint64_t fileSize = fileSizeLong < 0 ? 0 : static_cast<uint64_t>(fileSizeLong);

    unsigned char riff[12];
    if (std::fread(riff, 1, sizeof riff, file.get()) != sizeof riff ||
        std::memcmp(riff, "RIFF", 4) != 0 || std::memcmp(riff + 8, "WAVE", 4) != 0) {
        return Invalid(path, "not a RIFF WAVE file");
    }
    bool haveFormat = false;
    uint64_t position = sizeof riff;
    // Each pass seeks to `position` and reads one 8-byte chunk header there. The seek is needed
    // because a format chunk longer than 16 bytes leaves the file pointer inside its body. Chunks
    // other than format and data are skipped.
    for (;;) {
        unsigned char chunk[8];
        if (std::fseek(file.get(), static_cast<long>(position), SEEK_SET) != 0 ||
            std::fread(chunk, 1, sizeof chunk, file.get()) != sizeof chunk) {
            // Running off the end names the chunk still missing: the format chunk if none was
            // seen, otherwise the data chunk.
            return Invalid(path, haveFormat ? "no data chunk" : "no format chunk");
        }
        const uint64_t chunkSize = Le32(chunk + 4);
        const uint64_t body = position + sizeof chunk;
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            unsigned char format[16];
            if (chunkSize < sizeof format ||
                std::fread(format, 1, sizeof format, file.get()) != sizeof format) {
                return Invalid(path, "format chunk too short");
            }
            if (Le16(format) != 1) {
                return Invalid(path, "audio is not PCM");
            }
            layout.channels = Le16(format + 2);
            layout.sampleRate = Le32(format + 4);
            layout.blockAlign = Le16(format + 12);
            layout.bitsPerSample = Le16(format + 14);
            haveFormat = true;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            if (!haveFormat) {
                return Invalid(path, "data chunk before the format chunk");
            }
            layout.dataOffset = body;
            // Example: a data chunk declaring 1,000,000 bytes whose body starts at 44 in a
            // 500,044-byte file gives dataBytes 500,000.
            layout.dataBytes = std::min<uint64_t>(chunkSize, fileSize > body ? fileSize - body : 0);
            break;
        }
        // Chunks are padded to an even length.
        position = body + chunkSize + (chunkSize & 1);
    }
    // A block align of 4 is two channels of two bytes each.
    if (layout.sampleRate != kCdSampleRate || layout.channels != kCdChannels ||
        layout.bitsPerSample != kCdBitsPerSample || layout.blockAlign != 4) {
        return Invalid(path, "audio is not 44.1 kHz 16-bit stereo PCM");
    }
    return Status::Success();
}

}  // namespace tunovex
