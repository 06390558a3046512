/*
 * Tests the WAV header code. AdjustWaveDataSize turns an audio byte count into the data size put
 * in the header, plus the count of pad bytes needed to reach that size. WriteWaveHeader returns
 * the same pad count with or without a file to write to. FitsWaveHeader says which sizes the
 * 32-bit size fields can hold.
 */
#include <gtest/gtest.h>

#include "encode/OutputFile.h"
#include "encode/WaveHeader.h"
#include "tests/support/TempDir.h"

namespace tunovex {
namespace {

// Reads a little-endian 32-bit value; each char goes through uint8_t first so bytes above 0x7F
// don't sign-extend into the high bits.
uint32_t Get32(const std::string& bytes, size_t at) {
    uint32_t value = 0;
    for (size_t k = 0; k < 4; ++k) {
        value |= static_cast<uint32_t>(static_cast<uint8_t>(bytes[at + k])) << (8 * k);
    }
    return value;
}

TEST(WaveHeaderTest, DataSizeAvoidsCtrlZBytes) {
    struct Case {
        uint32_t audioBytes;
        uint32_t dataSize;
        uint32_t padCount;
    };
    // Each 0x1A byte of the audio size becomes 0x1B and the pad count is the difference: 393 *
    // 2352 is 0x000E1AB0, so the data size is 0x000E1BB0 and 256 pad bytes make it up.
    const Case cases[] = {
        {0, 0, 0},
        {100 * 2352, 0x000396C0, 0},
        {393 * 2352, 0x000E1BB0, 256},
        {725 * 2352, 0x001B04F0, 65536},
        {0x1A000000, 0x1B000000, 0x01000000},
        {0x1A1A1A1A, 0x1B1B1B1B, 0x01010101},
        {0x001A001A, 0x001B001B, 0x00010001},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.audioBytes);
        const WaveDataSize size = AdjustWaveDataSize(c.audioBytes);
        EXPECT_EQ(size.dataSize, c.dataSize);
        EXPECT_EQ(size.padCount, c.padCount);
        // A null file still yields the pad count, so callers can learn it without writing
        // anything.
        EXPECT_EQ(WriteWaveHeader(c.audioBytes, nullptr), c.padCount);
    }
}

TEST(WaveHeaderTest, WritesTheCdPcmHeader) {
    test::TempDir dir;
    OutputFile file;
    ASSERT_TRUE(file.Create(dir.File("a.wav")).ok());
    EXPECT_EQ(WriteWaveHeader(393 * 2352, &file), 256u);
    ASSERT_TRUE(file.Commit().ok());

    const std::string header = test::ReadFile(dir.File("a.wav"));
    // The file holds the header alone: the 256 pad bytes reported above are not part of what
    // WriteWaveHeader writes.
    ASSERT_EQ(header.size(), kWaveHeaderSize);
    EXPECT_EQ(header.substr(0, 4), "RIFF");
    EXPECT_EQ(Get32(header, 4), 0x000E1BD4u);  // adjusted size + 36, itself not adjusted
    EXPECT_EQ(header.substr(8, 8), "WAVEfmt ");
    const std::string fmt("\x10\0\0\0\x01\0\x02\0\x44\xAC\0\0\x10\xB1\x02\0\x04\0\x10\0", 20);
    EXPECT_EQ(header.substr(16, 20), fmt);
    EXPECT_EQ(header.substr(36, 4), "data");
    EXPECT_EQ(Get32(header, 40), 0x000E1BB0u);
}

TEST(WaveHeaderTest, KnowsWhatFitsA32BitHeader) {
    EXPECT_TRUE(FitsWaveHeader(0xFFFFFFFFull - 36 - 0x100));
    // 0xFFFFFFFF - 35 plus the 36 counted in the RIFF size gives 0x1'0000'0000, one past what that
    // 32-bit field holds.
    EXPECT_FALSE(FitsWaveHeader(0xFFFFFFFFull - 35));
    EXPECT_FALSE(FitsWaveHeader(0x1'0000'0000ull));
}

}  // namespace
}  // namespace tunovex
