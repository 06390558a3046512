#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "disc/CdTextInfo.h"

namespace tunovex {

class DiscDrive;

inline constexpr size_t kMaxTocTracks = 100;
inline constexpr uint8_t kLeadOutTrackNumber = 0xAA;

enum class TrackKind : uint8_t {
    Audio = 0,
    Data = 1,  // a data track whose mode was not read
    Mode0 = 2,
    Mode1 = 3,
    Mode2 = 4,
};

struct TocTrack {
    int32_t start = 0;   // LBA
    int32_t length = 0;  // sectors: the next entry's start minus this start
    bool valid = false;
    uint8_t number = 0;
    uint8_t labelIndex = 0;  // stays 0
    TrackKind kind = TrackKind::Audio;
    uint8_t modeByte = 0;  // byte 15 of the first sector, when the mode was read
    // From the Q control nibble.
    uint32_t dataTrack = 0;      // bit 2
    uint32_t copyPermitted = 0;  // bit 1
    uint32_t fourChannel = 0;    // bit 3
    uint32_t preEmphasis = 0;    // bit 0
    bool isrcPresent = false;
    std::string isrc;  // 12 characters when present
};

// A disc as BuildToc reads it. `tracks` holds the track entries followed by the lead-out entry
// (number AAh, start = lead-out).
struct DiscToc {
    uint8_t firstTrack = 0;
    uint8_t lastTrack = 0;
    int trackCount = 0;  // entries before the lead-out
    int sessionCount = 1;
    int32_t leadOut = 0;
    uint32_t discId = 0;  // only when the first track is audio
    bool catalogPresent = false;
    std::string catalog;  // 13 digits when present
    uint16_t cdTextPackCount = 0;
    std::vector<uint8_t> cdTextPacks;  // cdTextPackCount packs of 18 bytes
    std::optional<CdTextInfo> cdText;
    std::vector<TocTrack> tracks;
};

// Reads the disc in the drive: loads it and waits until it is ready, walks READ TOC's track
// table and, as asked, reads the data tracks' modes, the ISRCs and the media catalog number,
// and the CD-Text. Raises DiscError when the drive fails.
DiscToc BuildToc(DiscDrive& drive, bool readModes, bool readCodes, bool readCdText);

// The disc identifier: the sum of the decimal digits of every track's start in whole seconds,
// modulo 255, in the top 8 bits; the disc's length in seconds (lead-out minus first track) in
// the middle 16; the track count in the low 8.
uint32_t DiscIdentifier(const DiscToc& toc);

}  // namespace tunovex
