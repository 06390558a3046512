/*
 * Decodes an MP3 file through libmpg123 into one byte buffer of CD-DA samples. The handle is
 * limited to a single output format before the file is opened, that format is confirmed after
 * opening, and then the stream is read in 64 KiB chunks that are appended to the caller's vector
 * until the end of the stream. On big-endian hosts the samples are byte-swapped afterwards, so the
 * buffer holds little-endian samples on every host.
 */
#include "tools/disc-image/Mp3Decoder.h"

#include <mpg123.h>

#include <bit>
#include <memory>
#include <utility>

namespace tunovex::discimage {
namespace {

constexpr long kCdRate = 44100;

// Deleter for the unique_ptr, so every early return below closes the file and frees the handle.
struct HandleCloser {
    void operator()(mpg123_handle* handle) const {
        mpg123_close(handle);
        mpg123_delete(handle);
    }
};

Status Failed(const std::string& path, const std::string& why) {
    return Status::Failure(StatusCode::InvalidInput, "Cannot decode " + path + ": " + why);
}

}  // namespace

Status DecodeMp3(const std::string& path, std::vector<uint8_t>& pcm) {
    pcm.clear();
#if MPG123_API_VERSION < 46
    // API versions below 46 need this global initialisation before any handle is created.
    mpg123_init();
#endif
    int error = MPG123_OK;
    std::unique_ptr<mpg123_handle, HandleCloser> handle(mpg123_new(nullptr, &error));
    if (!handle) {
        return Failed(path, mpg123_plain_strerror(error));
    }
    mpg123_param(handle.get(), MPG123_ADD_FLAGS, MPG123_QUIET, 0.0);
    // Clearing every allowed format and then allowing only 44100 Hz, stereo, signed 16-bit makes
    // libmpg123 either convert to that output or fail here.
    if (mpg123_format_none(handle.get()) != MPG123_OK ||
        mpg123_format(handle.get(), kCdRate, MPG123_STEREO, MPG123_ENC_SIGNED_16) != MPG123_OK) {
        return Failed(path, mpg123_strerror(handle.get()));
    }
    if (mpg123_open(handle.get(), path.c_str()) != MPG123_OK) {
        return Failed(path, mpg123_strerror(handle.get()));
    }
    long rate = 0;
    int channels = 0;
    int encoding = 0;
    if (mpg123_getformat(handle.get(), &rate, &channels, &encoding) != MPG123_OK ||
        rate != kCdRate || channels != MPG123_STEREO || encoding != MPG123_ENC_SIGNED_16) {
        return Failed(path, "libmpg123 cannot give 44.1 kHz 16-bit stereo for it");
    }
    std::vector<unsigned char> chunk(64 * 1024);
    for (;;) {
        size_t done = 0;
        const int result = mpg123_read(handle.get(), chunk.data(), chunk.size(), &done);
        // Bytes delivered with any result, MPG123_DONE included, are kept before the result is
        // judged, so the last chunk is not lost.
        pcm.insert(pcm.end(), chunk.begin(), chunk.begin() + static_cast<ptrdiff_t>(done));
        if (result == MPG123_DONE) {
            break;
        }
        if (result == MPG123_NEW_FORMAT) {
            // The output format is fixed by the settings above, so a format change in the stream
            // only needs another read.
            continue;
        }
        if (result != MPG123_OK) {
            return Failed(path, mpg123_strerror(handle.get()));
        }
    }
    if (pcm.empty()) {
        return Failed(path, "it holds no audio");
    }
    if constexpr (std::endian::native == std::endian::big) {
        // Swaps each two-byte sample in place; an odd trailing byte would be left alone.
        for (size_t i = 0; i + 1 < pcm.size(); i += 2) {
            std::swap(pcm[i], pcm[i + 1]);  // CD-DA samples are little-endian
        }
    }
    return Status::Success();
}

}  // namespace tunovex::discimage
