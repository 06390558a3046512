/*
 * Tests CdgFileConverter, which turns a .cdg file into records through a SubcodeConverter that
 * reads its sync value from the fixture's sync field, reporting progress and prompting on errors.
 * Only whole blocks become 16-byte records, counters restart with each conversion, and a missing
 * source is reported without creating output.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "encode/CdgFileConverter.h"
#include "encode/SubcodeConverter.h"
#include "tests/support/RecordingSplitProgress.h"
#include "tests/support/ScriptedPrompt.h"
#include "tests/support/SubcodeFixture.h"
#include "tests/support/TempDir.h"

namespace tunovex {
namespace {

using test::EmptyPack;
using test::MakeBlock;
using test::MakePack;

class CdgFileConverterTest : public ::testing::Test {
protected:
    test::TempDir dir;
    int32_t sync = 2;
    SubcodeConverter converter{[this] { return sync; }};
    test::RecordingSplitProgress progress;
    test::ScriptedPrompt prompt;
    CdgFileConverter cdg{converter, progress, prompt};
};

TEST_F(CdgFileConverterTest, ConvertsWholeBlocksAndIgnoresAPartialOne) {
    std::string file;
    for (int sector = 0; sector < 3; ++sector) {
        file += MakeBlock(EmptyPack(), MakePack(0x09, 1, {0x01}), EmptyPack(), EmptyPack());
    }
    // Only the first 50 bytes of a fourth block, which must yield no record.
    file += MakeBlock(MakePack(0x09, 1), MakePack(0x09, 1), EmptyPack(), EmptyPack()).substr(0, 50);
    test::WriteFile(dir.File("a.cdg"), file);

    ASSERT_TRUE(cdg.ConvertCdgFile(dir.File("a.cdg"), dir.File("a.rw")).ok());
    const std::string records = test::ReadFile(dir.File("a.rw"));
    ASSERT_EQ(records.size(), 3u * 16);
    for (int i = 0; i < 3; ++i) {
        // Byte 14 of each record counts up from the sync value: 2, 3, 4.
        EXPECT_EQ(records[static_cast<size_t>(i) * 16 + 14], static_cast<char>(i + 2)) << i;
    }
    // Four packs for each of the three whole blocks; the partial block adds none.
    EXPECT_EQ(converter.state().packCounter, 12u);
    EXPECT_EQ(progress.statuses,
              std::vector<std::string>{"Status : File convertting... Please wait"});
    EXPECT_EQ(progress.positions, (std::vector<int>{50, 100}));
    EXPECT_TRUE(prompt.requests.empty());
}

TEST_F(CdgFileConverterTest, EveryConversionStartsItsStampsAgain) {
    std::string file;
    for (int sector = 0; sector < 5; ++sector) {
        file += MakeBlock(MakePack(0x09, 2), EmptyPack(), EmptyPack(), EmptyPack());
    }
    test::WriteFile(dir.File("a.cdg"), file);
    ASSERT_TRUE(cdg.ConvertCdgFile(dir.File("a.cdg"), dir.File("a.rw")).ok());
    ASSERT_TRUE(cdg.ConvertCdgFile(dir.File("a.cdg"), dir.File("b.rw")).ok());
    EXPECT_EQ(test::ReadFile(dir.File("b.rw")), test::ReadFile(dir.File("a.rw")));
    // 5 rather than 10: the second conversion counts its records from zero again.
    EXPECT_EQ(converter.state().recordCounter, 5u);
}

TEST_F(CdgFileConverterTest, MissingSourceIsReportedAndCreatesNothing) {
    EXPECT_EQ(cdg.ConvertCdgFile(dir.File("none.cdg"), dir.File("a.rw")).code(),
              StatusCode::NotFound);
    ASSERT_EQ(prompt.requests.size(), 1u);
    EXPECT_NE(prompt.requests[0].text.find("none.cdg"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(dir.File("a.rw")));
}

}  // namespace
}  // namespace tunovex
