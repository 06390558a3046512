#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace tunovex {

// Finds the next of two marker bytes in a buffer, 64 bytes at a time: positions of both bytes in
// the current block are kept as a bit mask, so the many markers of a catalogue each cost a few
// instructions instead of a search call.
class SpecialByteFinder {
public:
    SpecialByteFinder(const char* data, size_t size, char first, char second)
        : data_(data), size_(size), first_(first), second_(second) {}

    // The position of the next marker at or after `from`, or the size when there is none. The
    // bytes at and after `from` must not have changed since an earlier call looked at them.
    size_t Next(size_t from) {
        while (from < size_) {
            if (from < blockStart_ || from >= blockEnd_) {
                Load(from);
            }
            const uint64_t ahead = mask_ & (~uint64_t{0} << (from - blockStart_));
            if (ahead != 0) {
                return blockStart_ + static_cast<size_t>(__builtin_ctzll(ahead));
            }
            from = blockEnd_;
        }
        return size_;
    }

private:
    void Load(size_t from);

    const char* data_;
    size_t size_;
    char first_;
    char second_;
    size_t blockStart_ = 0;
    size_t blockEnd_ = 0;
    uint64_t mask_ = 0;
};

// The position of the first occurrence of `needle` in `text` at or after `from`, or npos. An
// empty needle is found at `from`.
size_t FindBytes(std::string_view text, size_t from, std::string_view needle);

}  // namespace tunovex
