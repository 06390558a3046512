/*
 * Builds a PNG in memory. Each pixel row becomes a filter byte of 0 followed by three bytes a
 * pixel, and all rows are deflated in one zlib call. The compressed stream is placed between the
 * IHDR and IEND chunks after the PNG signature. WritePng hands the bytes to an OutputFile and
 * returns the status of its Commit.
 */
#include "play/PngWriter.h"

#include <zlib.h>

#include <array>
#include <string_view>

#include "encode/OutputFile.h"

namespace tunovex::play {
namespace {

// PNG stores every number big-endian, high byte first.
void Put32(std::vector<uint8_t>& out, uint32_t value) {
    out.push_back(static_cast<uint8_t>(value >> 24));
    out.push_back(static_cast<uint8_t>(value >> 16));
    out.push_back(static_cast<uint8_t>(value >> 8));
    out.push_back(static_cast<uint8_t>(value));
}

void PutChunk(std::vector<uint8_t>& out, std::string_view type, const std::vector<uint8_t>& data) {
    Put32(out, static_cast<uint32_t>(data.size()));
    // typeAt marks where the type starts, because the length field before it is not part of the
    // checksum.
    const size_t typeAt = out.size();
    out.insert(out.end(), type.begin(), type.end());
    out.insert(out.end(), data.begin(), data.end());
    // The checksum covers the type and the data.
    const uLong crc =
        crc32(crc32(0L, Z_NULL, 0), out.data() + typeAt, static_cast<uInt>(out.size() - typeAt));
    Put32(out, static_cast<uint32_t>(crc));
}

}  // namespace

std::vector<uint8_t> EncodePng(int width, int height, const uint32_t* pixels) {
    // Example: a width of 300 gives 901 bytes a row.
    const size_t rowBytes = static_cast<size_t>(width) * 3 + 1;
    std::vector<uint8_t> raw(rowBytes * static_cast<size_t>(height));
    for (int y = 0; y < height; ++y) {
        uint8_t* row = raw.data() + static_cast<size_t>(y) * rowBytes;
        *row++ = 0;  // filter: none
        const uint32_t* in = pixels + static_cast<ptrdiff_t>(y) * width;
        for (int x = 0; x < width; ++x) {
            *row++ = static_cast<uint8_t>(in[x] >> 16);
            *row++ = static_cast<uint8_t>(in[x] >> 8);
            *row++ = static_cast<uint8_t>(in[x]);
        }
    }
    // compressBound is the largest size deflate can produce, so one compress2 call fits, and that
    // call sets packedSize to the real size.
    uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
    std::vector<uint8_t> packed(packedSize);
    compress2(packed.data(), &packedSize, raw.data(), static_cast<uLong>(raw.size()),
              Z_DEFAULT_COMPRESSION);
    packed.resize(packedSize);

    std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<uint8_t> header;
    Put32(header, static_cast<uint32_t>(width));
    Put32(header, static_cast<uint32_t>(height));
    header.insert(header.end(), {8, 2, 0, 0, 0});  // 8 bits, RGB, deflate, filters, no interlace
    PutChunk(png, "IHDR", header);
    PutChunk(png, "IDAT", packed);
    PutChunk(png, "IEND", {});
    return png;
}

Status WritePng(const std::string& path, int width, int height, const uint32_t* pixels) {
    OutputFile out;
    if (Status created = out.Create(path); !created.ok()) {
        return created;
    }
    out.Write(EncodePng(width, height, pixels));
    return out.Commit();
}

}  // namespace tunovex::play
