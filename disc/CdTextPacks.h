#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "core/Status.h"

namespace tunovex {

inline constexpr size_t kCdTextPackSize = 18;

// The text of one CD-Text block (block 0, ISO 8859-1, English): entry 0 is the disc, entries 1..n
// the tracks from `firstTrack` on. Empty `codes` leaves out the UPC/ISRC packs.
struct CdTextContent {
    int firstTrack = 1;
    std::vector<std::string> titles;      // pack type 80h
    std::vector<std::string> performers;  // pack type 81h
    std::vector<std::string> codes;       // pack type 8Eh: UPC/EAN of the disc, then ISRCs
};

// The packs as READ TOC format 5 returns them: per type the strings of every entry, each ended
// by a zero byte and cut into 12-byte pieces (a string equal to the entry before it is written
// as one tab), then three size-information packs (8Fh); each pack with its CRC.
Status BuildCdTextPacks(const CdTextContent& content, std::vector<uint8_t>& packs);

// Whether a pack has a known type (80h..8Fh) and its CRC checks.
bool CdTextPackValid(std::span<const uint8_t, kCdTextPackSize> pack);

}  // namespace tunovex
