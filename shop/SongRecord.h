#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace tunovex {

// The six columns of a catalogue song, in catalogue and list order.
enum class SongField : size_t { SongNo, Title, Artist, Format, Track, Price };
inline constexpr size_t kSongFieldCount = 6;

// One catalogue song. Texts are code-page bytes exactly as the catalogue holds them: no trimming,
// no case change.
struct SongRecord {
    std::array<std::string, kSongFieldCount> fields;

    const std::string& field(SongField which) const { return fields[static_cast<size_t>(which)]; }
    std::string& field(SongField which) { return fields[static_cast<size_t>(which)]; }
    const std::string& songNo() const { return field(SongField::SongNo); }
    const std::string& title() const { return field(SongField::Title); }
    const std::string& artist() const { return field(SongField::Artist); }

    bool operator==(const SongRecord&) const = default;
};

}  // namespace tunovex
