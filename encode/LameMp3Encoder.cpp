/*
 * Encodes a CD-format WAV file to a constant-bit-rate MP3 on a worker thread. SetFiles reads the
 * file's layout, and GetTotal turns it into a count of MP3 frames. StartEncoding starts the thread
 * with copies of the paths, layout and bit rate. The worker reads chunks, converts little-endian
 * bytes to samples, encodes them into a temporary file and renames that file at the end. Progress
 * and completion are posted through EventPoster behind a weak pointer. The completion callback
 * joins the worker, clears running_ and stores the status. StopEncoding only sets an atomic flag,
 * which the worker checks once per chunk.
 */
#include "encode/LameMp3Encoder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

namespace tunovex {
namespace {

// A chunk is 32 MP3 frames, which is 36,864 sample frames. A sample frame is four bytes: two
// 16-bit samples.
constexpr size_t kFramesPerChunk = LameMp3Encoder::kSamplesPerFrame * 32;
constexpr size_t kBytesPerFrame = 4;

int32_t FramesToWork(uint64_t sampleFrames) {
    // The count rounds up, so a partly filled last MP3 frame still counts. For example, 1,153
    // sample frames give 2.
    return static_cast<int32_t>((sampleFrames + LameMp3Encoder::kSamplesPerFrame - 1) /
                                LameMp3Encoder::kSamplesPerFrame);
}

Status ErrnoFailure(const std::string& what) {
    return Status::Failure(StatusCode::IoError, what + ": " + std::strerror(errno));
}

bool WriteAll(int fd, const unsigned char* data, size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        // An interrupted write is retried and a short write continues from where it stopped. A
        // write of zero bytes counts as failure, so the loop cannot spin.
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return false;
        }
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

class LameSession {
public:
    // lame.init() may return null. Encode checks get() before using it, and the destructor closes
    // only a real session.
    explicit LameSession(const LameLibrary& lame) : lame_(lame), flags_(lame.init()) {}
    ~LameSession() {
        if (flags_ != nullptr) {
            lame_.close(flags_);
        }
    }
    LameSession(const LameSession&) = delete;
    LameSession& operator=(const LameSession&) = delete;
    lame_global_flags* get() const { return flags_; }

private:
    const LameLibrary& lame_;
    lame_global_flags* flags_;
};

}  // namespace

LameMp3Encoder::LameMp3Encoder(std::shared_ptr<const LameLibrary> lame, EventPoster& poster)
    : lame_(std::move(lame)), poster_(poster), self_(std::make_shared<LameMp3Encoder*>(this)) {}

LameMp3Encoder::~LameMp3Encoder() {
    // The stop flag makes a running worker leave at its next chunk, so join returns. Resetting
    // self_ afterwards makes any event still queued find nothing.
    stopRequested_ = true;
    if (worker_.joinable()) {
        worker_.join();
    }
    self_.reset();
}

int16_t LameMp3Encoder::SetFiles(const std::string& wavPath, const std::string& mp3Path) {
    wavPath_ = wavPath;
    mp3Path_ = mp3Path;
    // The layout status is kept, so GetTotal reports 0 and StartEncoding reports this failure.
    layoutStatus_ = ReadCdWaveLayout(wavPath_, layout_);
    return layoutStatus_.ok() ? 0 : -1;
}

int32_t LameMp3Encoder::GetTotal() {
    if (!layoutStatus_.ok()) {
        return 0;
    }
    // For example, 176,400 data bytes are 44,100 sample frames, which round up to 39 MP3 frames.
    return FramesToWork(layout_.dataBytes / kBytesPerFrame);
}

int16_t LameMp3Encoder::StartEncoding() {
    if (running_) {
        return -1;
    }
    running_ = true;
    completion_ = Status::Success();
    stopRequested_ = false;
    // Even when nothing can be encoded, a completion is posted. The listener still gets OnComplete
    // with the failure, and that callback clears running_.
    if (!layoutStatus_.ok() || wavPath_.empty()) {
        PostComplete(wavPath_.empty() ? Status::Failure(StatusCode::InvalidInput, "no input file")
                                      : layoutStatus_);
        return -1;
    }
    // A worker that has finished but whose completion has not run yet is joined before worker_ is
    // given a new thread.
    if (worker_.joinable()) {
        worker_.join();
    }
    worker_ = std::thread([this, wav = wavPath_, mp3 = mp3Path_, layout = layout_,
                           rate = bitRate_] { PostComplete(Encode(wav, mp3, layout, rate)); });
    return 0;
}

int16_t LameMp3Encoder::StopEncoding() {
    // The worker checks this flag before each chunk. The result arrives as a Cancelled completion
    // status.
    stopRequested_ = true;
    return 0;
}

void LameMp3Encoder::PostProgress(int32_t done) {
    poster_.Post([weak = std::weak_ptr<LameMp3Encoder*>(self_), done] {
        if (const auto self = weak.lock(); self && (*self)->events_ != nullptr) {
            (*self)->events_->OnProgress(done);
        }
    });
}

// The worker posts this as its last action, so the join in the callback waits only for that thread
// to return.
void LameMp3Encoder::PostComplete(Status status) {
    poster_.Post([weak = std::weak_ptr<LameMp3Encoder*>(self_), status = std::move(status)] {
        const auto self = weak.lock();
        if (!self) {
            return;
        }
        LameMp3Encoder& encoder = **self;
        if (encoder.worker_.joinable()) {
            encoder.worker_.join();
        }
        encoder.running_ = false;
        encoder.completion_ = status;
        if (encoder.events_ != nullptr) {
            encoder.events_->OnComplete();
        }
    });
}

Status LameMp3Encoder::Encode(const std::string& wavPath, const std::string& mp3Path,
                              const WaveLayout& layout, int32_t bitRate) {
    const LameLibrary& lame = *lame_;
    LameSession session(lame);
    lame_global_flags* flags = session.get();
    if (flags == nullptr) {
        return Status::Failure(StatusCode::IoError, "the MP3 encoder could not start");
    }
    lame.setInSampleRate(flags, static_cast<int>(layout.sampleRate));
    lame.setNumChannels(flags, layout.channels);
    lame.setVbr(flags, vbr_off);
    // bitRate is in bits per second and LAME takes kilobits, so 128,000 becomes 128.
    lame.setBitRate(flags, bitRate / 1000);
    lame.setQuality(flags, kQuality);
    lame.setWriteVbrTag(flags, 0);
    if (lame.initParams(flags) < 0) {
        return Status::Failure(StatusCode::InvalidInput,
                               "the MP3 encoder refuses the bit rate " + std::to_string(bitRate));
    }

    std::unique_ptr<FILE, int (*)(FILE*)> input(std::fopen(wavPath.c_str(), "rb"), &std::fclose);
    if (!input || std::fseek(input.get(), static_cast<long>(layout.dataOffset), SEEK_SET) != 0) {
        return ErrnoFailure(wavPath);
    }
    // The MP3 is written beside its final name and renamed at the end, so a failed or stopped
    // encoding never leaves a half file under that name.
    std::string partial = mp3Path + ".XXXXXX";
    // mkstemp replaces the XXXXXX in place and creates the file with mode 0600. fchmod then gives
    // it ordinary read permissions.
    const int output = ::mkstemp(partial.data());
    if (output < 0) {
        return ErrnoFailure(mp3Path);
    }
    ::fchmod(output, 0644);
    const auto abandon = [&](Status status) {
        ::close(output);
        ::unlink(partial.c_str());
        return status;
    };

    const uint64_t totalFrames = layout.dataBytes / kBytesPerFrame;
    std::vector<unsigned char> bytes(kFramesPerChunk * kBytesPerFrame);
    std::vector<short> samples(kFramesPerChunk * 2);
    // The buffer size follows LAME's stated worst case for one call: 1.25 times the samples plus
    // 7,200 bytes.
    std::vector<unsigned char> mp3(kFramesPerChunk * 5 / 4 + 7200);
    uint64_t framesDone = 0;
    int32_t lastReported = 0;
    while (framesDone < totalFrames) {
        if (stopRequested_) {
            return abandon(Status::Failure(StatusCode::Cancelled, "encoding stopped"));
        }
        const size_t frames =
            static_cast<size_t>(std::min<uint64_t>(kFramesPerChunk, totalFrames - framesDone));
        const size_t got = std::fread(bytes.data(), kBytesPerFrame, frames, input.get());
        // A short read means the file holds less audio than its layout claims, so the partial MP3
        // is removed.
        if (got != frames) {
            return abandon(
                Status::Failure(StatusCode::IoError, wavPath + ": the audio ends early"));
        }
        for (size_t i = 0; i < frames * 2; ++i) {
            // Each sample is assembled little-endian, so the bytes 0x34, 0x12 give 0x1234.
            samples[i] = static_cast<short>(bytes[2 * i] | bytes[2 * i + 1] << 8);
        }
        const int encoded = lame.encodeInterleaved(flags, samples.data(), static_cast<int>(frames),
                                                   mp3.data(), static_cast<int>(mp3.size()));
        if (encoded < 0) {
            return abandon(Status::Failure(StatusCode::IoError, "the MP3 encoder failed"));
        }
        if (!WriteAll(output, mp3.data(), static_cast<size_t>(encoded))) {
            return abandon(ErrnoFailure(mp3Path));
        }
        framesDone += frames;
        // Progress counts whole MP3 frames done, rounded down, and is posted only when that count
        // grows.
        const int32_t done = static_cast<int32_t>(framesDone / kSamplesPerFrame);
        if (done > lastReported) {
            lastReported = done;
            PostProgress(done);
        }
    }
    // The flush writes out the frames LAME still holds in its buffer.
    const int flushed = lame.flush(flags, mp3.data(), static_cast<int>(mp3.size()));
    if (flushed < 0 || !WriteAll(output, mp3.data(), static_cast<size_t>(flushed))) {
        return abandon(ErrnoFailure(mp3Path));
    }
    // The result of close is checked because a write error can first be reported there.
    if (::close(output) != 0) {
        ::unlink(partial.c_str());
        return ErrnoFailure(mp3Path);
    }
    // The temporary file is in the same directory as the final name, so rename replaces any
    // existing MP3 in a single step.
    if (std::rename(partial.c_str(), mp3Path.c_str()) != 0) {
        const Status failure = ErrnoFailure(mp3Path);
        ::unlink(partial.c_str());
        return failure;
    }
    const int32_t total = FramesToWork(totalFrames);
    // The loop rounds down, so a last progress event brings the count up to GetTotal's rounded-up
    // total. For example, 44,100 sample frames end at 38 in the loop and 39 here.
    if (total > lastReported) {
        PostProgress(total);
    }
    return Status::Success();
}

}  // namespace tunovex
