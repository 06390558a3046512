/*
 * Turns a song's graphics, in any of three file forms, into a SongGraphics of sector-ordered CD+G
 * instructions and a length in sectors. A raw subcode file is read pack by pack. A graphics file's
 * records are unscrambled, timed from their 16-bit stamps and mapped back to instructions. A song
 * file carries such a graphics file inside an ID3v2 PRIV frame. ReadSongGraphics chooses the
 * reader from the file name, each reader clears its output first, and damage that still leaves
 * usable graphics is reported in warning rather than as a failure.
 */
#include "play/SongGraphics.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "core/SongKind.h"
#include "core/SongNames.h"
#include "encode/GraphicsFile.h"
#include "encode/GraphicsRecord.h"
#include "encode/InputFile.h"
#include "encode/RawSector.h"

namespace tunovex::play {
namespace {

constexpr uint8_t kGraphicsCommand = 0x09;
constexpr size_t kDataOffset = 4;  // d0 within a pack
constexpr char kGraphicsMagic[] = "ZOKAMC";

// Six-bit symbols from bytes packed three to four.
void UnpackSixBits(const uint8_t* bytes, size_t symbolCount, uint8_t* symbols) {
    // Every three bytes give four symbols, high bits first; a count that is not a multiple of 4
    // leaves the last symbols unset. Example: 0xFF, 0x00 and 0xFF give 63, 48, 3 and 63.
    for (size_t i = 0; i + 4 <= symbolCount; i += 4, bytes += 3) {
        symbols[i] = bytes[0] >> 2;
        symbols[i + 1] = static_cast<uint8_t>((bytes[0] & 0x03) << 4 | bytes[1] >> 4);
        symbols[i + 2] = static_cast<uint8_t>((bytes[1] & 0x0F) << 2 | bytes[2] >> 6);
        symbols[i + 3] = bytes[2] & 0x3F;
    }
}

// The CD+G instruction a record was made from; false for a type no record has.
bool InstructionOfRecord(const GraphicsRecord& record, uint32_t sector, CdgInstruction& in) {
    static constexpr uint8_t kInstructionOfType[] = {1, 2, 30, 31, 6, 38, 20, 24};
    const uint8_t type = record.type();
    // A type past the end of the table has no instruction, and the caller drops that record.
    if (type >= std::size(kInstructionOfType)) {
        return false;
    }
    in = {};
    in.sector = sector;
    in.instruction = kInstructionOfType[type];
    const uint8_t* p = record.bytes.data();
    uint8_t* d = in.data.data();
    switch (static_cast<GraphicsRecordType>(type)) {
        case GraphicsRecordType::MemoryPreset:
            d[0] = p[1] & 0x0F;
            d[1] = p[1] >> 4;
            break;
        case GraphicsRecordType::BorderPreset:
            d[0] = p[1] & 0x0F;
            break;
        case GraphicsRecordType::ColourTableLow:
        case GraphicsRecordType::ColourTableHigh:
            // Sixteen symbols come from the twelve bytes after the type byte.
            UnpackSixBits(p + 1, 16, d);
            break;
        case GraphicsRecordType::TileNormal:
        case GraphicsRecordType::TileXor:
            d[0] = p[1] & 0x0F;
            d[1] = p[1] >> 4;
            d[2] = p[2] & 0x3F;
            d[3] = p[3] & 0x3F;
            // The twelve pixel rows come from the nine bytes starting at p[4].
            UnpackSixBits(p + 4, 12, d + 4);
            break;
        case GraphicsRecordType::ScrollPreset:
        case GraphicsRecordType::ScrollCopy:
            for (size_t i = 0; i < 4; ++i) {
                d[i] = p[1 + i] & 0x3F;
            }
            break;
    }
    return true;
}

uint32_t ReadLittle32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
           static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

uint32_t ReadBig32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 |
           static_cast<uint32_t>(p[2]) << 8 | static_cast<uint32_t>(p[3]);
}

Status ReadWhole(const std::string& path, uint64_t limit, std::vector<uint8_t>& bytes) {
    InputFile file;
    if (Status opened = file.Open(path); !opened.ok()) {
        return opened;
    }
    // The size is checked before anything is allocated, and a read shorter than the size leaves
    // bytes holding only what arrived.
    if (file.size() > limit) {
        return {StatusCode::InvalidInput, "Cannot read " + path + ": the file is too large"};
    }
    bytes.resize(static_cast<size_t>(file.size()));
    size_t got = 0;
    if (Status read = file.Read(bytes, got); !read.ok()) {
        return read;
    }
    bytes.resize(got);
    return Status::Success();
}

// Graphics of a few hours at most; anything larger is not a song.
constexpr uint64_t kMaxGraphicsFileSize = 1ull << 30;

}  // namespace

