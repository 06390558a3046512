/*
 * Scanning helpers over raw catalogue bytes. Load fills a 64-bit mask for one block of up to 64
 * bytes, with bit i set when byte from+i is either marker; Next consumes that mask and calls Load
 * again only for a position outside the block. FindBytes is a substring search that uses SSE2 to
 * pick candidates and hands whatever it has not covered to std::string_view::find.
 */
#include "shop/ByteScan.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tunovex {

void SpecialByteFinder::Load(size_t from) {
    blockStart_ = from;
    mask_ = 0;
#if defined(__SSE2__)
    // The vector path needs a full 64 bytes; a shorter tail goes to the byte loop below, which
    // ends the block at size_.
    if (size_ - from >= 64) {
        blockEnd_ = from + 64;
        const __m128i first = _mm_set1_epi8(first_);
        const __m128i second = _mm_set1_epi8(second_);
        for (int part = 0; part < 4; ++part) {
            const __m128i bytes =
                _mm_loadu_si128(reinterpret_cast<const __m128i*>(data_ + from + part * 16));
            const __m128i hits =
                _mm_or_si128(_mm_cmpeq_epi8(bytes, first), _mm_cmpeq_epi8(bytes, second));
            // Each 16-byte part yields 16 mask bits, shifted into place: part 2 fills bits 32 to
            // 47.
            mask_ |= static_cast<uint64_t>(static_cast<uint16_t>(_mm_movemask_epi8(hits)))
                     << (part * 16);
        }
        return;
    }
#endif
    blockEnd_ = from + 64 < size_ ? from + 64 : size_;
    for (size_t i = from; i < blockEnd_; ++i) {
        if (data_[i] == first_ || data_[i] == second_) {
            mask_ |= uint64_t{1} << (i - from);
        }
    }
}

size_t FindBytes(std::string_view text, size_t from, std::string_view needle) {
    if (from > text.size()) {
        return std::string_view::npos;
    }
    const size_t m = needle.size();
    if (m == 0) {
        return from;
    }
    // A one-byte needle is searched with memchr directly.
    if (m == 1) {
        const void* found = std::memchr(text.data() + from, needle[0], text.size() - from);
        return found != nullptr ? static_cast<size_t>(static_cast<const char*>(found) - text.data())
                                : std::string_view::npos;
    }
    size_t at = from;
#if defined(__SSE2__)
    // Candidates are where both the first and the last byte of the needle match; only those are
    // compared in full.
    const __m128i first = _mm_set1_epi8(needle.front());
    const __m128i last = _mm_set1_epi8(needle.back());
    // The loop stops before the tail load starting at at+m-1 would read past the end: with a
    // 40-byte text and a 5-byte needle, a block may start at 20 at most.
    for (; at + m - 1 + 16 <= text.size(); at += 16) {
        const __m128i head = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + at));
        const __m128i tail =
            _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + at + m - 1));
        unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(
            _mm_and_si128(_mm_cmpeq_epi8(head, first), _mm_cmpeq_epi8(tail, last))));
        while (mask != 0) {
            const size_t candidate = at + static_cast<size_t>(__builtin_ctz(mask));
            // The first and last bytes already match, so only the m-2 bytes between are compared;
            // for a two-byte needle that comparison is empty.
            if (std::memcmp(text.data() + candidate + 1, needle.data() + 1, m - 2) == 0) {
                return candidate;
            }
            // Clears the lowest set bit to move to the next candidate in this block.
            mask &= mask - 1;
        }
    }
#endif
    // Covers the positions the vector loop left, or the whole search when SSE2 is absent.
    const size_t found = text.find(needle, at);
    return found;
}

}  // namespace tunovex
