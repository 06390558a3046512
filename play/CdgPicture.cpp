/*
 * Converts the screen's 4-bit colour numbers to true-colour pixels through a 16-entry table, which
 * is rebuilt from the screen's colour table on each call. Only the rectangle the caller reports as
 * changed is rewritten.
 */
#include "play/CdgPicture.h"

namespace tunovex::play {

uint32_t CdgPicture::TrueColour(uint16_t colour) {
    const uint32_t red = (colour >> 8) & 0x0F;
    const uint32_t green = (colour >> 4) & 0x0F;
    const uint32_t blue = colour & 0x0F;
    // Example: 0xF80 gives 0xFFFF8800, since 8 * 17 is 0x88.
    return 0xFF000000u | red * 17 << 16 | green * 17 << 8 | blue * 17;
}

void CdgPicture::Update(const CdgScreen& screen, const ScreenRegion& region) {
    if (region.empty()) {
        return;
    }
    std::array<uint32_t, 16> table;
    for (int n = 0; n < 16; ++n) {
        table[static_cast<size_t>(n)] = TrueColour(screen.Colour(n));
    }
    const uint8_t* source = screen.pixels().data();
    for (int y = region.y0; y < region.y1; ++y) {
        const uint8_t* in = source + y * kWidth;
        uint32_t* out = pixels_.data() + y * kWidth;
        for (int x = region.x0; x < region.x1; ++x) {
            out[x] = table[in[x]];
        }
    }
}

}  // namespace tunovex::play
