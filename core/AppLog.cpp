/*
 * Appends time-stamped lines to the program's log file. Append formats the message and stamps it
 * with the time from the injected source. Then, for each call, it opens, locks, possibly empties,
 * writes and closes the file.
 */
#include "core/AppLog.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdarg>
#include <cstdio>

namespace tunovex {

AppLog::AppLog(std::string programDirectory, LocalTimeSource localTime)
    : path_(std::move(programDirectory) + kFileName), localTime_(std::move(localTime)) {}

std::tm AppLog::CurrentLocalTime() {
    const std::time_t now = std::time(nullptr);
    // localtime_r fills this caller-owned struct rather than a shared static one.
    std::tm local{};
    ::localtime_r(&now, &local);
    return local;
}

void AppLog::Append(const char* format, ...) {
    char message[kMessageCapacity];
    va_list arguments;
    va_start(arguments, format);
    // vsnprintf cuts a longer message at kMessageCapacity - 1 bytes and always ends it with a NUL.
    std::vsnprintf(message, sizeof message, format, arguments);
    va_end(arguments);

    const std::tm time = localTime_();
    // The message fills at most 1,023 bytes; the stamp, separator and line end fit beside it.
    char line[kMessageCapacity + 64];
    const int length = std::snprintf(line, sizeof line, "%02d:%02d:%02d %02d:%02d:%02d - %s\r\n",
                                     time.tm_year + 1900, time.tm_mon + 1, time.tm_mday,
                                     time.tm_hour, time.tm_min, time.tm_sec, message);
    // A formatting error returns without touching the file.
    if (length <= 0) {
        return;
    }

    const int fd = ::open(path_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        return;
    }
    // Another instance logging at the same moment waits for this line instead of losing its own.
    ::flock(fd, LOCK_EX);
    struct stat status {};
    // The size check happens under the lock, so the file can pass the cap by up to one line before
    // the next Append empties it.
    if (::fstat(fd, &status) == 0 && status.st_size > kCapBytes) {
        [[maybe_unused]] const int ignored = ::ftruncate(fd, 0);
    }
    // The end is found only after the lock is held, so a line another instance wrote first is not
    // overwritten.
    if (::lseek(fd, 0, SEEK_END) >= 0) {
        size_t done = 0;
        // total never goes beyond the text in the buffer, even if snprintf reported a longer line.
        const size_t total = static_cast<size_t>(std::min<int>(length, sizeof line - 1));
        while (done < total) {
            const ssize_t n = ::write(fd, line + done, total - done);
            // An interrupted write is retried and a short write continues from where it stopped;
            // any other error drops the rest of the line.
            if (n < 0 && errno == EINTR) {
                continue;
            }
            if (n <= 0) {
                break;
            }
            done += static_cast<size_t>(n);
        }
    }
    ::close(fd);
}

}  // namespace tunovex
