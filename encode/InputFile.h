#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "core/Status.h"

namespace tunovex {

// A regular file read front to back in caller-sized chunks, one system call per chunk.
class InputFile {
public:
    InputFile() = default;
    ~InputFile();
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;

    Status Open(const std::string& path);
    // Length of the file when it was opened.
    uint64_t size() const { return size_; }
    // Fills `bytes` unless the file ends first; `got` is what was read.
    Status Read(std::span<uint8_t> bytes, size_t& got);
    // The same from `offset`, leaving the read position alone.
    Status ReadAt(uint64_t offset, std::span<uint8_t> bytes, size_t& got);
    int fd() const { return fd_; }
    void Close();

private:
    Status ReadFully(std::span<uint8_t> bytes, std::optional<uint64_t> offset, size_t& got);

    int fd_ = -1;
    uint64_t size_ = 0;
    std::string path_;
};

}  // namespace tunovex
