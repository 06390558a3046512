/*
 * Implements the buffered temporary-file writer. Create makes a unique temporary file beside the
 * target. Write, WriteZeros and CopyFrom append to it through one buffer or straight to the
 * descriptor, and Commit flushes, closes and renames it over the target. Every write path stops
 * once error_ holds a failure, and Fail records only the first one, so callers may write freely
 * and check status() once. Discard, also run by the destructor, closes and unlinks an uncommitted
 * temporary; Commit clears the temporary name, so nothing is unlinked after it.
 */
#include "encode/OutputFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace tunovex {

OutputFile::~OutputFile() {
    Discard();
}

Status OutputFile::Create(const std::string& path) {
    // Discarding first means a second Create drops the earlier temporary instead of keeping its
    // descriptor open.
    Discard();
    path_ = path;
    temporary_ = path + ".XXXXXX";
    // mkostemp replaces the six X's in place with unique characters and creates the file with mode
    // 0600, hence the fchmod below.
    fd_ = ::mkostemp(temporary_.data(), O_CLOEXEC);
    if (fd_ < 0) {
        temporary_.clear();
        errorNumber_ = errno;
        return Status::Failure(StatusCode::IoError,
                               "Cannot create " + path + ": " + std::strerror(errno));
    }
    ::fchmod(fd_, 0644);
    buffer_.resize(kBufferSize);
    used_ = 0;
    written_ = 0;
    error_ = Status::Success();
    errorNumber_ = 0;
    return Status::Success();
}

void OutputFile::Write(std::span<const uint8_t> bytes) {
    if (fd_ < 0 || !error_.ok()) {
        return;
    }
    // Counted before buffering, so size() includes bytes still waiting in the buffer.
    written_ += bytes.size();
    if (bytes.size() <= buffer_.size() - used_) {
        std::memcpy(buffer_.data() + used_, bytes.data(), bytes.size());
        used_ += bytes.size();
        return;
    }
    // Flushing keeps the byte order: buffered bytes go out before the new block, which is then
    // written directly if it would fill the whole buffer, or buffered otherwise.
    Flush();
    if (bytes.size() >= buffer_.size()) {
        WriteThrough(bytes.data(), bytes.size());
        return;
    }
    std::memcpy(buffer_.data(), bytes.data(), bytes.size());
    used_ = bytes.size();
}

void OutputFile::WriteZeros(uint64_t count) {
    static constexpr uint8_t kZeros[4096] = {};
    while (count > 0) {
        const size_t part = static_cast<size_t>(std::min<uint64_t>(count, sizeof kZeros));
        Write(std::span<const uint8_t>(kZeros, part));
        count -= part;
    }
}

void OutputFile::CopyFrom(int sourceFd, uint64_t offset, uint64_t length) {
    if (fd_ < 0 || !error_.ok()) {
        return;
    }
    Flush();
    // copy_file_range advances `position` itself, so the pread fallback below resumes exactly
    // where kernel copying stopped.
    auto position = static_cast<off_t>(offset);
    uint64_t left = length;
    while (left > 0 && error_.ok()) {
        const ssize_t n = ::copy_file_range(sourceFd, &position, fd_, nullptr, left, 0);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        // These errors mean the kernel cannot copy between these two files; the loop below copies
        // the rest with pread and write.
        if (n < 0 && (errno == EXDEV || errno == EINVAL || errno == ENOSYS || errno == EOPNOTSUPP ||
                      errno == EBADF)) {
            break;  // copied through our own buffer below
        }
        if (n <= 0) {
            if (n == 0) {
                errno = EIO;  // the source ended early
            }
            Fail();
            return;
        }
        left -= static_cast<uint64_t>(n);
        written_ += static_cast<uint64_t>(n);
    }
    while (left > 0 && error_.ok()) {
        const size_t want = static_cast<size_t>(std::min<uint64_t>(left, buffer_.size()));
        // buffer_ can be reused here because Flush above left used_ at 0.
        const ssize_t n = ::pread(sourceFd, buffer_.data(), want, position);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            if (n == 0) {
                errno = EIO;
            }
            Fail();
            return;
        }
        WriteThrough(buffer_.data(), static_cast<size_t>(n));
        position += n;
        left -= static_cast<uint64_t>(n);
        written_ += static_cast<uint64_t>(n);
    }
}

Status OutputFile::Commit() {
    if (fd_ < 0) {
        // Reached after a failed Create, after Discard, or on a second Commit; a recorded failure
        // is returned in preference to the generic message.
        return error_.ok() ? Status::Failure(StatusCode::IoError,
                                             "Cannot write " + path_ + ": the file is not open")
                           : error_;
    }
    Flush();
    // No fsync: these are working files, and the rename alone keeps readers from ever seeing a
    // partial one.
    if (error_.ok() && ::close(fd_) != 0) {
        Fail();
    } else if (!error_.ok()) {
        ::close(fd_);
    }
    fd_ = -1;
    // The rename happens only after a successful close, so the target only ever names a complete
    // file.
    if (error_.ok() && std::rename(temporary_.c_str(), path_.c_str()) != 0) {
        Fail();
    }
    if (!error_.ok()) {
        ::unlink(temporary_.c_str());
    }
    temporary_.clear();
    buffer_ = {};
    return error_;
}

void OutputFile::Discard() {
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    if (!temporary_.empty()) {
        ::unlink(temporary_.c_str());
        temporary_.clear();
    }
    buffer_ = {};
    used_ = 0;
}

void OutputFile::Flush() {
    if (used_ > 0 && error_.ok()) {
        WriteThrough(buffer_.data(), used_);
    }
    // used_ is reset even when an earlier failure skipped the write, so stale bytes are never
    // written later.
    used_ = 0;
}

void OutputFile::WriteThrough(const uint8_t* data, size_t size) {
    while (size > 0 && error_.ok()) {
        const ssize_t n = ::write(fd_, data, size);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            if (n == 0) {
                // A write that returns zero bytes for a nonzero size is treated as a full disk.
                errno = ENOSPC;
            }
            Fail();
            return;
        }
        data += n;
        size -= static_cast<size_t>(n);
    }
}

void OutputFile::Fail() {
    // Later failures leave error_ and errorNumber_ as the first one set them.
    if (error_.ok()) {
        errorNumber_ = errno;
        error_ = Status::Failure(StatusCode::IoError,
                                 "Cannot write " + path_ + ": " + std::strerror(errno));
    }
}

}  // namespace tunovex
