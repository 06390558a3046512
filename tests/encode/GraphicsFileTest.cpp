/*
 * Tests the converter that turns a stream of 16-byte graphics records into a ".qdx" file. The file
 * holds a 16-byte header, then each record scrambled by its block number, then a fixed 16-byte
 * trailer. Header builds the expected header and Record builds source records whose bytes are easy
 * to trace. Each test writes a source into a TempDir, runs WriteGraphicsFile and compares the
 * whole output or chosen bytes. The wrap test also checks UnscrambleGraphicsBlock against the
 * scrambling, block by block.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "encode/GraphicsFile.h"
#include "tests/support/TempDir.h"

namespace tunovex {
namespace {

// Sixteen bytes; the explicit length keeps the leading and embedded zero bytes, where a C-string
// constructor would stop at the first one.
const std::string kTrailer("\0ZOKAUSA999999\xFF\xFF", 16);

// Twelve fixed bytes, then `length` as a little-endian 32-bit count of source bytes, so Header(20)
// ends in 14 00 00 00.
std::string Header(uint32_t length) {
    std::string header("ZOKAMC\x00\x01\0\0\0\0", 12);
    for (int k = 0; k < 4; ++k) {
        header += static_cast<char>(length >> (8 * k));
    }
    return header;
}

// A record with distinct bytes 0..13 and the given stamp.
std::string Record(uint8_t first, uint16_t stamp) {
    std::string record;
    for (uint8_t i = 0; i < 14; ++i) {
        record += static_cast<char>(first + i);
    }
    // The stamp is stored little-endian in bytes 14 and 15.
    record += static_cast<char>(stamp & 0xFF);
    record += static_cast<char>(stamp >> 8);
    return record;
}

// Only the last suffix of the file name is replaced and a dot in a directory is ignored. A name
// with no suffix gets ".qdx" appended, and a name that is only ".rw" has it replaced whole.
TEST(GraphicsFileTest, OutputPathReplacesTheFileNamesSuffix) {
    const std::pair<std::string, std::string> cases[] = {
        {"/tmp/song.rw", "/tmp/song.qdx"},
        {"/tmp/song", "/tmp/song.qdx"},
        {"/tmp/a.b/song", "/tmp/a.b/song.qdx"},
        {"/tmp/a.b.rw", "/tmp/a.b.qdx"},
        {"song", "song.qdx"},
        {"/tmp/.rw", "/tmp/.qdx"},
    };
    for (const auto& [input, expected] : cases) {
        EXPECT_EQ(GraphicsFilePath(input), expected) << input;
    }
}

TEST(GraphicsFileTest, EmptyRecordStreamGivesHeaderAndTrailer) {
    test::TempDir dir;
    test::WriteFile(dir.File("a.rw"), "");
    ASSERT_TRUE(WriteGraphicsFile(dir.File("a.rw")).ok());
    EXPECT_EQ(test::ReadFile(dir.File("a.qdx")), Header(0) + kTrailer);
}

TEST(GraphicsFileTest, ScramblesEveryRecordWithItsBlockNumber) {
    test::TempDir dir;
    // Two records give blocks 0 and 1, so the stamp masks are 0x0100 and 0x0101.
    test::WriteFile(dir.File("a.rw"), Record(0x10, 0x0000) + Record(0x40, 0x1234));
    ASSERT_TRUE(WriteGraphicsFile(dir.File("a.rw")).ok());

    // Bytes 0, 2 and 4 rotate (the old byte 0 flipped in its low seven bits), the stamp is XORed
    // with 256 + block number, everything else stays.
    std::string first = Record(0x10, 0x0100);
    first[0] = 0x12;
    first[2] = 0x14;
    first[4] = 0x10 ^ 0x7F;
    std::string second = Record(0x40, 0x1234 ^ 0x0101);
    second[0] = 0x42;
    second[2] = 0x44;
    second[4] = 0x40 ^ 0x7F;
    EXPECT_EQ(test::ReadFile(dir.File("a.qdx")), Header(32) + first + second + kTrailer);
}

TEST(GraphicsFileTest, PartialLastBlockIsFilledWithZeros) {
    test::TempDir dir;
    // The 4 extra bytes become block 1, zero-filled to 16. The output is 16 header + 2 blocks + 16
    // trailer = 64 bytes, while the header still counts the 20 source bytes.
    test::WriteFile(dir.File("a.rw"), Record(0x10, 0) + "\x01\x02\x03\x04");
    ASSERT_TRUE(WriteGraphicsFile(dir.File("a.rw")).ok());
    const std::string qdx = test::ReadFile(dir.File("a.qdx"));
    ASSERT_EQ(qdx.size(), 64u);
    EXPECT_EQ(qdx.substr(0, 16), Header(20));
    // Traced: the padded block 01 02 03 04 00.. moves byte 2 (03) to 0 and byte 4 (00) to 2, and
    // puts byte 0 at 4 as 01 ^ 7F = 7E. The zero stamp XOR 0x0101 gives 01 01.
    const std::string last = qdx.substr(32, 16);
    EXPECT_EQ(last, std::string("\x03\x02\x00\x04\x7E\0\0\0\0\0\0\0\0\0\x01\x01", 16));
}

TEST(GraphicsFileTest, BlockCounterWrapsAt65536AndUnscrambles) {
    // Enough records that 256 + block passes 65535: block 65280 gives 65536, which wraps to 0.
    constexpr uint32_t kRecords = 65282;
    test::TempDir dir;
    std::string stream;
    stream.reserve(kRecords * 16);
    for (uint32_t i = 0; i < kRecords; ++i) {
        stream += Record(static_cast<uint8_t>(i), 0);
    }
    test::WriteFile(dir.File("a.rw"), stream);
    ASSERT_TRUE(WriteGraphicsFile(dir.File("a.rw")).ok());
    const std::string qdx = test::ReadFile(dir.File("a.qdx"));
    ASSERT_EQ(qdx.size(), 32u + kRecords * 16);

    const auto stampOf = [&](uint32_t block) {
        // Skips the 16-byte header; the stamp sits at bytes 14 and 15 of each block. Source stamps
        // are zero, so this reads the mask alone.
        const size_t at = 16 + block * 16 + 14;
        return static_cast<uint16_t>(static_cast<uint8_t>(qdx[at]) |
                                     static_cast<uint8_t>(qdx[at + 1]) << 8);
    };
    EXPECT_EQ(stampOf(0), 0x0100);
    EXPECT_EQ(stampOf(65279), 0xFFFF);
    EXPECT_EQ(stampOf(65280), 0x0000);
    EXPECT_EQ(stampOf(65281), 0x0001);

    // UnscrambleGraphicsBlock must undo the scrambling for every block number, before and after
    // the wrap.
    for (uint32_t block = 0; block < kRecords; ++block) {
        std::array<uint8_t, 16> bytes{};
        std::copy_n(qdx.begin() + 16 + block * 16, 16, bytes.begin());
        UnscrambleGraphicsBlock(bytes, block);
        ASSERT_TRUE(std::equal(bytes.begin(), bytes.end(), stream.begin() + block * 16,
                               [](uint8_t a, char b) { return a == static_cast<uint8_t>(b); }))
            << "block " << block;
    }
}

TEST(GraphicsFileTest, MissingSourceIsReportedAndLeavesTheOldFile) {
    test::TempDir dir;
    // A stale output must survive a failed conversion.
    test::WriteFile(dir.File("a.qdx"), "old");
    const Status status = WriteGraphicsFile(dir.File("a.rw"));
    EXPECT_EQ(status.code(), StatusCode::NotFound);
    EXPECT_NE(status.message().find("a.rw"), std::string::npos);
    EXPECT_EQ(test::ReadFile(dir.File("a.qdx")), "old");
    // An empty source path is expected to report success.
    EXPECT_TRUE(WriteGraphicsFile("").ok());
}

}  // namespace
}  // namespace tunovex
