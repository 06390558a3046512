/*
 * Builds the .qdx graphics file from a record stream file of 16-byte graphics records, and holds
 * the per-block scrambling and its inverse. WriteGraphicsFile reads the stream in chunks of 4096
 * blocks, scrambles each block with its running index, and writes the header, the blocks and the
 * trailer. The block index counts across chunks, so how a block is scrambled depends on its place
 * in the whole file.
 */
#include "encode/GraphicsFile.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#include "encode/InputFile.h"
#include "encode/OutputFile.h"

namespace tunovex {
namespace {

constexpr size_t kBlocksPerRead = 4096;

uint16_t BlockKey(uint32_t index) {
    // Index 0 gives key 256 and index 1 gives 257; the cast wraps, so index 65280 gives 0.
    return static_cast<uint16_t>(256 + index);
}

void XorTimeStamp(std::span<uint8_t, GraphicsRecord::kSize> block, uint32_t index) {
    const uint16_t key = BlockKey(index);
    // The key's low byte goes into byte 14 and its high byte into byte 15, like the little-endian
    // time stamp; for example, index 0 flips bit 0 of byte 15. An XOR applied twice undoes itself,
    // so scrambling and unscrambling share this step.
    block[GraphicsRecord::kTimeStampOffset] ^= static_cast<uint8_t>(key);
    block[GraphicsRecord::kTimeStampOffset + 1] ^= static_cast<uint8_t>(key >> 8);
}

}  // namespace

std::string GraphicsFilePath(const std::string& recordStreamPath) {
    const size_t nameStart = recordStreamPath.rfind('/');
    const size_t dot = recordStreamPath.rfind('.');
    // A "." in a directory name is not the start of a suffix.
    if (dot == std::string::npos || (nameStart != std::string::npos && dot < nameStart)) {
        return recordStreamPath + ".qdx";
    }
    return recordStreamPath.substr(0, dot) + ".qdx";
}

void ScrambleGraphicsBlock(std::span<uint8_t, GraphicsRecord::kSize> block, uint32_t index) {
    // Rotates bytes 0, 2 and 4: if they hold a, b and c, they become b, c and a ^ 0x7F.
    const uint8_t b0 = block[0];
    block[0] = block[2];
    block[2] = block[4];
    block[4] = static_cast<uint8_t>(b0 ^ 0x7F);
    XorTimeStamp(block, index);
}

void UnscrambleGraphicsBlock(std::span<uint8_t, GraphicsRecord::kSize> block, uint32_t index) {
    // Reverses the rotation: b, c and a ^ 0x7F at bytes 0, 2 and 4 become a, b and c again.
    const uint8_t c4 = block[4];
    block[4] = block[2];
    block[2] = block[0];
    block[0] = static_cast<uint8_t>(c4 ^ 0x7F);
    XorTimeStamp(block, index);
}

Status WriteGraphicsFile(const std::string& recordStreamPath) {
    if (recordStreamPath.empty()) {
        return Status::Success();
    }
    InputFile source;
    if (Status opened = source.Open(recordStreamPath); !opened.ok()) {
        return opened;
    }
    const uint64_t length = source.size();
    // The header's length field has four bytes, so a longer stream is refused before any output
    // file is created.
    if (length > UINT32_MAX) {
        return {StatusCode::InvalidInput,
                "Cannot convert " + recordStreamPath + ": the record stream is too long"};
    }
    const std::string outputPath = GraphicsFilePath(recordStreamPath);
    OutputFile output;
    if (Status created = output.Create(outputPath); !created.ok()) {
        return created;
    }

    // Bytes 8 to 11 stay zero, and bytes 12 to 15 get the stream length in little-endian order;
    // for example, 48 bytes give 30 00 00 00.
    std::array<uint8_t, kGraphicsHeaderSize> header{'Z', 'O', 'K', 'A', 'M', 'C', 0x00, 0x01};
    for (int k = 0; k < 4; ++k) {
        header[12 + static_cast<size_t>(k)] = static_cast<uint8_t>(length >> (8 * k));
    }
    output.Write(header);

    std::vector<uint8_t> buffer(kBlocksPerRead * GraphicsRecord::kSize);
    uint64_t done = 0;
    uint32_t index = 0;
    while (done < length) {
        // The last chunk asks only for the bytes that remain, for example 40.
        const size_t want = static_cast<size_t>(std::min<uint64_t>(buffer.size(), length - done));
        size_t got = 0;
        if (Status read = source.Read(std::span(buffer).first(want), got); !read.ok()) {
            return read;
        }
        // Fewer bytes than asked means the file is now shorter than the size taken at open.
        if (got < want) {
            return {StatusCode::IoError,
                    "Cannot read " + recordStreamPath + ": the file got shorter"};
        }
        // Rounds up to whole blocks: 40 bytes give (40 + 15) / 16 = 3 blocks, with bytes 40 to 47
        // zeroed before scrambling.
        const size_t blocks = (got + GraphicsRecord::kSize - 1) / GraphicsRecord::kSize;
        std::fill(buffer.begin() + static_cast<ptrdiff_t>(got),
                  buffer.begin() + static_cast<ptrdiff_t>(blocks * GraphicsRecord::kSize), 0);
        for (size_t b = 0; b < blocks; ++b) {
            ScrambleGraphicsBlock(
                std::span(buffer).subspan(b * GraphicsRecord::kSize).first<GraphicsRecord::kSize>(),
                index++);
        }
        output.Write(std::span(buffer).first(blocks * GraphicsRecord::kSize));
        // `done` counts stream bytes, not padded bytes; every chunk but the last fills the whole
        // buffer, which holds whole blocks, so only the last chunk is ever padded.
        done += got;
    }
    source.Close();

    static constexpr uint8_t kTrailer[kGraphicsTrailerSize] = {
        0x00, 'Z', 'O', 'K', 'A', 'U', 'S', 'A', '9', '9', '9', '9', '9', '9', 0xFF, 0xFF};
    output.Write(kTrailer);
    return output.Commit();
}

}  // namespace tunovex