Status ReadCdgFile(const std::string& path, SongGraphics& graphics) {
    graphics = {};
    std::vector<uint8_t> bytes;
    if (Status read = ReadWhole(path, kMaxGraphicsFileSize, bytes); !read.ok()) {
        return read;
    }
    // A trailing part of a block is not read; only the warning records it.
    const size_t blocks = bytes.size() / kSubcodeBlockSize;
    if (bytes.size() % kSubcodeBlockSize != 0) {
        graphics.warning = path + " ends in a part of a subcode block, which is left out";
    }
    for (size_t k = 0; k < blocks * kPacksPerSector; ++k) {
        const uint8_t* pack = bytes.data() + k * kSubcodePackSize;
        // Only packs whose low six command bits equal kGraphicsCommand carry graphics; the top two
        // bits are ignored.
        if ((pack[0] & 0x3F) != kGraphicsCommand) {
            continue;
        }
        CdgInstruction in;
        // Packs are numbered across the whole file, so k / kPacksPerSector is the sector counted
        // from the start.
        in.sector = static_cast<uint32_t>(k / kPacksPerSector);
        in.instruction = pack[1] & 0x3F;
        for (size_t i = 0; i < in.data.size(); ++i) {
            in.data[i] = pack[kDataOffset + i] & 0x3F;
        }
        graphics.instructions.push_back(in);
    }
    // The length counts every whole block, including blocks with no graphics packs.
    graphics.lengthSectors = static_cast<uint32_t>(blocks);
    return Status::Success();
}

Status ParseGraphicsFile(std::span<const uint8_t> bytes, const std::string& name,
                         SongGraphics& graphics) {
    graphics = {};
    if (bytes.size() < kGraphicsHeaderSize ||
        std::string_view(reinterpret_cast<const char*>(bytes.data()), 6) != kGraphicsMagic) {
        return {StatusCode::InvalidInput, name + " is not a graphics file"};
    }
    const uint64_t recordBytes = ReadLittle32(bytes.data() + 12);
    // The header's byte count is rounded up to whole records, so one byte past a record adds
    // another record.
    uint64_t blocks = (recordBytes + GraphicsRecord::kSize - 1) / GraphicsRecord::kSize;
    // Only whole records after the header count as present; a shorter file keeps the records it
    // has and sets a warning.
    const uint64_t present = (bytes.size() - kGraphicsHeaderSize) / GraphicsRecord::kSize;
    if (blocks > present) {
        graphics.warning = name + " is cut short; its graphics stop early";
        blocks = present;
    }
    graphics.instructions.reserve(static_cast<size_t>(blocks));
    uint32_t wraps = 0;
    uint16_t lastStamp = 0;
    for (uint64_t k = 0; k < blocks; ++k) {
        GraphicsRecord record;
        const uint8_t* block = bytes.data() + kGraphicsHeaderSize + k * GraphicsRecord::kSize;
        std::copy(block, block + GraphicsRecord::kSize, record.bytes.begin());
        UnscrambleGraphicsBlock(record.bytes, static_cast<uint32_t>(k));
        // Stamps count sectors in 16 bits; a stamp far below the last one has wrapped.
        const uint16_t stamp = record.timeStamp();
        // Example: 0x0010 after 0xFFF0 is 0xFFE0 below it, which is past 0x8000, so wraps becomes
        // 1 and the sector is 0x10010. By contrast, 0x0200 after 0x0210 is a step back, not a
        // wrap.
        if (stamp < lastStamp && lastStamp - stamp > 0x8000) {
            ++wraps;
        }
        lastStamp = stamp;
        CdgInstruction in;
        // A record without an instruction is dropped, but its stamp has already counted toward
        // wraps.
        if (InstructionOfRecord(record, wraps * 0x10000u + stamp, in)) {
            graphics.instructions.push_back(in);
        }
    }
    // A stamp may step back (the sync value changed while the song was captured); the
    // instructions still play in the order of their sectors, and the graphics run to the last.
    const auto bySector = [](const CdgInstruction& a, const CdgInstruction& b) {
        return a.sector < b.sector;
    };
    if (!std::is_sorted(graphics.instructions.begin(), graphics.instructions.end(), bySector)) {
        std::stable_sort(graphics.instructions.begin(), graphics.instructions.end(), bySector);
    }
    if (!graphics.instructions.empty()) {
        // With no instructions the length stays 0.
        graphics.lengthSectors = graphics.instructions.back().sector + 1;
    }
    return Status::Success();
}

