#pragma once

#include <sys/types.h>

#include <ctime>
#include <functional>
#include <string>

namespace tunovex {

// The program's log, ZokaLog.txt: one event a line, "year:month:day hour:minute:second - text"
// ended by CR LF. The file is opened and closed for every line, so it is complete on disk after
// each one; a file already past the cap is emptied before the next line.
class AppLog {
public:
    static constexpr size_t kMessageCapacity = 1024;
    static constexpr off_t kCapBytes = 1048576;
    static constexpr const char* kFileName = "ZokaLog.txt";

    using LocalTimeSource = std::function<std::tm()>;

    // `programDirectory` ends in a separator; `localTime` gives the time stamped on each line.
    explicit AppLog(std::string programDirectory, LocalTimeSource localTime = CurrentLocalTime);

    // Formats with printf rules into a buffer of kMessageCapacity bytes (a longer message is cut,
    // never overflows) and appends the line. A line that cannot be written is dropped silently.
    void Append(const char* format, ...) __attribute__((format(printf, 2, 3)));

    const std::string& path() const { return path_; }

    static std::tm CurrentLocalTime();

private:
    std::string path_;
    LocalTimeSource localTime_;
};

}  // namespace tunovex
