/*
 * Tests GraphicsRecord::FromPack, which turns one subcode pack into a 16-byte record. The record
 * holds a type byte, packed parameters, zeros and a little-endian stamp at bytes 14 and 15. The
 * first case table pairs a pack built with MakePack, or TilePack for tile instructions, with the
 * record built by Expected. The second test lists packs for which FromPack returns false.
 */
#include <gtest/gtest.h>

#include <vector>

#include "encode/GraphicsRecord.h"
#include "tests/support/SubcodeFixture.h"

namespace tunovex {
namespace {

using test::MakePack;
using test::Pack;

// Sixteen symbols and their six-bit packing into twelve bytes.
const std::initializer_list<uint8_t> kSymbols = {0x3F, 0x00, 0x15, 0x2A, 0x01, 0x02, 0x03, 0x04,
                                                 0x10, 0x20, 0x30, 0x3F, 0x00, 0x00, 0x00, 0x3F};
// Four six-bit symbols fill three bytes, high bits first: 3F 00 15 2A is 111111 000000 010101
// 101010, read as FC 05 6A.
const std::vector<uint8_t> kPacked = {0xFC, 0x05, 0x6A, 0x04, 0x20, 0xC4,
                                      0x42, 0x0C, 0x3F, 0x00, 0x00, 0x3F};

// Type byte, then the given parameters, zeros, and the stamp 0x1234.
std::vector<uint8_t> Expected(uint8_t type, std::vector<uint8_t> parameters) {
    std::vector<uint8_t> bytes(16, 0);
    bytes[0] = type;
    std::copy(parameters.begin(), parameters.end(), bytes.begin() + 1);
    bytes[14] = 0x34;
    bytes[15] = 0x12;
    return bytes;
}

// Colours, row and column, then the first twelve symbols packed.
std::vector<uint8_t> TileParameters() {
    // From TilePack's data 07, 0A, 3F, 3F: colours 0x07 and 0x0A join as 0xA7, and the row 3F
    // keeps its low five bits as 0x1F. The column stays 3F, and the last nine bytes pack the first
    // twelve symbols.
    return {0xA7, 0x1F, 0x3F, 0xFC, 0x05, 0x6A, 0x04, 0x20, 0xC4, 0x42, 0x0C, 0x3F};
}

Pack TilePack(uint8_t instruction, uint8_t d1) {
    Pack pack = MakePack(0x09, instruction, {0x07, d1, 0x3F, 0x3F});
    // Symbols start at pack byte 8, after the four data bytes set above.
    std::copy(kSymbols.begin(), kSymbols.begin() + 12, pack.begin() + 8);
    return pack;
}

TEST(GraphicsRecordTest, PacksEachInstructionsParameters) {
    struct Case {
        const char* name;
        Pack pack;
        std::vector<uint8_t> expected;
    };
    // In the second memory preset, 0x13 shifted four left and cut to eight bits is 0x30, and ORed
    // with 0x25 it gives 0x35. The border preset keeps only the low four bits of 0x3C. Tile
    // instructions are read from their low six bits, so 0xC6 acts as 6.
    const Case cases[] = {
        {"memory preset", MakePack(0x09, 1, {0x05, 0x03}), Expected(0, {0x35})},
        {"memory preset, shifts within 8 bits", MakePack(0x09, 1, {0x25, 0x13}),
         Expected(0, {0x35})},
        {"border preset", MakePack(0x09, 2, {0x3C}), Expected(1, {0x0C})},
        {"colour table low", MakePack(0x09, 30, kSymbols), Expected(2, kPacked)},
        {"colour table high", MakePack(0x09, 31, kSymbols), Expected(3, kPacked)},
        {"tile block", TilePack(6, 0x0A), Expected(4, TileParameters())},
        {"tile block xor", TilePack(38, 0x0A), Expected(5, TileParameters())},
        {"tile block, instruction high bits ignored", TilePack(0xC6, 0x0A),
         Expected(4, TileParameters())},
        {"scroll preset, unmasked", MakePack(0x09, 20, {0xC1, 0x22, 0x33, 0x44}),
         Expected(6, {0xC1, 0x22, 0x33, 0x44})},
        {"scroll copy", MakePack(0x09, 24, {0x01, 0x02, 0x03, 0x04}),
         Expected(7, {0x01, 0x02, 0x03, 0x04})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GraphicsRecord record;
        ASSERT_TRUE(GraphicsRecord::FromPack(c.pack, 0x1234, record));
        // Compares all 16 bytes, so the zero fill between parameters and stamp is checked too.
        EXPECT_EQ(std::vector<uint8_t>(record.bytes.begin(), record.bytes.end()), c.expected);
        EXPECT_EQ(record.timeStamp(), 0x1234);
    }
}

TEST(GraphicsRecordTest, SomeInstructionsMakeNoRecord) {
    // Tile packs with a second data byte of 0x20 or 0x2A are refused, unlike the 0x0A accepted
    // above.
    const Pack packs[] = {
        MakePack(0x09, 28, kSymbols),  // Define Transparent Colour
        MakePack(0x09, 0),
        MakePack(0x09, 3),
        MakePack(0x09, 63),
        TilePack(6, 0x20),
        TilePack(38, 0x2A),
    };
    for (const Pack& pack : packs) {
        // pack[1] is the instruction byte given to MakePack.
        SCOPED_TRACE(static_cast<int>(pack[1]));
        GraphicsRecord record;
        EXPECT_FALSE(GraphicsRecord::FromPack(pack, 0, record));
    }
}

}  // namespace
}  // namespace tunovex
