#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace tunovex {

// The seven text fields of a CD-Text entry, by pack type.
enum class CdTextField {
    Title,       // 80h
    Performer,   // 81h
    Songwriter,  // 82h
    Composer,    // 83h
    Arranger,    // 84h
    Message,     // 85h
    UpcIsrc,     // 8Eh
};
inline constexpr size_t kCdTextFieldCount = 7;
inline constexpr size_t kMaxCdTextEntries = 100;

// One entry's texts as the disc holds them (code-page bytes).
struct CdTextEntry {
    std::array<std::string, kCdTextFieldCount> fields;
    const std::string& field(CdTextField which) const { return fields[static_cast<size_t>(which)]; }
};

// The parsed CD-Text: entry 0 is the disc, entries 1..n the tracks (at most 100 entries).
struct CdTextInfo {
    std::vector<CdTextEntry> entries;
    std::string discIdentification;  // 86h
    uint16_t genreCode = 0;          // 87h, its first two bytes
    std::string genreText;
    uint8_t characterSet = 0;  // from the size information (8Fh)
    uint8_t firstTrack = 0;
    uint8_t lastTrack = 0;
};

// Parses 18-byte packs in order: text continues across packs of a type, a zero byte ends an
// entry's string and the next string is the next entry's, a lone tab repeats the previous
// entry's string. 86h and 87h start only in a pack at character position 0; the size
// information comes from the 8Fh pack with 0 in byte 1; 88h to 8Dh are skipped. Any other type
// raises DiscError -317. A trailing piece shorter than a pack is ignored.
CdTextInfo ParseCdTextPacks(std::span<const uint8_t> packs);

// How many of the packs (at most `limit`) have a type of 80h..8Fh and a correct CRC; 0 when the
// first one does not.
size_t CountValidCdTextPacks(std::span<const uint8_t> packs, size_t limit);

}  // namespace tunovex
