/*
 * Carries out CD+G instructions on the screen. Apply picks a handler by instruction number, and
 * each handler changes the pixels, the colour table or the scroll offsets, then returns the
 * rectangle that may have changed. The offsets tie Scroll and Tile together: Scroll moves existing
 * pixels by the change of offset, and Tile places later tiles shifted by the offset. Data symbols
 * are masked to the bits each field uses before they are used.
 */
#include "play/CdgScreen.h"

#include <algorithm>
#include <cstring>

#include "encode/CdgInstructions.h"

namespace tunovex::play {
namespace {

constexpr uint8_t kDefineTransparent = 28;
constexpr int kBorderLeft = CdgScreen::kTileWidth;
constexpr int kBorderTop = CdgScreen::kTileHeight;
// The border is one tile wide: columns 0 to 5 and 294 to 299, and rows 0 to 11 and 204 to 215.
constexpr int kBorderRight = CdgScreen::kWidth - CdgScreen::kTileWidth;
constexpr int kBorderBottom = CdgScreen::kHeight - CdgScreen::kTileHeight;
constexpr ScreenRegion kWholeScreen{0, 0, CdgScreen::kWidth, CdgScreen::kHeight};

// Scroll command of a scroll symbol: 1 moves right (down) by a tile, 2 left (up); 0 and 3 keep.
int TileStep(uint8_t symbol, int tileSize) {
    switch ((symbol & 0x30) >> 4) {
        case 1:
            return tileSize;
        case 2:
            return -tileSize;
        default:
            return 0;
    }
}

// C++ % keeps the sign of the dividend, so a negative result is moved up into range; for example,
// Wrap(-5, 300) is 295.
int Wrap(int value, int size) {
    value %= size;
    return value < 0 ? value + size : value;
}

}  // namespace

// The result is the bounding box of both rectangles, not their exact union, and an empty side is
// ignored.
void ScreenRegion::Add(const ScreenRegion& other) {
    if (other.empty()) {
        return;
    }
    if (empty()) {
        *this = other;
        return;
    }
    x0 = std::min(x0, other.x0);
    y0 = std::min(y0, other.y0);
    x1 = std::max(x1, other.x1);
    y1 = std::max(y1, other.y1);
}

CdgScreen::CdgScreen() = default;

ScreenRegion CdgScreen::Apply(const CdgInstruction& in) {
    switch (in.instruction) {
        case cdg::kMemoryPreset:
            return MemoryPreset(in);
        case cdg::kBorderPreset:
            return BorderPreset(in);
        case cdg::kTileNormal:
            return Tile(in, false);
        case cdg::kTileXor:
            return Tile(in, true);
        case cdg::kScrollPreset:
            return Scroll(in, false);
        case cdg::kScrollCopy:
            return Scroll(in, true);
        case kDefineTransparent:
            // Only the colour number is kept and no pixel changes, so nothing is reported.
            transparent_ = in.data[0] & 0x0F;
            return {};
        case cdg::kColourTableLow:
            return LoadColours(in, 0);
        case cdg::kColourTableHigh:
            return LoadColours(in, 8);
        default:
            return {};
    }
}

// Every repeat is carried out: a repeat exists because a player may have lost the first, and
// clearing twice changes nothing.
ScreenRegion CdgScreen::MemoryPreset(const CdgInstruction& in) {
    pixels_.fill(in.data[0] & 0x0F);
    return kWholeScreen;
}

ScreenRegion CdgScreen::BorderPreset(const CdgInstruction& in) {
    const uint8_t colour = in.data[0] & 0x0F;
    uint8_t* p = pixels_.data();
    // The top and bottom bands are whole rows, so each takes one memset; the side bands need one
    // memset per row.
    std::memset(p, colour, static_cast<size_t>(kBorderTop * kWidth));
    std::memset(p + kBorderBottom * kWidth, colour,
                static_cast<size_t>((kHeight - kBorderBottom) * kWidth));
    for (int y = kBorderTop; y < kBorderBottom; ++y) {
        std::memset(p + y * kWidth, colour, kBorderLeft);
        std::memset(p + y * kWidth + kBorderRight, colour, kWidth - kBorderRight);
    }
    return kWholeScreen;
}

ScreenRegion CdgScreen::Tile(const CdgInstruction& in, bool exclusiveOr) {
    const uint8_t colour0 = in.data[0] & 0x0F;
    const uint8_t colour1 = in.data[1] & 0x0F;
    const int row = in.data[2] & 0x1F;
    const int column = in.data[3] & 0x3F;
    // Example: column 49 with horizontal offset 1 puts left at 295, and 295 + 6 passes 300, so the
    // tile is not drawn.
    const int left = column * kTileWidth + hOffset_;
    const int top = row * kTileHeight + vOffset_;
    // A tile that does not fit on the screen (a row or column past the grid, or the last
    // ones pushed out by an offset) is not drawn.
    if (left + kTileWidth > kWidth || top + kTileHeight > kHeight) {
        return {};
    }
    for (int y = 0; y < kTileHeight; ++y) {
        const uint8_t bits = in.data[4 + static_cast<size_t>(y)];
        uint8_t* line = pixels_.data() + (top + y) * kWidth + left;
        for (int x = 0; x < kTileWidth; ++x) {
            // Bit 5 is the leftmost pixel of the tile row, and a set bit takes colour1.
            const uint8_t colour = (bits >> (5 - x)) & 1 ? colour1 : colour0;
            // XOR combines colour numbers, not colours, so the result is still an entry of the
            // 16-colour table.
            line[x] = exclusiveOr ? static_cast<uint8_t>(line[x] ^ colour) : colour;
        }
    }
    return {left, top, left + kTileWidth, top + kTileHeight};
}

ScreenRegion CdgScreen::Scroll(const CdgInstruction& in, bool copy) {
    const uint8_t colour = in.data[0] & 0x0F;
    const int hOffset = std::min(in.data[1] & 0x07, kMaxHorizontalOffset);
    const int vOffset = std::min(in.data[2] & 0x0F, kMaxVerticalOffset);
    // dx is the tile step plus the change of offset. Example: symbol 0x12 after offset 0 gives a
    // step of 6 and a new offset of 2, so dx is 8.
    const int dx = TileStep(in.data[1], kTileWidth) + hOffset - hOffset_;
    const int dy = TileStep(in.data[2], kTileHeight) + vOffset - vOffset_;
    hOffset_ = hOffset;
    vOffset_ = vOffset;
    if (dx == 0 && dy == 0) {
        return {};
    }
    // A second buffer is needed because the source and destination rows overlap.
    std::array<uint8_t, kWidth * kHeight> moved;
    for (int y = 0; y < kHeight; ++y) {
        uint8_t* line = moved.data() + y * kWidth;
        int sourceY = y - dy;
        if (copy) {
            // A copy scroll wraps rows and columns around the screen, while a preset scroll fills
            // the part that moves in with colour.
            sourceY = Wrap(sourceY, kHeight);
        } else if (sourceY < 0 || sourceY >= kHeight) {
            std::memset(line, colour, kWidth);
            continue;
        }
        const uint8_t* source = pixels_.data() + sourceY * kWidth;
        if (copy) {
            const int shift = Wrap(dx, kWidth);
            std::memcpy(line + shift, source, static_cast<size_t>(kWidth - shift));
            std::memcpy(line, source + kWidth - shift, static_cast<size_t>(shift));
        } else if (dx >= 0) {
            // The clamp keeps shift within the row for any dx.
            const int shift = std::min(dx, kWidth);
            std::memset(line, colour, static_cast<size_t>(shift));
            std::memcpy(line + shift, source, static_cast<size_t>(kWidth - shift));
        } else {
            const int shift = std::min(-dx, kWidth);
            std::memcpy(line, source + shift, static_cast<size_t>(kWidth - shift));
            std::memset(line + kWidth - shift, colour, static_cast<size_t>(shift));
        }
    }
    pixels_ = moved;
    return kWholeScreen;
}

ScreenRegion CdgScreen::LoadColours(const CdgInstruction& in, int first) {
    for (int i = 0; i < 8; ++i) {
        const uint8_t high = in.data[static_cast<size_t>(2 * i)];
        const uint8_t low = in.data[static_cast<size_t>(2 * i + 1)];
        // Each colour is 12 bits spread over two 6-bit symbols: red sits in the first symbol's top
        // four bits, green is split across both, and blue is the second symbol's low four.
        // Example: 0x3C and 0x0F give 0xF0F.
        const int red = (high >> 2) & 0x0F;
        const int green = ((high & 0x03) << 2) | ((low >> 4) & 0x03);
        const int blue = low & 0x0F;
        colours_[static_cast<size_t>(first + i)] =
            static_cast<uint16_t>(red << 8 | green << 4 | blue);
    }
    // Every pixel that shows a reloaded entry changes colour, so the whole screen is reported.
    return kWholeScreen;
}

}  // namespace tunovex::play
