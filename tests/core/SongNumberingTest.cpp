/*
 * Tests the pane actions that number songs and give them titles, working on SongRowModel rows
 * built by MakeRows. NumberSongs writes numbers into the Format column in Auto, KeepAndFill or
 * Clear mode. TitlesFromNames turns checked graphics rows' names into titles and writes them into
 * the partner audio tag. The IndexTitleChoices helpers derive a start number from the library
 * index and apply an index choice and then a title choice. Row-model lookups and rebuilding are
 * checked at the end.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/IndexTitleChoices.h"
#include "core/SongNumbering.h"
#include "core/TagBlock.h"
#include "tests/support/PaneRows.h"
#include "tests/support/ScriptedPrompt.h"
#include "tests/support/TempDir.h"

namespace tunovex {
namespace {

using Texts = std::vector<std::string>;
using test::Column;
using test::MakeRows;
using test::ScriptedPrompt;
using test::TempDir;
using test::WriteFile;

// Collects each row's check box state in row order, to compare beside the Format column.
std::vector<bool> Checks(const SongRowModel& rows) {
    std::vector<bool> checks;
    for (size_t row = 0; row < rows.rowCount(); ++row) {
        checks.push_back(rows.IsChecked(row));
    }
    return checks;
}

// Auto numbers checked song rows from 100 in row order. The raw capture's "Minus one" is replaced,
// .QDX counts as a song, the .txt row keeps its text, and the unchecked row keeps its 7.
TEST(NumberSongs, AutoNumbersCheckedSongsOnly) {
    SongRowModel rows = MakeRows("/lib", {{"a.cdg", "", "", "", true},
                                          {"b.bin", "", "", "Minus one", true},
                                          {"notes.txt", "", "", "keep", true},
                                          {"c-qdx.mp3", "", "", "", true},
                                          {"d.QDX", "", "", "", true},
                                          {"e.cdg", "", "", "7", false}});
    NumberSongs(rows, NumberingMode::Auto, 100);
    EXPECT_EQ(Column(rows, PaneColumn::Format), (Texts{"100", "101", "keep", "102", "103", "7"}));
}

// A .cda row is numbered only when the third MakeRows argument marks the folder as on a CD-ROM
// drive, as IsSongName decides.
TEST(NumberSongs, CdTracksOnlyOnACdRomDrive) {
    for (const bool onCdRom : {false, true}) {
        SongRowModel rows = MakeRows("/cd", {{"track01.cda", "", "", "", true}}, onCdRom);
        NumberSongs(rows, NumberingMode::Auto, 1);
        EXPECT_EQ(rows.Text(0, PaneColumn::Format), onCdRom ? "1" : "");
    }
}

// Clear empties the number column of every row, whether it is a folder, unchecked, or not a song.
TEST(NumberSongs, ClearEmptiesEveryRow) {
    SongRowModel rows = MakeRows("/lib", {{"dir/sub", "", "", "x"},
                                          {"a.cdg", "", "", "3", false},
                                          {"b.txt", "", "", "Multiplex", true}});
    NumberSongs(rows, NumberingMode::Clear);
    EXPECT_EQ(Column(rows, PaneColumn::Format), (Texts{"", "", ""}));
}

struct KeepAndFillCase {
    const char* what;
    std::vector<test::RowSpec> rows;
    int64_t start;
    Texts formats;
    std::vector<bool> checks;
};

// In the first case the counter starts at 1: a gets 1; b keeps its 1, which differs from the
// counter's 2 and so leaves it there; c then gets 2. In the fourth case "Multiplex" reads as 0 by
// LeadingDecimal, so that unchecked row is emptied like the "0" row.
TEST(NumberSongs, KeepAndFill) {
    const std::vector<KeepAndFillCase> cases = {
        {"a kept number that differs from the counter does not move it",
         {{"a.cdg", "", "", "", true}, {"b.cdg", "", "", "1", true}, {"c.cdg", "", "", "", true}},
         1,
         {"1", "1", "2"},
         {true, true, true}},
        {"a kept number equal to the counter moves it on",
         {{"a.cdg", "", "", "1", true}, {"b.cdg", "", "", "", true}},
         1,
         {"1", "2"},
         {true, true}},
        {"an unchecked numbered row becomes checked and keeps its number",
         {{"a.cdg", "", "", "7", false}, {"b.cdg", "", "", "", true}},
         5,
         {"7", "5"},
         {true, true}},
        {"an unchecked row whose text reads 0 is emptied and left out",
         {{"a.cdg", "", "", "Multiplex", false},
          {"b.cdg", "", "", "0", false},
          {"c.cdg", "", "", "", false}},
         1,
         {"", "", ""},
         {false, false, false}},
        {"a checked label is replaced, a checked text file is left alone",
         {{"a.cdg", "", "", "Multiplex", true}, {"notes.txt", "", "", "", true}},
         4,
         {"4", ""},
         {true, true}},
    };
    for (const KeepAndFillCase& c : cases) {
        SongRowModel rows = MakeRows("/lib", c.rows);
        NumberSongs(rows, NumberingMode::KeepAndFill, c.start);
        EXPECT_EQ(Column(rows, PaneColumn::Format), c.formats) << c.what;
        EXPECT_EQ(Checks(rows), c.checks) << c.what;
    }
}

TEST(NumberSongs, NumbersAreReadLikeTheOriginalDecimalReads) {
    // LeadingDecimal skips leading spaces, reads an optional sign and the digits up to the first
    // other character, and gives 0 when no digits are found.
    EXPECT_EQ(LeadingDecimal(""), 0);
    EXPECT_EQ(LeadingDecimal("Minus one"), 0);
    EXPECT_EQ(LeadingDecimal("  42abc"), 42);
    EXPECT_EQ(LeadingDecimal("-5"), -5);
    // Overflow is clamped to 2147483647, the largest 32-bit signed value.
    EXPECT_EQ(LeadingDecimal("99999999999999999999"), 2147483647);
    // StartNumberFromText turns empty text, 0 or text with no digits into 1, and reads leading
    // zeros as decimal, so "0012" gives 12.
    EXPECT_EQ(StartNumberFromText(""), 1);
    EXPECT_EQ(StartNumberFromText("0"), 1);
    EXPECT_EQ(StartNumberFromText("abc"), 1);
    EXPECT_EQ(StartNumberFromText("0012"), 12);
}

class TitlesFromNamesTest : public ::testing::Test {
protected:
    TempDir dir;
    ScriptedPrompt prompt;
    CodePage codePage;
};

TEST_F(TitlesFromNamesTest, GraphicsFilesGetTheirNameAsTitleAndInTheirPartnersTag) {
    WriteFile(dir.File("Song.mp3"), std::string(400, 'a'));
    WriteFile(dir.File("Other-qdx.mp3"), std::string(400, 'a'));
    SongRowModel rows = MakeRows(dir.path(), {{"Song.CDG", "", "Anna", "", true},
                                              {"Song.mp3", "", "", "", false},
                                              {"Titled.cdg", "Kept", "", "", true},
                                              {"Track.bin", "", "", "", true},
                                              {"Other-qdx.mp3", "", "Bob", "", true},
                                              {"unchecked.qdx", "", "", "", false}});
    TitlesFromNames(rows, prompt, codePage);
    EXPECT_EQ(Column(rows, PaneColumn::Title),
              (Texts{"Song", "", "Kept", "Track", "Other-qdx", ""}));
    const TagInfo song = ReadTag(dir.File("Song.mp3"));
    EXPECT_EQ(song.title, "Song");
    EXPECT_EQ(song.singer, "Anna");
    EXPECT_EQ(ReadTag(dir.File("Other-qdx.mp3")).title, "Other-qdx");
    // The partner's item learns its new tag; the graphics file's own item does not.
    EXPECT_EQ(rows.items()[1].title, "Song");
    EXPECT_EQ(rows.items()[1].singer, "Anna");
    EXPECT_EQ(rows.items()[0].title, "");
    EXPECT_TRUE(prompt.requests.empty());
}

TEST_F(TitlesFromNamesTest, NonAsciiNamesBecomeCodePageText) {
    WriteFile(dir.File("Café.mp3"), std::string(400, 'a'));
    // The UTF-8 é in the file name becomes the single code-page byte E9, both in the row and in
    // the tag.
    SongRowModel rows = MakeRows(dir.path(), {{"Café.qdx", "", "", "", true}});
    TitlesFromNames(rows, prompt, codePage);
    EXPECT_EQ(rows.Text(0, PaneColumn::Title), "Caf\xE9");
    EXPECT_EQ(ReadTag(dir.File("Café.mp3")).title, "Caf\xE9");
}

// a.mp3 is missing, so tagging a fails with one Error-icon message; b still gets its title and
// tag.
TEST_F(TitlesFromNamesTest, AMissingPartnerIsReportedAndTheRunGoesOn) {
    WriteFile(dir.File("b.mp3"), std::string(400, 'a'));
    SongRowModel rows =
        MakeRows(dir.path(), {{"a.cdg", "", "", "", true}, {"b.cdg", "", "", "", true}});
    TitlesFromNames(rows, prompt, codePage);
    ASSERT_EQ(prompt.requests.size(), 1u);
    EXPECT_EQ(prompt.requests[0].text, "File TAG Update Error");
    EXPECT_EQ(prompt.requests[0].icon, PromptIcon::Error);
    EXPECT_EQ(ReadTag(dir.File("b.mp3")).title, "b");
}

// With no checked untitled row, one message reports that nothing matched.
TEST_F(TitlesFromNamesTest, NothingToNameIsReported) {
    SongRowModel rows =
        MakeRows(dir.path(), {{"a.cdg", "Has one", "", "", true}, {"b.cdg", "", "", "", false}});
    TitlesFromNames(rows, prompt, codePage);
    ASSERT_EQ(prompt.requests.size(), 1u);
    EXPECT_EQ(prompt.requests[0].text,
              "<< Set Default Title >>\n\n No match file or No check box !");
    EXPECT_EQ(prompt.requests[0].caption, "Tunovex");

    SongRowModel empty = MakeRows(dir.path(), {});
    // An empty row model gives no further message.
    TitlesFromNames(empty, prompt, codePage);
    EXPECT_EQ(prompt.requests.size(), 1u);
}

TEST(IndexTitleChoices, AppendStartsAfterTheLibrarysSongCount) {
    TempDir dir;
    ScriptedPrompt prompt;
    LibraryCatalog catalog(prompt);
    for (int number : {5, 9, 40}) {
        LibraryEntry entry;
        entry.indexNumber = entry.indexKey = number;
        catalog.AddEntry(entry);
    }
    ASSERT_TRUE(catalog.WriteIndexFile(dir.path()).ok());
    catalog.Clear();
    // Entries 5, 9 and 40 were written to the index file and the catalogue cleared. The result is
    // the count plus one, 4, not the largest number plus one, 41, and the catalogue is left empty
    // again.
    EXPECT_EQ(NumberAfterLibrary(catalog, dir.path(), prompt), 4);
    EXPECT_TRUE(catalog.entries().empty());

    TempDir empty;
    // A folder with no index file gives nullopt and one message.
    EXPECT_EQ(NumberAfterLibrary(catalog, empty.path(), prompt), std::nullopt);
    ASSERT_EQ(prompt.requests.size(), 1u);
    EXPECT_EQ(prompt.requests[0].text, "'TARGET' Directory ENGLISH.INX no Exist !  ");
}

TEST(IndexTitleChoices, AppliedIndexFirstThenTitle) {
    TempDir dir;
    ScriptedPrompt prompt({}, {dir.File("list")});
    CodePage codePage;
    SongRowModel rows =
        MakeRows(dir.path(), {{"a.bin", "", "", "", true}, {"b.bin", "", "", "9", false}});
    // The index choice runs before the title choice. Auto from 20 numbers checked a.bin, and
    // unchecked b keeps 9. Titles from names give a.bin the title "a", and unchecked b stays
    // empty.
    const IndexTitleOutcome outcome =
        ApplyIndexTitleChoices({kIndexAuto, kTitleFromNames, 20}, rows, prompt, codePage);
    EXPECT_TRUE(outcome.numbered);
    EXPECT_EQ(Column(rows, PaneColumn::Format), (Texts{"20", "9"}));
    EXPECT_EQ(Column(rows, PaneColumn::Title), (Texts{"a", ""}));

    // Clear empties both numbers. The export uses the queued "list" answer and writes list.txt.
    ApplyIndexTitleChoices({kIndexClear, kTitleExport, 1}, rows, prompt, codePage);
    EXPECT_EQ(Column(rows, PaneColumn::Format), (Texts{"", ""}));
    ASSERT_EQ(prompt.saveRequests.size(), 1u);
    EXPECT_EQ(test::ReadFile(dir.File("list.txt")), "");  // ".bin" rows are not exported

    // Manual choices change nothing here and open no further save dialog.
    ApplyIndexTitleChoices({kIndexManual, kTitleManual, 1}, rows, prompt, codePage);
    EXPECT_EQ(prompt.saveRequests.size(), 1u);
}

// SetItemField finds an item by file name or full path regardless of letter case, and returns
// false when nothing matches.
TEST(SongRowModel, SetItemFieldFindsItemsByNameOrPathInAnyCase) {
    SongRowModel rows = MakeRows("/lib/", {{"Song.MP3"}, {"other.cdg"}});
    EXPECT_TRUE(rows.SetItemField("song.mp3", ItemField::Title, "by name"));
    EXPECT_EQ(rows.items()[0].title, "by name");
    // A directory given with a trailing separator doubles it in the item's path.
    EXPECT_TRUE(rows.SetItemField("/LIB/song.mp3", ItemField::Singer, "by path"));
    EXPECT_EQ(rows.items()[0].singer, "by path");
    EXPECT_FALSE(rows.SetItemField("/lib/none.mp3", ItemField::Title, "x"));
}

TEST(SongRowModel, RebuildListsFoldersFirstAndKeepsChecksAndNumbers) {
    SongRowModel rows = MakeRows(
        "/lib",
        {{"a.cdg", "", "", "", true}, {"dir/sub"}, {"notes.txt"}, {"b.qdx", "", "", "", false}});
    // With these fill options the folder row comes first and the .txt row is left out. Numbers and
    // checks follow their file, not their old row position.
    rows.SetFillOptions({true, true});
    rows.SetText(0, PaneColumn::Format, "12");
    rows.RebuildRows();
    EXPECT_EQ(Column(rows, PaneColumn::File), (Texts{"sub", "a.cdg", "b.qdx"}));
    EXPECT_EQ(Column(rows, PaneColumn::Format), (Texts{"", "12", ""}));
    EXPECT_EQ(Checks(rows), (std::vector<bool>{false, true, false}));

    // When no row is left to show, a single placeholder row appears in their place.
    SongRowModel empty = MakeRows("/lib", {{"notes.txt"}});
    empty.SetFillOptions({true, false});
    empty.RebuildRows();
    ASSERT_EQ(empty.rowCount(), 1u);
    EXPECT_TRUE(empty.IsPlaceholder(0));
    EXPECT_EQ(empty.Text(0, PaneColumn::File), "No Zoka Files");
}

}  // namespace
}  // namespace tunovex
