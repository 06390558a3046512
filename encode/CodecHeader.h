#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace tunovex {

// The six bytes in front of a codec block: three 16-bit values stored high bytes first as a group
// (offsets 0-2), then low bytes as a group (offsets 3-5).
struct CodecHeader {
    static constexpr size_t kSize = 6;

    uint16_t plainSum = 0;  // sum of the plain bytes, modulo 65536
    uint16_t codeSum = 0;   // sum of the code bytes after the header, modulo 65536
    uint16_t length = 0;    // plain length, modulo 65536

    static CodecHeader Read(std::span<const uint8_t, kSize> bytes) {
        CodecHeader header;
        header.plainSum = static_cast<uint16_t>(bytes[0] << 8 | bytes[3]);
        header.codeSum = static_cast<uint16_t>(bytes[1] << 8 | bytes[4]);
        header.length = static_cast<uint16_t>(bytes[2] << 8 | bytes[5]);
        return header;
    }

    void Write(std::span<uint8_t, kSize> bytes) const {
        bytes[0] = static_cast<uint8_t>(plainSum >> 8);
        bytes[1] = static_cast<uint8_t>(codeSum >> 8);
        bytes[2] = static_cast<uint8_t>(length >> 8);
        bytes[3] = static_cast<uint8_t>(plainSum & 0xFF);
        bytes[4] = static_cast<uint8_t>(codeSum & 0xFF);
        bytes[5] = static_cast<uint8_t>(length & 0xFF);
    }
};

// Byte sum modulo 65536, as both checksums use it.
inline uint16_t CodecByteSum(std::span<const uint8_t> bytes) {
    uint32_t sum = 0;
    for (const uint8_t byte : bytes) {
        sum += byte;
    }
    return static_cast<uint16_t>(sum);
}

}  // namespace tunovex
