#pragma once

#include <array>
#include <cstdint>

namespace tunovex::demo {

// A CD+G tile: 12 rows of 6 pixels, bit 5 the leftmost pixel of a row.
inline constexpr int kTileWidth = 6;
inline constexpr int kTileHeight = 12;
using TilePattern = std::array<uint8_t, kTileHeight>;

// Our own 5x7 capitals, digits and a few marks, stretched to ten lines inside the tile with a
// blank column on the right. Lower-case letters give their capitals; characters the font lacks
// give '?'.
TilePattern GlyphTile(char c);

bool HasGlyph(char c);

}  // namespace tunovex::demo
