#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace tunovex {

// One entry of the Disc Setting window's speed list: its text and the speed index the drive
// class receives (255 for the fastest).
struct SpeedChoice {
    const char* text;
    uint8_t speedIndex;
};

// One entry of the bit-rate list: its text and the bits per second the encoder receives.
struct BitRateChoice {
    const char* text;
    int32_t bitsPerSecond;
};

inline constexpr std::array<SpeedChoice, 25> kSpeedChoices = {{
    {"SPEED_1X ", 0},  {"SPEED_2X ", 1},  {"SPEED_4X ", 2},  {"SPEED_6X ", 3},  {"SPEED_8X ", 4},
    {"SPEED_10X", 5},  {"SPEED_12X", 6},  {"SPEED_14X", 7},  {"SPEED_16X", 8},  {"SPEED_18X", 9},
    {"SPEED_20X", 10}, {"SPEED_22X", 11}, {"SPEED_24X", 12}, {"SPEED_26X", 13}, {"SPEED_28X", 14},
    {"SPEED_30X", 15}, {"SPEED_32X", 16}, {"SPEED_34X", 17}, {"SPEED_36X", 18}, {"SPEED_38X", 19},
    {"SPEED_40X", 20}, {"SPEED_42X", 21}, {"SPEED_52X", 22}, {"SPEED_72X", 23}, {"SPEED_MAX", 255},
}};

inline constexpr std::array<BitRateChoice, 14> kBitRateChoices = {{
    {" 32Kbps", 32000},
    {" 40Kbps", 40000},
    {" 48Kbps", 48000},
    {" 56Kbps", 56000},
    {" 64Kbps", 64000},
    {" 80Kbps", 80000},
    {" 96Kbps", 96000},
    {"112Kbps", 112000},
    {"128Kbps", 128000},
    {"160Kbps", 160000},
    {"192Kbps", 192000},
    {"224Kbps", 224000},
    {"256Kbps", 256000},
    {"320Kbps", 320000},
}};

inline constexpr int kDefaultBitRateChoice = 8;  // 128000

// The speed list's position that shows a speed index: the index itself, 24 for 255, and -1 (no
// entry) for an index the list does not hold.
int SpeedListPosition(uint8_t speedIndex);

}  // namespace tunovex
