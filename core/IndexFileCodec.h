#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tunovex {

// ENGLISH.INX: a 16-byte header ("ENG\0", title count, singer count, zero), the singer table and
// then the title table, 32-byte records, integers big-endian.
struct SingerRecord {
    std::string name;  // at most 23 bytes when built; as stored when read
    int32_t songCount = 0;
    int32_t ordinal = 0;  // own position in the singer table

    bool operator==(const SingerRecord&) const = default;
};

struct TitleRecord {
    std::string title;
    int32_t singerOrdinal = 0;
    int32_t indexNumber = 0;

    bool operator==(const TitleRecord&) const = default;
};

inline constexpr size_t kIndexHeaderSize = 16;
inline constexpr size_t kIndexRecordSize = 32;
inline constexpr size_t kIndexTextField = 24;
// A name or title keeps this many bytes, so its field always ends in a zero.
inline constexpr size_t kIndexMaxText = 23;

// Text as a zero-terminated string sees it: up to the first zero byte.
std::string_view CText(std::string_view text);

// The text a record stores: CText cut after its 23rd byte.
std::string IndexText(std::string_view text);

std::string EncodeIndexFile(const std::vector<SingerRecord>& singers,
                            const std::vector<TitleRecord>& titles);

struct DecodedIndexFile {
    bool hasMagic = false;
    uint32_t announcedSingers = 0;
    uint32_t announcedTitles = 0;
    std::vector<SingerRecord> singers;
    std::vector<TitleRecord> titles;
    // Whole records present; fewer than announced when the file is cut short.
    bool complete = false;
};

// Reads as many whole records as the bytes hold, never more than the header announces; nothing
// is sized by the announced counts.
DecodedIndexFile DecodeIndexFile(std::string_view bytes);

}  // namespace tunovex
