/*
 * Builds a CD+G subcode stream in memory as a fixed-length array of packs, each holding at most
 * one graphics instruction. SetTime places a cursor at the pack for a given time. Put writes into
 * the first free pack at or after the cursor, so instructions issued for the same moment spill
 * into the following packs instead of overwriting; those that find no room are counted in
 * dropped_. The helpers pack colours, tiles and scroll values into the 16 data bytes before
 * calling Put, and bytes() joins all packs, leaving unused ones as zeros.
 */
#include "tools/demo/CdgStream.h"

#include <cmath>

#include "encode/CdgInstructions.h"

namespace tunovex::demo {
namespace {

using namespace tunovex::cdg;

// A player may miss the first of these, so the screen is cleared more than once.
constexpr int kMemoryPresetRepeats = 4;

}  // namespace

namespace {

// Whole sectors of four packs, as a disc holds them and the conversion reads them.
size_t PackCount(double seconds) {
    // For example, if seconds * kPacksPerSecond is 1001.2, the ceiling gives 1002 packs, rounded
    // up to 1004.
    const auto packs = static_cast<size_t>(std::ceil(seconds * CdgStream::kPacksPerSecond));
    return (packs + 3) / 4 * 4;
}

}  // namespace

CdgStream::CdgStream(double seconds)
    : packs_(PackCount(seconds), Pack{}), used_(packs_.size(), false) {}

void CdgStream::SetTime(double seconds) {
    // The small margin keeps a time such as 0.1 s from landing one pack early.
    cursor_ = seconds <= 0 ? 0 : static_cast<size_t>(seconds * kPacksPerSecond + 1e-6);
}

void CdgStream::Put(uint8_t instruction, const std::array<uint8_t, 16>& data) {
    // Skips packs already taken, so the cursor ends just past what it wrote and cannot move
    // backwards except through SetTime.
    while (cursor_ < packs_.size() && used_[cursor_]) {
        ++cursor_;
    }
    if (cursor_ >= packs_.size()) {
        ++dropped_;
        return;
    }
    Pack& pack = packs_[cursor_];
    pack[0] = kGraphicsCommand;
    pack[1] = instruction;
    for (size_t i = 0; i < data.size(); ++i) {
        // Each data byte is masked to six bits, the width of a subcode symbol. Bytes 2 and 3 stay
        // as they were initialised.
        pack[4 + i] = data[i] & 0x3F;
    }
    used_[cursor_] = true;
}

void CdgStream::MemoryPreset(uint8_t colour) {
    for (int repeat = 0; repeat < kMemoryPresetRepeats; ++repeat) {
        // The repeat index goes into the second data byte. Each Put takes its own pack, so the
        // four presets land in consecutive free packs.
        Put(kMemoryPreset, {static_cast<uint8_t>(colour & 0x0F), static_cast<uint8_t>(repeat)});
    }
}

void CdgStream::BorderPreset(uint8_t colour) {
    Put(kBorderPreset, {static_cast<uint8_t>(colour & 0x0F)});
}

void CdgStream::LoadColourTable(bool high, const std::array<Colour, 8>& colours) {
    std::array<uint8_t, 16> data{};
    for (size_t i = 0; i < colours.size(); ++i) {
        const Colour& c = colours[i];
        // Each channel's low four bits are packed into two six-bit bytes: red and the top two bits
        // of green in the first, the low two bits of green and blue in the second. For example,
        // red 0xF, green 0xA and blue 0x5 give 0x3E and 0x25.
        data[2 * i] = static_cast<uint8_t>((c.red & 0x0F) << 2 | (c.green & 0x0F) >> 2);
        data[2 * i + 1] = static_cast<uint8_t>((c.green & 0x03) << 4 | (c.blue & 0x0F));
    }
    Put(high ? kColourTableHigh : kColourTableLow, data);
}

void CdgStream::Tile(int row, int column, uint8_t colour0, uint8_t colour1,
                     const TilePattern& pattern, bool xorMode) {
    // The row is masked to five bits and the column to six; each pattern line is masked to six
    // bits below.
    std::array<uint8_t, 16> data{
        static_cast<uint8_t>(colour0 & 0x0F), static_cast<uint8_t>(colour1 & 0x0F),
        static_cast<uint8_t>(row & 0x1F), static_cast<uint8_t>(column & 0x3F)};
    for (size_t line = 0; line < pattern.size(); ++line) {
        data[4 + line] = pattern[line] & 0x3F;
    }
    Put(xorMode ? kTileXor : kTileNormal, data);
}

void CdgStream::ScrollPreset(uint8_t colour, int horizontal, int vertical) {
    // The scroll commands sit in bits 5-4 of their bytes, with the offset bits 3-0 left zero.
    Put(kScrollPreset,
        {static_cast<uint8_t>(colour & 0x0F), static_cast<uint8_t>((horizontal & 0x03) << 4),
         static_cast<uint8_t>((vertical & 0x03) << 4)});
}

void CdgStream::Text(int row, int column, std::string_view text, uint8_t colour0, uint8_t colour1) {
    for (const char c : text) {
        // One tile is drawn per character from the given column, with no wrapping; drawing stops
        // before the last column.
        if (column >= kColumns - 1) {
            break;
        }
        Tile(row, column++, colour0, colour1, GlyphTile(c), false);
    }
}

std::string CdgStream::bytes() const {
    std::string out;
    out.reserve(packs_.size() * sizeof(Pack));
    for (const Pack& pack : packs_) {
        out.append(reinterpret_cast<const char*>(pack.data()), pack.size());
    }
    return out;
}

int CentredColumn(std::string_view text) {
    // The inner width leaves out one border column on each side. A text at least that wide starts
    // at column 1. Otherwise it is centred: with 48 inner columns, a 10-character text starts at 1
    // + 19 = 20.
    const int inner = CdgStream::kColumns - 2;
    const int length = static_cast<int>(text.size());
    return length >= inner ? 1 : 1 + (inner - length) / 2;
}

}  // namespace tunovex::demo
