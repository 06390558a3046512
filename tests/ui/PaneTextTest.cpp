/*
 * Checks the pure text helpers behind the file panes: the selection summary, the per-column sort
 * comparison and the title made from a file name.
 */
#include <gtest/gtest.h>

#include "ui/PaneText.h"

namespace tunovex {
namespace {

TEST(PaneText, SelectionSummaryUnits) {
    // 1100 bytes gives 1100 / 1024 = 1.07 Kbyte, while 1000 stays in bytes; 1000001 / 1048576
    // gives 0.95 Mbyte.
    EXPECT_EQ(SelectionSummaryText(3, 500 + 400 + 200), " 3 file select,  1.07 Kbyte");
    EXPECT_EQ(SelectionSummaryText(1, 1000), " 1 file select,  1000 byte");
    EXPECT_EQ(SelectionSummaryText(0, 0), " 0 file select,  0 byte");
    EXPECT_EQ(SelectionSummaryText(2, 1000001), " 2 file select,  0.95 Mbyte");
    EXPECT_EQ(SelectionSummaryText(9, 5000000000), " 9 file select,  4768.37 Mbyte");
}

TEST(PaneText, ColumnComparisons) {
    EXPECT_LT(CompareColumnTexts(4, "<DIR>", "12"), 0);  // folders count 0
    EXPECT_GT(CompareColumnTexts(4, "100", "99"), 0);
    // Column 3 compares as numbers: 7 sorts before 00012, and a non-numeric text ties with an
    // empty one.
    EXPECT_EQ(CompareColumnTexts(3, "Multiplex", ""), 0);
    EXPECT_LT(CompareColumnTexts(3, "7", "00012"), 0);
    EXPECT_EQ(CompareColumnTexts(1, "ABC", "abc"), 0);
    EXPECT_LT(CompareColumnTexts(2, "apple", "Banana"), 0);
    EXPECT_LT(CompareColumnTexts(5, "2024-01-02  10:00", "2024-01-02  10:01"), 0);
    EXPECT_GT(CompareColumnTexts(5, "2024-01-02  10:00", "2024-01-02  10:00"), 0);
    EXPECT_EQ(CompareColumnTexts(5, "", "2024-01-02  10:00"), 0);
}

TEST(PaneText, TitleForFileName) {
    EXPECT_EQ(TitleForFileName("A/B:C?D\\E"), "A B C D E");
}

}  // namespace
}  // namespace tunovex
