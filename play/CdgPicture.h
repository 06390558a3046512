#pragma once

#include <array>
#include <cstdint>

#include "play/CdgScreen.h"

namespace tunovex::play {

// The screen as true-colour pixels, 0xFFRRGGBB, row by row (QImage::Format_RGB32 and PNG
// writers take it as it is). Each 4-bit colour channel c becomes c * 17, so 0xF is 0xFF.
class CdgPicture {
public:
    static constexpr int kWidth = CdgScreen::kWidth;
    static constexpr int kHeight = CdgScreen::kHeight;

    // Brings the pixels of `region` up to date with the screen.
    void Update(const CdgScreen& screen, const ScreenRegion& region);

    const uint32_t* pixels() const { return pixels_.data(); }
    uint32_t Pixel(int x, int y) const { return pixels_[static_cast<size_t>(y * kWidth + x)]; }

    static uint32_t TrueColour(uint16_t colour);

private:
    std::array<uint32_t, kWidth * kHeight> pixels_{};
};

}  // namespace tunovex::play
