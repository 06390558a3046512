/*
 * Whole-file reading and all-or-nothing replacement built on POSIX calls. Both report failures as
 * a Status carrying the path and the system's error text.
 */
#include "core/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace tunovex {
namespace {

// Must be called while errno still holds the failing call's value, which is why each failure path
// builds its status before close or unlink.
Status ErrnoStatus(const std::string& path) {
    const StatusCode code = errno == ENOENT ? StatusCode::NotFound : StatusCode::IoError;
    return Status::Failure(code, path + ": " + std::strerror(errno));
}

}  // namespace

Status ReadWholeFile(const std::string& path, std::string& contents) {
    contents.clear();
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return ErrnoStatus(path);
    }
    // Read straight into a string of the file's size: song files are megabytes, and growing the
    // string chunk by chunk would copy them several times over.
    struct stat info {};
    size_t expected = 0;
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0) {
        expected = static_cast<size_t>(info.st_size);
    }
    // The buffer starts at the file's size but never below 64 KiB, which also covers pipes and
    // files whose size fstat cannot report.
    contents.resize(std::max<size_t>(expected, 65536));
    size_t filled = 0;
    for (;;) {
        // A full buffer is doubled before reading on. A file exactly as large as its stat size
        // fills the buffer, so one doubling happens just to see the end of the file.
        if (filled == contents.size()) {
            contents.resize(contents.size() * 2);
        }
        const ssize_t n = ::read(fd, contents.data() + filled, contents.size() - filled);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            const Status failure = ErrnoStatus(path);
            ::close(fd);
            // On a read error the caller gets an empty string along with the failure.
            contents.clear();
            return failure;
        }
        if (n == 0) {
            break;
        }
        filled += static_cast<size_t>(n);
    }
    ::close(fd);
    contents.resize(filled);
    return Status::Success();
}

Status ReplaceFileContents(const std::string& path, std::string_view contents) {
    // The temporary file sits in the same directory as the target, so the final rename stays
    // within one file system. mkstemp replaces the X's with a unique name and creates the file.
    std::string temporary = path + ".XXXXXX";
    const int fd = ::mkstemp(temporary.data());
    if (fd < 0) {
        return ErrnoStatus(path);
    }
    struct stat existing {};
    // The permission bits of an existing target carry over to the new file; a new target gets
    // 0644.
    const mode_t mode = ::stat(path.c_str(), &existing) == 0 ? (existing.st_mode & 07777) : 0644;
    ::fchmod(fd, mode);
    size_t done = 0;
    while (done < contents.size()) {
        const ssize_t n = ::write(fd, contents.data() + done, contents.size() - done);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            const Status failure = ErrnoStatus(path);
            ::close(fd);
            ::unlink(temporary.c_str());
            return failure;
        }
        done += static_cast<size_t>(n);
    }
    // Data is flushed to disk before the rename, so the name never points at contents still held
    // only in memory.
    if (::fsync(fd) != 0 || ::close(fd) != 0) {
        const Status failure = ErrnoStatus(path);
        ::unlink(temporary.c_str());
        return failure;
    }
    // Every failure path removes the temporary file; on success, rename has already moved it into
    // place.
    if (std::rename(temporary.c_str(), path.c_str()) != 0) {
        const Status failure = ErrnoStatus(path);
        ::unlink(temporary.c_str());
        return failure;
    }
    return Status::Success();
}

}  // namespace tunovex
