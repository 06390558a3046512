/*
 * Reads and writes the parts of an ID3v2 tag: synchsafe sizes, the 10-byte tag header, frame
 * headers appended to a buffer, and the offset where the audio starts after a leading tag. The
 * audio start is found from the first 10 bytes and the file size alone, so a caller may pass
 * either the whole file or just its head.
 */
#include "encode/Id3v2Tag.h"

#include <cstring>

namespace tunovex {
namespace {

constexpr uint8_t kVersionWithFooter = 4;
constexpr uint8_t kFooterFlag = 0x10;

}  // namespace

std::array<uint8_t, 4> SynchsafeBytes(uint32_t value) {
    // For example, 300 (0x12C) gives 00 00 02 2C; bits above the 28 that fit are dropped by the
    // shift and mask.
    return {static_cast<uint8_t>((value >> 21) & 0x7F), static_cast<uint8_t>((value >> 14) & 0x7F),
            static_cast<uint8_t>((value >> 7) & 0x7F), static_cast<uint8_t>(value & 0x7F)};
}

uint32_t SynchsafeValue(std::span<const uint8_t, 4> bytes) {
    // Each byte's top bit is masked off, so 00 00 02 2C reads back as 300.
    return static_cast<uint32_t>(bytes[0] & 0x7F) << 21 |
           static_cast<uint32_t>(bytes[1] & 0x7F) << 14 |
           static_cast<uint32_t>(bytes[2] & 0x7F) << 7 | static_cast<uint32_t>(bytes[3] & 0x7F);
}

std::array<uint8_t, kId3v2HeaderSize> Id3v2TagHeader(uint32_t framesSize) {
    // Bytes 3 to 5 are version 3, revision 0 and no flags, and the size goes into bytes 6 to 9.
    std::array<uint8_t, kId3v2HeaderSize> header{'I', 'D', '3', 3, 0, 0};
    const std::array<uint8_t, 4> size = SynchsafeBytes(framesSize);
    std::memcpy(header.data() + 6, size.data(), size.size());
    return header;
}

void AppendFrameHeader(std::vector<uint8_t>& out, std::string_view id, uint32_t size,
                       uint16_t flags) {
    for (size_t i = 0; i < 4; ++i) {
        // IDs shorter than four characters are padded with spaces, and longer ones are cut to
        // four.
        out.push_back(i < id.size() ? static_cast<uint8_t>(id[i]) : ' ');
    }
    // The frame size is big-endian and not synchsafe: 300 gives 00 00 01 2C.
    for (int shift = 24; shift >= 0; shift -= 8) {
        out.push_back(static_cast<uint8_t>(size >> shift));
    }
    out.push_back(static_cast<uint8_t>(flags >> 8));
    out.push_back(static_cast<uint8_t>(flags & 0xFF));
}

size_t Id3v2AudioStart(std::span<const uint8_t> file) {
    return static_cast<size_t>(Id3v2AudioStart(file, file.size()));
}

uint64_t Id3v2AudioStart(std::span<const uint8_t> head, uint64_t fileSize) {
    if (head.size() < kId3v2HeaderSize || fileSize < kId3v2HeaderSize ||
        std::memcmp(head.data(), "ID3", 3) != 0) {
        return 0;
    }
    const std::span<const uint8_t, 4> sizeBytes = head.subspan<6, 4>();
    // A size byte with its top bit set is not synchsafe, so the file is treated as having no tag.
    for (const uint8_t byte : sizeBytes) {
        if (byte & 0x80) {
            return 0;
        }
    }
    // For example, size bytes 00 00 02 2C give 10 + 300 = 310.
    uint64_t start = kId3v2HeaderSize + uint64_t{SynchsafeValue(sizeBytes)};
    // A version 4 tag may end in a 10-byte footer that its size does not count.
    if (head[3] == kVersionWithFooter && (head[5] & kFooterFlag) != 0) {
        // With the footer, 310 becomes 320.
        start += kId3v2HeaderSize;
    }
    // A start at or past the end of the file gives 0.
    return start < fileSize ? start : 0;
}

}  // namespace tunovex
