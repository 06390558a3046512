/*
 * Builds the CD-Text packs of one block and checks a single pack. BuildCdTextPacks validates the
 * entry counts and track range. It then calls AddTypePacks for titles, performers and, when given,
 * codes; each turns its strings into one text run and cuts it into 18-byte packs that SealPack
 * closes with a CRC. The counts array shared with AddTypePacks feeds the three size-information
 * packs that end the stream. Sequence numbers come from each pack's place in the output vector, so
 * packs must be appended in order to a cleared vector.
 */
#include "disc/CdTextPacks.h"

#include <algorithm>

#include "disc/CdCrc.h"

namespace tunovex {
namespace {

constexpr size_t kTextBytes = 12;
constexpr size_t kCrcOffset = 16;
constexpr uint8_t kTitle = 0x80;
constexpr uint8_t kPerformer = 0x81;
constexpr uint8_t kCodes = 0x8E;
constexpr uint8_t kSizeInfo = 0x8F;
constexpr uint8_t kEnglish = 0x09;
constexpr size_t kMaxPacks = 256;

// The CRC covers the pack's first 16 bytes and is stored high byte first, the order
// CdTextPackValid compares.
void SealPack(std::vector<uint8_t>& packs, size_t start) {
    const uint16_t crc = CdCrc16(std::span(packs).subspan(start, kCrcOffset));
    packs[start + kCrcOffset] = static_cast<uint8_t>(crc >> 8);
    packs[start + kCrcOffset + 1] = static_cast<uint8_t>(crc);
}

// Packs of one type. Byte 1 names the entry the pack's first character belongs to, byte 3 how
// many characters of that entry's string come before it (15 at most).
void AddTypePacks(uint8_t type, const std::vector<std::string>& strings, int firstTrack,
                  std::vector<uint8_t>& packs, std::array<uint8_t, 16>& counts) {
    std::vector<uint8_t> text;
    std::vector<int> entryOf;
    std::vector<int> positionOf;
    for (size_t e = 0; e < strings.size(); ++e) {
        // Entry 0 is never a repeat, and an empty string is never written as a tab, so it still
        // yields its lone zero byte.
        const bool repeat = e > 0 && !strings[e].empty() && strings[e] == strings[e - 1];
        const std::string piece = repeat ? std::string("\t") : strings[e];
        // The bound includes the size, so each piece ends with a zero byte: "Abc" adds four bytes,
        // and the tab of a repeat adds two.
        for (size_t i = 0; i <= piece.size(); ++i) {
            text.push_back(i < piece.size() ? static_cast<uint8_t>(piece[i]) : 0);
            // The disc entry is numbered 0 and entry e is track firstTrack + e - 1; with
            // firstTrack 3, entry 2 is track 4.
            entryOf.push_back(e == 0 ? 0 : firstTrack + static_cast<int>(e) - 1);
            positionOf.push_back(static_cast<int>(std::min<size_t>(i, 15)));
        }
    }
    // Pieces are cut from the whole run, so one pack can end one string and begin the next, while
    // bytes 1 and 3 describe only its first byte. A 30-byte run gives three packs, the last with 6
    // text bytes and zero padding from the resize.
    for (size_t at = 0; at < text.size(); at += kTextBytes) {
        const size_t start = packs.size();
        packs.resize(start + kCdTextPackSize, 0);
        packs[start] = type;
        packs[start + 1] = static_cast<uint8_t>(entryOf[at]);
        // The sequence number is the pack's index in the vector, so it keeps counting across
        // types; past 256 it would wrap, but BuildCdTextPacks then fails.
        packs[start + 2] = static_cast<uint8_t>(start / kCdTextPackSize);
        packs[start + 3] = static_cast<uint8_t>(positionOf[at]);
        const size_t n = std::min(kTextBytes, text.size() - at);
        std::copy_n(text.begin() + static_cast<ptrdiff_t>(at), n, packs.begin() + start + 4);
        SealPack(packs, start);
        // Counts are indexed by type minus 80h: titles at 0, performers at 1, codes at 14, size
        // information at 15.
        ++counts[type - kTitle];
    }
}

}  // namespace

Status BuildCdTextPacks(const CdTextContent& content, std::vector<uint8_t>& packs) {
    packs.clear();
    const size_t entries = content.titles.size();
    // The disc entry and at least one track are needed, and the last track, firstTrack + entries -
    // 2, must not pass 99: with firstTrack 1, 100 entries end at track 99 and pass, 101 fail.
    if (entries < 2 || content.performers.size() != entries ||
        (!content.codes.empty() && content.codes.size() != entries) || content.firstTrack < 1 ||
        content.firstTrack + static_cast<int>(entries) - 2 > 99) {
        return Status::Failure(StatusCode::InvalidInput,
                               "CD-Text needs a disc entry and a title and performer for each "
                               "track, numbered within 1 to 99");
    }
    std::array<uint8_t, 16> counts{};
    AddTypePacks(kTitle, content.titles, content.firstTrack, packs, counts);
    AddTypePacks(kPerformer, content.performers, content.firstTrack, packs, counts);
    if (!content.codes.empty()) {
        AddTypePacks(kCodes, content.codes, content.firstTrack, packs, counts);
    }
    counts[kSizeInfo - kTitle] = 3;
    // The total includes the three size packs: ten text packs give 13, so size[20] below becomes
    // 12.
    const size_t total = packs.size() / kCdTextPackSize + 3;
    if (total > kMaxPacks) {
        return Status::Failure(StatusCode::InvalidInput,
                               "The CD-Text does not fit the 256 packs of one block");
    }
    std::array<uint8_t, 36> size{};
    size[0] = 0x00;  // ISO 8859-1
    size[1] = static_cast<uint8_t>(content.firstTrack);
    size[2] = static_cast<uint8_t>(content.firstTrack + static_cast<int>(entries) - 2);
    std::copy(counts.begin(), counts.end(), size.begin() + 4);
    size[20] = static_cast<uint8_t>(total - 1);  // last sequence number of block 0
    size[28] = kEnglish;
    // Byte 1 of a size pack is its index 0 to 2, and pack k carries bytes 12k to 12k+11 of the
    // size data.
    for (uint8_t k = 0; k < 3; ++k) {
        const size_t start = packs.size();
        packs.resize(start + kCdTextPackSize, 0);
        packs[start] = kSizeInfo;
        packs[start + 1] = k;
        packs[start + 2] = static_cast<uint8_t>(start / kCdTextPackSize);
        std::copy_n(size.begin() + k * kTextBytes, kTextBytes, packs.begin() + start + 4);
        SealPack(packs, start);
    }
    return Status::Success();
}

bool CdTextPackValid(std::span<const uint8_t, kCdTextPackSize> pack) {
    if (pack[0] < kTitle || pack[0] > kSizeInfo) {
        return false;
    }
    const uint16_t crc = CdCrc16(pack.first(kCrcOffset));
    return pack[kCrcOffset] == (crc >> 8) && pack[kCrcOffset + 1] == (crc & 0xFF);
}

}  // namespace tunovex
