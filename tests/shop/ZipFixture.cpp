/*
 * Builds ZIP archives for tests through minizip, with each entry deflated. An entry given a
 * declared size is written as pre-compressed raw data whose recorded size and CRC can differ from
 * its real contents. An entry given a Unix mode carries Unix attributes.
 */
#include "tests/shop/ZipFixture.h"

#include <zip.h>
#include <zlib.h>

#include <stdexcept>

#include "tests/support/TempDir.h"

namespace tunovex::test {
namespace {

// Negative window bits give a raw deflate stream without a zlib header, which is how ZIP stores
// deflated data. The output buffer is sized with deflateBound, so a single Z_FINISH call
// completes, and total_out trims the unused tail.
std::string RawDeflate(const std::string& bytes) {
    z_stream stream{};
    deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    std::string out(deflateBound(&stream, bytes.size()), '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    stream.avail_in = static_cast<uInt>(bytes.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    deflate(&stream, Z_FINISH);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
}

}  // namespace

void WriteZip(const std::string& path, const std::vector<ZipEntry>& entries) {
    zipFile zip = zipOpen64(path.c_str(), APPEND_STATUS_CREATE);
    if (zip == nullptr) {
        throw std::runtime_error("cannot create " + path);
    }
    for (const ZipEntry& entry : entries) {
        zip_fileinfo info{};
        info.tmz_date = {0, 0, 12, 1, 0, 2024};
        // The Unix mode goes in the high 16 bits of the external attributes, where ZIP readers
        // look for it.
        info.external_fa = static_cast<uLong>(entry.unixMode) << 16;
        // The host byte in version-made-by marks Unix only when a mode is given; otherwise readers
        // would ignore the mode bits.
        const uLong madeBy = entry.unixMode != 0 ? (3u << 8) | 20u : 20u;
        // Raw mode makes minizip store the bytes as given and take the size and CRC from the close
        // call instead of computing them.
        const bool raw = entry.declaredSize >= 0;
        zipOpenNewFileInZip4_64(zip, entry.name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr,
                                Z_DEFLATED, Z_DEFAULT_COMPRESSION, raw ? 1 : 0, -MAX_WBITS, 8,
                                Z_DEFAULT_STRATEGY, nullptr, 0, madeBy, 0, 0);
        if (raw) {
            const std::string deflated = RawDeflate(entry.bytes);
            zipWriteInFileInZip(zip, deflated.data(), static_cast<unsigned>(deflated.size()));
            // The CRC covers only the declared prefix, capped at the real length. For example, 10
            // real bytes with declaredSize 4 record size 4 and the CRC of the first 4 bytes. A
            // declaredSize of 20 records size 20 with the CRC of all 10 bytes.
            const size_t declared =
                std::min(static_cast<size_t>(entry.declaredSize), entry.bytes.size());
            const uLong crc = crc32(0, reinterpret_cast<const Bytef*>(entry.bytes.data()),
                                    static_cast<uInt>(declared));
            zipCloseFileInZipRaw64(zip, static_cast<ZPOS64_T>(entry.declaredSize), crc);
        } else {
            zipWriteInFileInZip(zip, entry.bytes.data(), static_cast<unsigned>(entry.bytes.size()));
            zipCloseFileInZip(zip);
        }
    }
    zipClose(zip, nullptr);
}

// Goes through a file in a temporary folder because WriteZip writes only to a path.
std::string ZipBytes(const std::vector<ZipEntry>& entries) {
    TempDir dir;
    const std::string path = dir.File("archive.zip");
    WriteZip(path, entries);
    return ReadFile(path);
}

}  // namespace tunovex::test
