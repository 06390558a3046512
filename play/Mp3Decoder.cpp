/*
 * Wraps one libmpg123 handle, made in the constructor and freed in the destructor, whose open file
 * is replaced on each Open. Open allows only signed 16-bit output at every rate the library
 * offers, then reads the format and scans the file for its length. Read and Seek fail until an
 * Open succeeds. Failures become InvalidInput statuses that name the action, the path and the
 * library's error text.
 */
#include "play/Mp3Decoder.h"

#include <mpg123.h>

#include <mutex>

namespace tunovex::play {
namespace {

void InitialiseLibrary() {
    static std::once_flag once;
    // Needed by library versions before 1.27; harmless after.
    std::call_once(once, [] { mpg123_init(); });
}

}  // namespace

Mp3Decoder::Mp3Decoder() {
    InitialiseLibrary();
    int error = MPG123_OK;
    handle_ = mpg123_new(nullptr, &error);
    if (handle_ != nullptr) {
        // MPG123_QUIET stops the library printing its own messages; errors still come back as
        // return codes.
        mpg123_param(handle_, MPG123_ADD_FLAGS, MPG123_QUIET, 0.0);
    }
}

Mp3Decoder::~Mp3Decoder() {
    Close();
    if (handle_ != nullptr) {
        mpg123_delete(handle_);
    }
}

void Mp3Decoder::Close() {
    // mpg123_close is called only for an open file, so Close may run again from Open or from the
    // destructor.
    if (handle_ != nullptr && open_) {
        mpg123_close(handle_);
    }
    open_ = false;
}

Status Mp3Decoder::Failure(const std::string& what) const {
    return {StatusCode::InvalidInput,
            "Cannot " + what + " " + path_ + ": " +
                (handle_ != nullptr ? mpg123_strerror(handle_) : "the MP3 decoder did not start")};
}

Status Mp3Decoder::Open(const std::string& path) {
    Close();
    path_ = path;
    if (handle_ == nullptr) {
        return Failure("decode");
    }
    // Every rate and channel count the file may have, always as 16-bit samples.
    mpg123_format_none(handle_);
    const long* rates = nullptr;
    size_t rateCount = 0;
    mpg123_rates(&rates, &rateCount);
    for (size_t i = 0; i < rateCount; ++i) {
        mpg123_format(handle_, rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16);
    }
    if (mpg123_open(handle_, path.c_str()) != MPG123_OK) {
        return Failure("open");
    }
    open_ = true;
    int encoding = 0;
    if (mpg123_getformat(handle_, &rate_, &channels_, &encoding) != MPG123_OK || rate_ <= 0) {
        // The message is taken before Close runs, and Close leaves isOpen false for any later Read
        // or Seek.
        const Status failure = Failure("decode");
        Close();
        return failure;
    }
    mpg123_scan(handle_);
    const off_t length = mpg123_length(handle_);
    // A negative length, which the library gives when the length is unknown, is stored as 0.
    length_ = length > 0 ? static_cast<int64_t>(length) : 0;
    return Status::Success();
}

Status Mp3Decoder::Read(std::span<uint8_t> pcm, size_t& got) {
    got = 0;
    if (!isOpen()) {
        return Failure("decode");
    }
    // Example: 16383 bytes in stereo (4 bytes a frame) asks for 16380, so no frame is ever split
    // between calls.
    const size_t wanted = pcm.size() - pcm.size() % bytesPerFrame();
    while (got < wanted) {
        size_t done = 0;
        const int result = mpg123_read(handle_, pcm.data() + got, wanted - got, &done);
        got += done;
        if (result == MPG123_DONE) {
            break;
        }
        if (result == MPG123_NEW_FORMAT) {
            continue;  // the same 16-bit samples; the first frame announces itself
        }
        if (result != MPG123_OK) {
            return Failure("decode");
        }
    }
    got -= got % bytesPerFrame();
    return Status::Success();
}

Status Mp3Decoder::Seek(int64_t frame) {
    if (!isOpen()) {
        return Failure("decode");
    }
    if (mpg123_seek(handle_, static_cast<off_t>(frame), SEEK_SET) < 0) {
        return Failure("seek in");
    }
    return Status::Success();
}

}  // namespace tunovex::play
