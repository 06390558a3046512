/*
 * Moves decoded PCM from the decoder into an output, decoding up to kDecodeBytes at a time and
 * keeping the bytes the output did not take in pending_ for the next Fill. writtenBytes_ counts
 * the bytes the output accepted since Restart. PlayedFrames subtracts what still waits in the
 * output's buffer to find the frame being heard. Restart is for an emptied output, since it zeroes
 * that count and seeks the decoder.
 */
#include "play/AudioFeed.h"

#include <algorithm>

#include "play/Mp3Decoder.h"

namespace tunovex::play {
namespace {

constexpr size_t kDecodeBytes = 16384;

}  // namespace

AudioFeed::AudioFeed(Mp3Decoder& decoder) : decoder_(decoder) {}

Status AudioFeed::Fill(PcmSink& sink) {
    for (;;) {
        // A failed read or a read of 0 bytes sets endOfFile_, and after that Fill decodes nothing
        // until Restart.
        if (pendingAt_ == pending_.size()) {
            if (endOfFile_) {
                return Status::Success();
            }
            pending_.resize(kDecodeBytes);
            size_t got = 0;
            if (Status read = decoder_.Read(pending_, got); !read.ok()) {
                pending_.clear();
                pendingAt_ = 0;
                endOfFile_ = true;
                return read;
            }
            pending_.resize(got);
            pendingAt_ = 0;
            if (got == 0) {
                endOfFile_ = true;
                return Status::Success();
            }
        }
        const size_t room = sink.freeBytes();
        if (room == 0) {
            return Status::Success();
        }
        // Example: room 4096 with 10000 bytes pending offers 4096; a sink taking 1000 leaves 9000
        // for the next pass, and a sink taking 0 ends the call.
        const size_t offered = std::min(room, pending_.size() - pendingAt_);
        const size_t taken = sink.Write(pending_.data() + pendingAt_, offered);
        pendingAt_ += taken;
        writtenBytes_ += taken;
        if (taken == 0) {
            return Status::Success();
        }
    }
}

Status AudioFeed::Restart(int64_t frame) {
    pending_.clear();
    pendingAt_ = 0;
    writtenBytes_ = 0;
    endOfFile_ = false;
    startFrame_ = std::max<int64_t>(frame, 0);
    return decoder_.Seek(startFrame_);
}

int64_t AudioFeed::PlayedFrames(const PcmSink& sink) const {
    const size_t buffered = sink.bufferBytes() - std::min(sink.bufferBytes(), sink.freeBytes());
    // Example: 40000 bytes written, 8192 still buffered and 4 bytes a frame give 7952 frames after
    // startFrame_.
    const uint64_t played = writtenBytes_ - std::min<uint64_t>(writtenBytes_, buffered);
    const size_t frameBytes = decoder_.bytesPerFrame();
    return startFrame_ + (frameBytes == 0 ? 0 : static_cast<int64_t>(played / frameBytes));
}

bool AudioFeed::Finished(const PcmSink& sink) const {
    return endOfFile_ && pendingAt_ == pending_.size() && sink.freeBytes() >= sink.bufferBytes();
}

}  // namespace tunovex::play
