/*
 * Turns a sequence of 18-byte CD-Text packs into per-entry texts. Types 80h to 85h and 8Eh each
 * keep their own TextRun in a map. A run's entry number comes from the first pack of its type and
 * advances at each zero byte, and Store files each finished string. Types 86h and 87h feed
 * SingleText collectors that stop at their first zero, and 8Fh gives the size information. After
 * the loop the genre's two code bytes are split off, and the entries are padded to reach the last
 * track.
 */
#include "disc/CdTextInfo.h"

#include <map>

#include "disc/CdCrc.h"
#include "disc/CdTextPacks.h"
#include "disc/DiscError.h"

namespace tunovex {
namespace {

constexpr size_t kTextBytes = 12;
constexpr size_t kTextStart = 4;

// Where a text type stands: the entry its next string belongs to, and the bytes so far.
struct TextRun {
    size_t entry = 0;
    std::string pending;
};

// A text that starts in one pack and runs on to its zero byte (86h, 87h).
struct SingleText {
    bool collecting = false;
    bool done = false;
    std::string bytes;
};

// Maps 80h..85h to 0..5 and 8Eh to UpcIsrc. Callers pass only these types.
size_t FieldOf(uint8_t type) {
    return type == 0x8E ? static_cast<size_t>(CdTextField::UpcIsrc) : type - 0x80u;
}

void Store(CdTextInfo& info, size_t entry, size_t field, const std::string& text) {
    // Zero bytes also pad a type's last pack: an empty string makes no entry of its own.
    if (entry >= kMaxCdTextEntries || (text.empty() && entry >= info.entries.size())) {
        return;
    }
    if (info.entries.size() <= entry) {
        info.entries.resize(entry + 1);
    }
    const bool repeat = text == "\t";
    info.entries[entry].fields[field] =
        repeat ? (entry > 0 ? info.entries[entry - 1].fields[field] : std::string()) : text;
}

// Adds a pack's text to a single text; `rawPrefix` bytes at its start are taken whatever they
// are (the genre code may hold zero bytes).
void Collect(SingleText& text, std::span<const uint8_t> pack, size_t rawPrefix) {
    if (text.done) {
        return;
    }
    if (!text.collecting) {
        // The low four bits of byte 3 are the character position. Collection begins only at a pack
        // starting at position 0, and earlier packs of the type are skipped.
        if ((pack[3] & 0x0F) != 0) {
            return;
        }
        text.collecting = true;
    }
    for (size_t i = 0; i < kTextBytes; ++i) {
        const uint8_t byte = pack[kTextStart + i];
        // The first rawPrefix bytes are kept even when zero. For example, genre bytes 00 01 'P'
        // 'o' 'p' 00 keep the five bytes before the last zero.
        if (byte == 0 && text.bytes.size() >= rawPrefix) {
            text.collecting = false;
            text.done = true;
            return;
        }
        text.bytes += static_cast<char>(byte);
    }
}

}  // namespace

CdTextInfo ParseCdTextPacks(std::span<const uint8_t> packs) {
    CdTextInfo info;
    std::map<uint8_t, TextRun> runs;
    SingleText discId;
    SingleText genre;
    for (size_t at = 0; at + kCdTextPackSize <= packs.size(); at += kCdTextPackSize) {
        const std::span<const uint8_t> pack = packs.subspan(at, kCdTextPackSize);
        const uint8_t type = pack[0];
        if ((type >= 0x80 && type <= 0x85) || type == 0x8E) {
            auto [found, first] = runs.try_emplace(type);
            TextRun& run = found->second;
            if (first) {
                // The low seven bits of byte 1 give the first entry, taken from the type's first
                // pack only. A string with no closing zero in the data is never stored.
                run.entry = pack[1] & 0x7F;
            }
            for (size_t i = 0; i < kTextBytes; ++i) {
                const uint8_t byte = pack[kTextStart + i];
                if (byte != 0) {
                    run.pending += static_cast<char>(byte);
                    continue;
                }
                Store(info, run.entry, FieldOf(type), run.pending);
                ++run.entry;
                run.pending.clear();
            }
        } else if (type == 0x86) {
            Collect(discId, pack, 0);
        } else if (type == 0x87) {
            Collect(genre, pack, 2);
        } else if (type == 0x8F) {
            // Only the 8Fh pack with sequence byte 0 holds these three values.
            if (pack[1] == 0) {
                info.characterSet = pack[kTextStart];
                info.firstTrack = pack[kTextStart + 1];
                info.lastTrack = pack[kTextStart + 2];
            }
        } else if (type < 0x88 || type > 0x8D) {
            RaiseError(DiscCode::kBadCdText, {});
        }
    }
    info.discIdentification = discId.bytes;
    // With fewer than two genre bytes, the code stays 0 and the text stays empty.
    if (genre.bytes.size() >= 2) {
        info.genreCode = static_cast<uint16_t>(static_cast<uint8_t>(genre.bytes[0]) << 8 |
                                               static_cast<uint8_t>(genre.bytes[1]));
        info.genreText = genre.bytes.substr(2);
    }
    // For example, a lastTrack of 12 ensures that entries 0..12 (13 entries) exist, capped at 100.
    const size_t named = std::min<size_t>(info.lastTrack + 1u, kMaxCdTextEntries);
    if (info.lastTrack > 0 && info.entries.size() < named) {
        info.entries.resize(named);
    }
    return info;
}

size_t CountValidCdTextPacks(std::span<const uint8_t> packs, size_t limit) {
    size_t valid = 0;
    // Stops at `limit` or at the last whole pack. An invalid first pack returns 0 at once, while
    // later invalid ones are simply not counted.
    for (size_t k = 0; k < limit && (k + 1) * kCdTextPackSize <= packs.size(); ++k) {
        const std::span<const uint8_t, kCdTextPackSize> pack(packs.data() + k * kCdTextPackSize,
                                                             kCdTextPackSize);
        if (CdTextPackValid(pack)) {
            ++valid;
        } else if (k == 0) {
            return 0;
        }
    }
    return valid;
}

}  // namespace tunovex
