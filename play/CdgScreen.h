#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "play/CdgInstruction.h"

namespace tunovex::play {

// The part of the screen an instruction changed, in pixels; empty when x0 >= x1.
struct ScreenRegion {
    int x0 = 0;
    int y0 = 0;
    int x1 = 0;
    int y1 = 0;

    bool empty() const { return x0 >= x1 || y0 >= y1; }
    void Add(const ScreenRegion& other);
};

// The CD+G screen: 300 x 216 pixels of 4-bit colour numbers (the 288 x 192 centre and a border
// of one tile), the 16-entry colour table of 12-bit colours, and the scroll offsets.
//
// The picture is what is shown, border included. A scroll offset moves the picture right (h)
// and down (v) by the change of the offset, and later tiles land at their place plus the offset,
// so that tiles drawn after a change line up with what was moved.
class CdgScreen {
public:
    static constexpr int kWidth = 300;
    static constexpr int kHeight = 216;
    static constexpr int kTileWidth = 6;
    static constexpr int kTileHeight = 12;
    static constexpr int kMaxHorizontalOffset = 5;
    static constexpr int kMaxVerticalOffset = 11;

    CdgScreen();

    // Applies one instruction and says which pixels may have changed; a colour table change
    // reports the whole screen. Instructions the screen does not know change nothing.
    ScreenRegion Apply(const CdgInstruction& instruction);

    uint8_t Pixel(int x, int y) const { return pixels_[static_cast<size_t>(y * kWidth + x)]; }
    const std::array<uint8_t, kWidth * kHeight>& pixels() const { return pixels_; }
    // Colour n as 0xRGB, four bits each.
    uint16_t Colour(int n) const { return colours_[static_cast<size_t>(n)]; }
    int horizontalOffset() const { return hOffset_; }
    int verticalOffset() const { return vOffset_; }
    // -1 while no Define Transparent Colour was seen. Kept for completeness: a player without a
    // video layer shows that colour as it is.
    int transparentColour() const { return transparent_; }

private:
    ScreenRegion MemoryPreset(const CdgInstruction& in);
    ScreenRegion BorderPreset(const CdgInstruction& in);
    ScreenRegion Tile(const CdgInstruction& in, bool exclusiveOr);
    ScreenRegion Scroll(const CdgInstruction& in, bool copy);
    ScreenRegion LoadColours(const CdgInstruction& in, int first);

    std::array<uint8_t, kWidth * kHeight> pixels_{};
    std::array<uint16_t, 16> colours_{};
    int hOffset_ = 0;
    int vOffset_ = 0;
    int transparent_ = -1;
};

}  // namespace tunovex::play
