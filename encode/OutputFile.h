#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "core/Status.h"

namespace tunovex {

// A new file written through a large buffer into a temporary file beside its path and renamed
// over the path by Commit, so a failed or cancelled write never leaves half a file where a whole
// one stood. Write failures are kept and reported by status() and Commit().
class OutputFile {
public:
    static constexpr size_t kBufferSize = 256 * 1024;

    OutputFile() = default;
    ~OutputFile();  // discards a file that was not committed
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    Status Create(const std::string& path);
    bool isOpen() const { return fd_ >= 0; }
    const std::string& path() const { return path_; }
    // Bytes written so far.
    uint64_t size() const { return written_; }
    // The first failure since Create.
    const Status& status() const { return error_; }
    // The system's error number of the first failure of Create, a write or Commit; 0 for none.
    int errorNumber() const { return errorNumber_; }

    void Write(std::span<const uint8_t> bytes);
    void WriteZeros(uint64_t count);
    // Appends `length` bytes of the open file `sourceFd` from `offset`, copied inside the kernel
    // where the file systems allow it. A source that ends early is a failure.
    void CopyFrom(int sourceFd, uint64_t offset, uint64_t length);
    Status Commit();
    void Discard();

private:
    void Flush();
    void WriteThrough(const uint8_t* data, size_t size);
    void Fail();

    int fd_ = -1;
    std::string path_;
    std::string temporary_;
    std::vector<uint8_t> buffer_;
    size_t used_ = 0;
    uint64_t written_ = 0;
    Status error_;
    int errorNumber_ = 0;
};

}  // namespace tunovex
