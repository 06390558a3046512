#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "tools/demo/TileFont.h"

namespace tunovex::demo {

// A ".cdg" file being drawn: 300 subcode packs a second, each either empty or one CD+G graphics
// instruction (command 9). Instructions are placed in the first free pack at or after the
// current time.
class CdgStream {
public:
    static constexpr int kPacksPerSecond = 300;
    static constexpr int kColumns = 50;  // tiles across, the border columns 0 and 49 included
    static constexpr int kRows = 18;     // tiles down, the border rows 0 and 17 included

    // A 12-bit colour: four bits each of red, green and blue.
    struct Colour {
        uint8_t red;
        uint8_t green;
        uint8_t blue;
    };

    explicit CdgStream(double seconds);

    void SetTime(double seconds);

    void MemoryPreset(uint8_t colour);
    void BorderPreset(uint8_t colour);
    // Colours 0-7 (high false) or 8-15 (high true).
    void LoadColourTable(bool high, const std::array<Colour, 8>& colours);
    // Pixels set in `pattern` take colour1, clear ones colour0; in XOR mode both colours are
    // XORed into what the screen shows.
    void Tile(int row, int column, uint8_t colour0, uint8_t colour1, const TilePattern& pattern,
              bool xorMode);
    // Moves the whole picture: vertical 2 moves it up a tile row, 1 down; horizontal 2 left a
    // tile column, 1 right. The uncovered area takes `colour`.
    void ScrollPreset(uint8_t colour, int horizontal, int vertical);

    // The characters of `text` as tiles from `column` on.
    void Text(int row, int column, std::string_view text, uint8_t colour0, uint8_t colour1);

    // Instructions that found no free pack before the end.
    int dropped() const { return dropped_; }
    size_t packCount() const { return packs_.size(); }
    std::string bytes() const;

private:
    using Pack = std::array<uint8_t, 24>;
    void Put(uint8_t instruction, const std::array<uint8_t, 16>& data);

    std::vector<Pack> packs_;
    std::vector<bool> used_;
    size_t cursor_ = 0;
    int dropped_ = 0;
};

// Column where `text` starts when centred between the borders.
int CentredColumn(std::string_view text);

}  // namespace tunovex::demo
