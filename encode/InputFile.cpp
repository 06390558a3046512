/*
 * Wraps a read-only POSIX file descriptor. Open records the path and the size of a regular file;
 * Read continues from the current position and ReadAt reads from a given offset, both filling the
 * span as far as the file allows. Close, also run by Open and by the destructor, resets the
 * descriptor and the size, so one object can be reopened on another file.
 */
#include "encode/InputFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace tunovex {

InputFile::~InputFile() {
    Close();
}

Status InputFile::Open(const std::string& path) {
    // Any earlier file is closed first, so reopening does not keep the old descriptor open.
    Close();
    path_ = path;
    fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd_ < 0) {
        // A missing file gives NotFound, and any other open failure gives IoError.
        const StatusCode code = errno == ENOENT ? StatusCode::NotFound : StatusCode::IoError;
        return Status::Failure(code, "Cannot open " + path + ": " + std::strerror(errno));
    }
    struct stat info {};
    if (::fstat(fd_, &info) != 0) {
        // The message is built before Close, because close can change errno.
        const Status failure(StatusCode::IoError,
                             "Cannot open " + path + ": " + std::strerror(errno));
        Close();
        return failure;
    }
    // Directories, devices and other non-regular files are refused, so size() comes only from a
    // regular file.
    if (!S_ISREG(info.st_mode)) {
        Close();
        return Status::Failure(StatusCode::InvalidInput,
                               "Cannot open " + path + ": not a regular file");
    }
    size_ = static_cast<uint64_t>(info.st_size);
    return Status::Success();
}

Status InputFile::Read(std::span<uint8_t> bytes, size_t& got) {
    // `got` ends below bytes.size() only at end of file, so callers compare the two to find a file
    // that got shorter.
    return ReadFully(bytes, std::nullopt, got);
}

Status InputFile::ReadAt(uint64_t offset, std::span<uint8_t> bytes, size_t& got) {
    return ReadFully(bytes, offset, got);
}

// Short reads go on until the span is full or the file ends.
Status InputFile::ReadFully(std::span<uint8_t> bytes, std::optional<uint64_t> offset, size_t& got) {
    got = 0;
    while (got < bytes.size()) {
        uint8_t* into = bytes.data() + got;
        const size_t wanted = bytes.size() - got;
        // pread leaves the file position where it was, so ReadAt does not move the point where
        // Read continues.
        const ssize_t n = offset ? ::pread(fd_, into, wanted, static_cast<off_t>(*offset + got))
                                 : ::read(fd_, into, wanted);
        // An interrupted call is retried and is not counted as a failure.
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            return Status::Failure(StatusCode::IoError,
                                   "Cannot read " + path_ + ": " + std::strerror(errno));
        }
        // Zero bytes means end of file; success is returned with `got` short of the span.
        if (n == 0) {
            break;
        }
        got += static_cast<size_t>(n);
    }
    return Status::Success();
}

void InputFile::Close() {
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    // size_ is reset even when no file was open.
    size_ = 0;
}

}  // namespace tunovex
