/*
 * Tests devices.def: parsing its lines of a quoted product name followed by a hexadecimal class
 * code, the limit on how many lines are read, finding the file in the first of several folders,
 * and how the library applies its rows to the drives it finds.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "disc/DevicesDef.h"
#include "tests/disc/LibraryFixture.h"

namespace tunovex::test {
namespace {

// Parses text given as a string by wrapping it in a stream for ReadDevicesDef.
std::vector<ModelRow> Read(const std::string& text) {
    std::istringstream in(text);
    return ReadDevicesDef(in);
}

TEST(DevicesDefTest, LinesFollowTheScanPattern) {
    struct Row {
        std::string text;
        std::vector<ModelRow> rows;
    };
    // The cases show that a tab, an 0x prefix, CRLF endings and no space before the number are all
    // accepted; doubled quotes around a name are dropped; a name is cut to 16 characters; numbers
    // keep their low 16 bits (0x12345 gives 0x2345, -1 gives 0xFFFF); a line with no closing quote
    // ends reading, so "LATER" is lost; a leading blank, an empty name or a non-hex number gives
    // no row; and a 90-character name also stops reading, so "NEXT" is not read.
    const Row rows[] = {
        {"\"MY DRIVE\" 0101\n", {{"MY DRIVE", 0x0101}}},
        {"\"MY DRIVE\"\t0x2010\r\n\"OTHER\"0A02", {{"MY DRIVE", 0x2010}, {"OTHER", 0x0A02}}},
        {"\"\"TWO QUOTES\"\" ffff\n", {{"TWO QUOTES", 0xFFFF}}},
        {"\"A VERY LONG PRODUCT NAME\" 2\n", {{"A VERY LONG PROD", 2}}},
        {"\"WRAPS\" 12345\n", {{"WRAPS", 0x2345}}},
        {"\"SIGNED\" -1\n", {{"SIGNED", 0xFFFF}}},
        {"\"GOOD\" 1\n\"NO CLOSING QUOTE 2\n\"LATER\" 3\n", {{"GOOD", 1}}},
        {" \"LEADING BLANK\" 1\n", {}},
        {"\"\" 1\n", {}},
        {"\"NO NUMBER\" zz\n", {}},
        {"\"" + std::string(90, 'L') + "\" 1\n\"NEXT\" 2\n", {}},
        {"", {}},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(Read(row.text), row.rows) << row.text;
    }
}

TEST(DevicesDefTest, AHundredLinesAreReadAndNoMore) {
    std::string text;
    for (int k = 1; k <= 101; ++k) {
        text += "\"MODEL " + std::to_string(k) + "\" " + std::to_string(k) + "\n";
    }
    const std::vector<ModelRow> rows = Read(text);
    ASSERT_EQ(rows.size(), 100u);
    EXPECT_EQ(rows.back().productId, "MODEL 100");
}

TEST(DevicesDefTest, TheFirstFolderThatHoldsItWinsInAnyLetterCase) {
    TempDir first;
    TempDir second;
    TempDir third;
    WriteFile(second.File("devices.def"), "\"SECOND\" 1\n");
    WriteFile(third.File("DEVICES.DEF"), "\"THIRD\" 1\n");
    // The empty folder name and the folder without the file are passed over, the second folder
    // wins over the third, and the name matches in any letter case.
    EXPECT_EQ(FindDevicesDef({"", first.path(), second.path(), third.path()}),
              second.File("devices.def"));
    EXPECT_EQ(FindDevicesDef({first.path()}), std::nullopt);
}

TEST(DevicesDefTest, RowsGiveDrivesTheirClassesAfterTheRecorderTable) {
    LibraryRig rig;
    // Names in the file are matched against drive products without regard to letter case ("Fixed Q
    // Drive" finds "FIXED Q DRIVE").
    WriteFile(rig.data.File("DEVICES.DEF"),
              "\"Fixed Q Drive\" 0101\n"
              "\"CRW-4012A\" 0101\n"      // the recorder table comes first
              "\"CD-ROM CR-503\" 0101\n"  // before the reader table
              "\"UNKNOWN CODE\" 7777\n");
    rig.AddDrive(DriveAt({0, 0, 0}, "FIXED Q DRIVE"));
    rig.AddDrive(DriveAt({0, 1, 0}, "CRW-4012A"));
    rig.AddDrive(DriveAt({0, 2, 0}, "CD-ROM CR-503"));
    rig.AddDrive(DriveAt({0, 3, 0}, "UNKNOWN CODE"));
    ASSERT_EQ(rig.Init(), 1);
    // All four rows are kept, including the one whose code is unknown.
    EXPECT_EQ(rig.library.overrideRows().size(), 4u);
    std::vector<std::pair<std::string, uint16_t>> found;
    for (const DiscDrive* drive : rig.library.Drives()) {
        found.emplace_back(drive->product(), drive->classCode());
    }
    // CRW-4012A keeps class 2 from the recorder table despite its row, the other two take 0x0101
    // from their rows, and the drive whose row has code 7777 is not among the drives.
    EXPECT_EQ(found, (std::vector<std::pair<std::string, uint16_t>>{
                         {"FIXED Q DRIVE", 0x0101}, {"CRW-4012A", 2}, {"CD-ROM CR-503", 0x0101}}));
}

}  // namespace
}  // namespace tunovex::test
