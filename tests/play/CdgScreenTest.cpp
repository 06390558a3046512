/*
 * Tests how CdgScreen carries out single CDG instructions on its 300 by 216 grid of colour
 * numbers: tiles, exclusive-or tiles, colour tables, presets, scrolls and offsets, and which
 * instructions report an empty changed region. Each test builds instructions with Make, Tile and
 * Scroll, applies them one at a time, and reads Pixel, Colour and the returned region. CdgPicture
 * turns the colour numbers into 32-bit colours.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <tuple>
#include <vector>

#include "play/CdgPicture.h"
#include "play/CdgScreen.h"

namespace tunovex {
namespace {

using play::CdgInstruction;
using play::CdgScreen;
using play::ScreenRegion;

// Copies the symbols into data from index 0 on; the other data bytes keep CdgInstruction's
// defaults.
CdgInstruction Make(uint8_t instruction, std::initializer_list<uint8_t> symbols) {
    CdgInstruction in;
    in.instruction = instruction;
    size_t i = 0;
    for (const uint8_t s : symbols) {
        in.data[i++] = s;
    }
    return in;
}

// Instruction 6 draws a tile and 38 mixes it in by exclusive-or; data holds the two colours, the
// row and the column, then the same bit pattern for all 12 rows of the tile.
CdgInstruction Tile(int row, int column, uint8_t colour0, uint8_t colour1, uint8_t bits,
                    bool exclusiveOr = false) {
    CdgInstruction in = Make(exclusiveOr ? 38 : 6, {colour0, colour1, static_cast<uint8_t>(row),
                                                    static_cast<uint8_t>(column)});
    for (size_t i = 4; i < 16; ++i) {
        in.data[i] = bits;
    }
    return in;
}

// Instruction 20 scrolls and fills with a colour; 24 scrolls and wraps the picture round.
CdgInstruction Scroll(bool copy, uint8_t colour, uint8_t horizontal, uint8_t vertical) {
    return Make(copy ? 24 : 20, {colour, horizontal, vertical});
}

// Every tile of the grid in its own colour (row + column) mod 16.
CdgScreen Checkered() {
    CdgScreen screen;
    // 18 rows of 50 tiles cover the screen; bit pattern 0 paints each tile all in its first
    // colour.
    for (int row = 0; row < 18; ++row) {
        for (int column = 0; column < 50; ++column) {
            const auto colour = static_cast<uint8_t>((row + column) % 16);
            screen.Apply(Tile(row, column, colour, colour, 0));
        }
    }
    return screen;
}

TEST(CdgScreenTest, TilesDrawTheirBitsLeftmostFirstAndXorMixesColourNumbers) {
    CdgScreen screen;
    // Row 2, column 3 puts the 6 by 12 tile at x 18 to 24 and y 24 to 36, ends exclusive; only the
    // low 4 bits of each colour count, so 0x31 is 1 and 0x24 is 4.
    const ScreenRegion region = screen.Apply(Tile(2, 3, 0x31, 0x24, 0b100110));  // channel bits
    EXPECT_EQ(region.x0, 18);
    EXPECT_EQ(region.y0, 24);
    EXPECT_EQ(region.x1, 24);
    EXPECT_EQ(region.y1, 36);
    // The leftmost pixel takes bit 5: 0b100110 read from the left is 1,0,0,1,1,0, a set bit giving
    // colour 4 and a clear one colour 1.
    const int expected[6] = {4, 1, 1, 4, 4, 1};
    for (int x = 0; x < 6; ++x) {
        EXPECT_EQ(screen.Pixel(18 + x, 24), expected[x]) << x;
        EXPECT_EQ(screen.Pixel(18 + x, 35), expected[x]) << x;
    }
    EXPECT_EQ(screen.Pixel(17, 24), 0);
    EXPECT_EQ(screen.Pixel(18, 36), 0);

    screen.Apply(Tile(2, 3, 0x03, 0x0C, 0b111000, true));
    // Set bits of 0b111000 mix in 12, and clear ones 3, by exclusive-or with the colour already
    // there.
    const int mixed[6] = {4 ^ 12, 1 ^ 12, 1 ^ 12, 4 ^ 3, 4 ^ 3, 1 ^ 3};
    for (int x = 0; x < 6; ++x) {
        EXPECT_EQ(screen.Pixel(18 + x, 30), mixed[x]) << x;
    }
}

TEST(CdgScreenTest, ColourTablesHoldTwelveBitColoursShownAsEightBitChannels) {
    CdgScreen screen;
    // Colour 3 (low table) and colour 11 (high table): red 1, green 0xA, blue 0xF.
    CdgInstruction low = Make(30, {});
    // Each entry is two bytes: red in bits 5 to 2 of the first; green's top two bits in bits 1 and
    // 0 of the first and its low two in bits 5 and 4 of the second; blue in bits 3 to 0. Here 1<<2
    // | 2 is 6 and 2<<4 | 0xF is 0x2F, the two bytes of entry 3.
    low.data[6] = 1 << 2 | 0xA >> 2;
    low.data[7] = (0xA & 3) << 4 | 0xF;
    CdgInstruction high = low;
    // Instruction 30 loads colours 0 to 7 and 31 colours 8 to 15, so the same entry 3 sets colour
    // 3 and colour 11.
    high.instruction = 31;
    screen.Apply(low);
    screen.Apply(high);
    EXPECT_EQ(screen.Colour(3), 0x1AF);
    EXPECT_EQ(screen.Colour(11), 0x1AF);
    EXPECT_EQ(screen.Colour(2), 0);
    // Each 4-bit channel is repeated into 8 bits, 0x1 becoming 0x11, with 0xFF in the top byte.
    EXPECT_EQ(play::CdgPicture::TrueColour(0x1AF), 0xFF11AAFFu);

    // Instruction 1 fills the whole screen with colour 11, which the picture must show down to its
    // last pixel.
    screen.Apply(Make(1, {11}));
    play::CdgPicture picture;
    picture.Update(screen, {0, 0, 300, 216});
    EXPECT_EQ(picture.Pixel(299, 215), 0xFF11AAFFu);
}

TEST(CdgScreenTest, PresetsFillTheScreenOrOnlyItsBorder) {
    CdgScreen screen;
    screen.Apply(Make(1, {5, 3}));  // a repeat is carried out too
    // The border preset paints 6 pixels at left and right and 12 at top and bottom: x 0 to 5 and
    // 294 to 299, y 0 to 11 and 204 to 215 take colour 9, the rest stays 5.
    screen.Apply(Make(2, {9}));
    for (const auto& [x, y, colour] : std::vector<std::tuple<int, int, int>>{{0, 0, 9},
                                                                             {5, 100, 9},
                                                                             {6, 100, 5},
                                                                             {293, 100, 5},
                                                                             {294, 100, 9},
                                                                             {100, 11, 9},
                                                                             {100, 12, 5},
                                                                             {100, 203, 5},
                                                                             {100, 204, 9},
                                                                             {299, 215, 9}}) {
        EXPECT_EQ(screen.Pixel(x, y), colour) << x << "," << y;
    }
}

TEST(CdgScreenTest, ScrollCommandsMoveByATileAndPresetFillsOrCopyWraps) {
    struct Case {
        uint8_t horizontal, vertical;
        int dx, dy;
    };
    // The high nibble picks the move, 1 a tile right or down and 2 a tile left or up, a tile being
    // 6 wide and 12 tall.
    const Case cases[] = {{0x10, 0, 6, 0},     {0x20, 0, -6, 0},     {0, 0x10, 0, 12},
                          {0, 0x20, 0, -12},   {0x10, 0x20, 6, -12}, {0x20, 0x10, -6, 12},
                          {0x30, 0x20, 0, -12}};  // command 3 does not move
    const CdgScreen before = Checkered();
    for (const bool copy : {false, true}) {
        for (const Case& c : cases) {
            CdgScreen screen = before;
            screen.Apply(Scroll(copy, 7, c.horizontal, c.vertical));
            // For the preset scroll, pixels whose source lies off the screen get colour 7; for the
            // copy the source wraps, e.g. x 0 after a move of 6 to the right comes from x 294.
            for (int y = 0; y < 216; y += 5) {
                for (int x = 0; x < 300; x += 7) {
                    int sx = x - c.dx;
                    int sy = y - c.dy;
                    int expected = 7;
                    if (copy) {
                        expected = before.Pixel((sx + 300) % 300, (sy + 216) % 216);
                    } else if (sx >= 0 && sx < 300 && sy >= 0 && sy < 216) {
                        expected = before.Pixel(sx, sy);
                    }
                    ASSERT_EQ(screen.Pixel(x, y), expected)
                        << (copy ? "copy " : "preset ") << int(c.horizontal) << "/"
                        << int(c.vertical) << " at " << x << "," << y;
                }
            }
        }
    }
}

int Count(const CdgScreen& screen, int colour) {
    return static_cast<int>(std::count(screen.pixels().begin(), screen.pixels().end(), colour));
}

// An offset moves the picture by its change, right for h and down for v, and later tiles land
// on the moved grid: the tile drawn in the cell its copy moved to covers that copy exactly.
TEST(CdgScreenTest, OffsetsMoveThePictureAndTheTilesDrawnAfterwards) {
    struct Case {
        uint8_t horizontal, vertical;
        int dx, dy;            // how far the picture moves
        int cellDx, cellDy;    // the cell the copy lands in
        int hOffset, vOffset;  // offsets in force afterwards
    };
    // The low nibble is an offset, at most 5 horizontally and 11 vertically, and the command's
    // move adds to it: 0x24 gives -6 + 4 = -2 pixels, and 0x13 gives 12 + 3 = 15 down.
    const Case cases[] = {{3, 0, 3, 0, 0, 0, 3, 0},
                          {0, 5, 0, 5, 0, 0, 0, 5},
                          {7, 15, 5, 11, 0, 0, 5, 11},    // beyond 5 and 11 count as 5 and 11
                          {0x24, 0, -2, 0, -1, 0, 4, 0},  // a tile left, four pixels right
                          {0, 0x13, 0, 15, 0, 1, 0, 3}};
    for (const Case& c : cases) {
        CdgScreen screen;
        screen.Apply(Make(1, {1}));
        screen.Apply(Tile(4, 10, 2, 2, 0));
        screen.Apply(Scroll(false, 3, c.horizontal, c.vertical));
        // The tile at row 4, column 10 covered x 60 to 65 and y 48 to 59; two of its corners are
        // checked at their moved places.
        EXPECT_EQ(screen.Pixel(60 + c.dx, 48 + c.dy), 2) << int(c.horizontal);
        EXPECT_EQ(screen.Pixel(65 + c.dx, 59 + c.dy), 2) << int(c.horizontal);
        EXPECT_EQ(screen.horizontalOffset(), c.hOffset);
        EXPECT_EQ(screen.verticalOffset(), c.vOffset);
        screen.Apply(Tile(4 + c.cellDy, 10 + c.cellDx, 4, 4, 0));
        EXPECT_EQ(Count(screen, 2), 0) << int(c.horizontal) << "/" << int(c.vertical);
        // 72 is one tile's 6 times 12 pixels: the new tile covers the moved one exactly, and no
        // pixel of colour 2 is left outside it.
        EXPECT_EQ(Count(screen, 4), 72);
    }
}

TEST(CdgScreenTest, TilesOffTheScreenAndScrollsThatMoveNothingChangeNothing) {
    CdgScreen screen;
    screen.Apply(Make(1, {1}));
    const CdgScreen cleared = screen;
    EXPECT_TRUE(screen.Apply(Tile(18, 0, 2, 2, 0)).empty());  // row past the grid
    EXPECT_TRUE(screen.Apply(Tile(0, 50, 2, 2, 0)).empty());  // column past the grid
    // An offset of 1 moves the picture right, and the freed column 0 is filled with colour 3.
    screen.Apply(Scroll(false, 3, 1, 0));
    EXPECT_EQ(screen.Pixel(0, 0), 3);
    // With the offset, column 49 spans x 295 to 301, past the right edge, and is dropped; column
    // 48 spans 289 to 295 and is drawn.
    EXPECT_TRUE(screen.Apply(Tile(0, 49, 2, 2, 0)).empty());  // pushed out by the offset
    EXPECT_FALSE(screen.Apply(Tile(0, 48, 2, 2, 0)).empty());
    const CdgScreen moved = screen;
    // The offset is already 1 and the high nibble is 0, so nothing moves and no region is
    // reported.
    EXPECT_TRUE(screen.Apply(Scroll(true, 5, 1, 0)).empty());  // same offset, no command
    EXPECT_EQ(screen.pixels(), moved.pixels());
    // Instruction 28 only sets the transparent colour and changes no pixel.
    EXPECT_TRUE(screen.Apply(Make(28, {4})).empty());
    EXPECT_EQ(screen.transparentColour(), 4);
    EXPECT_TRUE(screen.Apply(Make(3, {1, 2, 3})).empty());
    // The scroll's fill and the tile at column 48 remain, so the screen differs from the cleared
    // one.
    EXPECT_NE(cleared.pixels(), screen.pixels());
}

}  // namespace
}  // namespace tunovex
