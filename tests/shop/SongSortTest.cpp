/*
 * Tests the per-column sort direction toggle and the case-insensitive ordering used to sort song
 * rows by a field.
 */
#include <gtest/gtest.h>

#include "shop/SongSort.h"

namespace tunovex {
namespace {

// Builds rows numbered from 1 whose second field is the given title and whose other fields are
// empty.
std::vector<SongRecord> Rows(std::initializer_list<const char*> titles) {
    std::vector<SongRecord> rows;
    int number = 1;
    for (const char* title : titles) {
        rows.push_back(SongRecord{{std::to_string(number++), title, "", "", "", ""}});
    }
    return rows;
}

std::vector<std::string> Titles(const std::vector<SongRecord>& rows) {
    std::vector<std::string> titles;
    for (const SongRecord& row : rows) {
        titles.push_back(row.title());
    }
    return titles;
}

// The first toggle of a column turns it ascending, and the next one flips it. Column 2 starts
// ascending regardless of column 1, and ascending(1) reads back column 1's stored flag.
TEST(SongSort, EachColumnTogglesItsOwnSharedFlag) {
    SortDirections directions;
    SortDirections::Click click = directions.Toggle(1);
    EXPECT_TRUE(click.ascending);
    EXPECT_EQ(click.headerBitmap, kSortAscendingBitmap);
    click = directions.Toggle(1);
    EXPECT_FALSE(click.ascending);
    EXPECT_EQ(click.headerBitmap, kSortDescendingBitmap);
    // Another column starts from its own flag.
    EXPECT_TRUE(directions.Toggle(2).ascending);
    EXPECT_FALSE(directions.ascending(1));
}

TEST(SongSort, SortsAColumnWithoutRegardToCase) {
    // "Alpha" must precede "alphabet" because a shorter equal prefix compares less, as the last
    // check shows. The escaped title is expected after every plain letter title.
    std::vector<SongRecord> rows = Rows({"beta", "Alpha", "GAMMA", "alphabet", "\xE9t\xE9"});
    SortSongRows(rows, SongField::Title, true);
    EXPECT_EQ(Titles(rows),
              (std::vector<std::string>{"Alpha", "alphabet", "beta", "GAMMA", "\xE9t\xE9"}));
    // Descending order is expected to be the exact reverse of the ascending one.
    SortSongRows(rows, SongField::Title, false);
    EXPECT_EQ(Titles(rows),
              (std::vector<std::string>{"\xE9t\xE9", "GAMMA", "beta", "alphabet", "Alpha"}));
    EXPECT_EQ(CompareNoCase("abc", "ABC"), 0);
    EXPECT_LT(CompareNoCase("ab", "ABC"), 0);
}

}  // namespace
}  // namespace tunovex
