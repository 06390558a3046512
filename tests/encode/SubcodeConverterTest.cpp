/*
 * Checks how SubcodeConverter turns subcode blocks of four packs into graphics records. TimeStamp
 * maps a pack count and a sync offset to a 16-bit stamp. ConvertSubcodeBlock reads the sync
 * through a callback, counts packs and records in state(), and writes records to an OutputFile;
 * Reset clears that state.
 */
#include <gtest/gtest.h>

#include "encode/GraphicsRecord.h"
#include "encode/OutputFile.h"
#include "encode/SubcodeConverter.h"
#include "tests/support/SubcodeFixture.h"
#include "tests/support/TempDir.h"

namespace tunovex {
namespace {

using test::EmptyPack;
using test::MakeBlock;
using test::MakePack;

// Views the first kSubcodeBlockSize bytes of the string as one block; the string must hold at
// least that many.
std::span<const uint8_t, kSubcodeBlockSize> BlockSpan(const std::string& block) {
    return std::span<const uint8_t, kSubcodeBlockSize>(
        reinterpret_cast<const uint8_t*>(block.data()), kSubcodeBlockSize);
}

// Splits the file into fixed-size records; a length that is not a multiple of the record size
// fails the test.
std::vector<GraphicsRecord> ReadRecords(const std::string& path) {
    const std::string bytes = test::ReadFile(path);
    EXPECT_EQ(bytes.size() % GraphicsRecord::kSize, 0u);
    std::vector<GraphicsRecord> records(bytes.size() / GraphicsRecord::kSize);
    for (size_t i = 0; i < records.size(); ++i) {
        std::copy_n(bytes.begin() + static_cast<ptrdiff_t>(i * GraphicsRecord::kSize),
                    GraphicsRecord::kSize, records[i].bytes.begin());
    }
    return records;
}

TEST(SubcodeConverterTest, TimeStampFollowsSectorAndSync) {
    struct Case {
        uint32_t sector;
        int32_t sync;
        uint16_t stamp;
    };
    // The stamp is the sector, kept to 16 bits, plus the sync; a negative sum gives 0 and a larger
    // one wraps at 65536. Sector 65541 with sync -3 gives 5 minus 3, so 2, and sector 1 plus
    // INT32_MAX gives 2 to the 31, which wraps to 0.
    const Case cases[] = {
        {0, 0, 0},          {74, 0, 74},       {0, 5, 5},
        {0, -3, 0},         {2, -3, 0},        {3, -3, 0},
        {4, -3, 1},         {65535, 0, 65535}, {65536, 0, 0},
        {65535, 1, 0},      {65530, 10, 4},    {65536 + 1, -3, 0},
        {65536 + 5, -3, 2}, {100, -70000, 0},  {0, 70000, 70000 - 65536},
        {7, INT32_MIN, 0},  {1, INT32_MAX, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "sector " << c.sector << " sync " << c.sync);
        // The first argument counts packs, four to a sector, so all four packs of a sector share
        // one stamp.
        for (uint32_t pack = 0; pack < 4; ++pack) {
            EXPECT_EQ(SubcodeConverter::TimeStamp(c.sector * 4 + pack, c.sync), c.stamp);
        }
    }
}

TEST(SubcodeConverterTest, WritesRecordsOfGraphicsPacksAndCountsEveryPack) {
    test::TempDir dir;
    int32_t sync = 0;
    int syncReads = 0;
    // The sync is fetched through this callback when needed, so changing sync between blocks takes
    // effect, and syncReads counts the fetches.
    SubcodeConverter converter([&] {
        ++syncReads;
        return sync;
    });
    OutputFile records;
    ASSERT_TRUE(records.Create(dir.File("a.rw")).ok());

    // Sector 0: a tile XOR pack, the same pack not flagged as graphics, a command with its high
    // bits set, and Define Transparent Colour (stamped, no record).
    converter.ConvertSubcodeBlock(BlockSpan(MakeBlock(MakePack(0x09, 0x26), MakePack(0x08, 0x26),
                                                      MakePack(0xC9, 1), MakePack(0x09, 28))),
                                  records);
    EXPECT_EQ(converter.state().packCounter, 4u);
    // Two records: the tile pack, and the command whose high bits are dropped; the unflagged pack
    // and the transparent colour pack give none.
    EXPECT_EQ(converter.state().recordCounter, 2u);
    // The sync is fetched for the three packs taken as graphics, not for the unflagged one.
    EXPECT_EQ(syncReads, 3);

    // Sector 1 with a sync that changed meanwhile.
    sync = 10;
    converter.ConvertSubcodeBlock(
        BlockSpan(MakeBlock(EmptyPack(), EmptyPack(), EmptyPack(), MakePack(0x09, 2))), records);
    EXPECT_EQ(converter.state().packCounter, 8u);
    EXPECT_EQ(converter.state().recordCounter, 3u);
    // Sector 1 plus the new sync of 10 gives 11.
    EXPECT_EQ(converter.state().lastTimeStamp, 11);
    ASSERT_TRUE(records.Commit().ok());

    const std::vector<GraphicsRecord> written = ReadRecords(dir.File("a.rw"));
    ASSERT_EQ(written.size(), 3u);
    EXPECT_EQ(written[0].type(), static_cast<uint8_t>(GraphicsRecordType::TileXor));
    EXPECT_EQ(written[1].type(), static_cast<uint8_t>(GraphicsRecordType::MemoryPreset));
    EXPECT_EQ(written[2].type(), static_cast<uint8_t>(GraphicsRecordType::BorderPreset));
    EXPECT_EQ(written[2].timeStamp(), 11);

    converter.Reset();
    EXPECT_EQ(converter.state().packCounter, 0u);
    EXPECT_EQ(converter.state().recordCounter, 0u);
    EXPECT_EQ(converter.state().lastTimeStamp, 0);
}

}  // namespace
}  // namespace tunovex