Status ReadGraphicsFile(const std::string& path, SongGraphics& graphics) {
    graphics = {};
    std::vector<uint8_t> bytes;
    if (Status read = ReadWhole(path, kMaxGraphicsFileSize, bytes); !read.ok()) {
        return read;
    }
    return ParseGraphicsFile(bytes, path, graphics);
}

Status ReadSongFileGraphics(const std::string& path, SongGraphics& graphics) {
    graphics = {};
    InputFile file;
    if (Status opened = file.Open(path); !opened.ok()) {
        return opened;
    }
    std::array<uint8_t, 10> header{};
    size_t got = 0;
    if (Status read = file.Read(header, got); !read.ok()) {
        return read;
    }
    const Status noGraphics(StatusCode::NotFound, path + " holds no graphics");
    // Only an ID3v2 tag of major version 3 is examined; any other file is treated as holding no
    // graphics.
    if (got < header.size() || header[0] != 'I' || header[1] != 'D' || header[2] != '3' ||
        header[3] != 3) {
        return noGraphics;
    }
    uint32_t tagSize = 0;
    // The size is four 7-bit groups, high first, with the eighth bit of each ignored. Example: 00
    // 00 02 01 gives 2 * 128 + 1 = 257.
    for (size_t i = 6; i < 10; ++i) {
        tagSize = tagSize << 7 | (header[i] & 0x7F);
    }
    // A size past the end of the file is read as far as the file goes.
    std::vector<uint8_t> tag(static_cast<size_t>(std::min<uint64_t>(tagSize, file.size() - 10)));
    if (Status read = file.Read(tag, got); !read.ok()) {
        return read;
    }
    tag.resize(got);
    size_t at = 0;
    // Each frame has a 4-byte id, a 4-byte big-endian size and two flag bytes; a zero byte where
    // an id would start is padding and ends the scan.
    while (at + 10 <= tag.size() && tag[at] != 0) {
        const std::string_view id(reinterpret_cast<const char*>(tag.data() + at), 4);
        const uint64_t size = ReadBig32(tag.data() + at + 4);
        const size_t contentStart = at + 10;
        // A frame larger than the rest of the tag ends the scan instead of running past the tag.
        if (size > tag.size() - contentStart) {
            break;
        }
        const std::span<const uint8_t> content(tag.data() + contentStart,
                                               static_cast<size_t>(size));
        static constexpr std::string_view kOwner = "(ZOKA.QDX)";
        // The PRIV content must start with kOwner and hold at least one more byte; the graphics
        // file follows the first zero byte.
        if (id == "PRIV" && content.size() > kOwner.size() &&
            std::string_view(reinterpret_cast<const char*>(content.data()), kOwner.size()) ==
                kOwner) {
            const auto zero = std::find(content.begin(), content.end(), uint8_t{0});
            if (zero == content.end()) {
                // An owner with no zero byte after it leaves no start for the graphics, so the
                // file counts as having none.
                return noGraphics;
            }
            const auto start = static_cast<size_t>(zero - content.begin()) + 1;
            return ParseGraphicsFile(content.subspan(start), path, graphics);
        }
        at = contentStart + static_cast<size_t>(size);
    }
    return noGraphics;
}

Status ReadSongGraphics(const std::string& path, SongGraphics& graphics) {
    // The kind comes from the file name alone; the contents are not examined.
    switch (KindOfName(FileNameOf(path))) {
        case SongKind::CdgGraphics:
            return ReadCdgFile(path, graphics);
        case SongKind::GraphicsFile:
            return ReadGraphicsFile(path, graphics);
        case SongKind::Multiplexed:
            return ReadSongFileGraphics(path, graphics);
        default:
            graphics = {};
            return {StatusCode::Unsupported,
                    std::string(FileNameOf(path)) +
                        " is not a song with graphics (.cdg, .qdx or -qdx.mp3)"};
    }
}

}  // namespace tunovex::play
