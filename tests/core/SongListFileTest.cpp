/*
 * Covers Juke.txt, the song list kept in a library folder. WriteSongList orders a LibraryCatalog's
 * entries by index number, writes one key#title#singer line per entry ended by CR LF, keeps the
 * previous list as a .bak file and reports a failed create through the prompt. ParseSongList
 * splits such text back into records, cutting long lines and fields. ScriptedPrompt records every
 * message shown, so tests can check its text, caption and icon.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/LibraryCatalog.h"
#include "core/SongListFile.h"
#include "tests/support/LiteralLibrary.h"
#include "tests/support/RandomLibrary.h"
#include "tests/support/ScriptedPrompt.h"
#include "tests/support/TempDir.h"

namespace tunovex {
namespace {

using test::ReadFile;
using test::ScriptedPrompt;
using test::TempDir;
using test::WriteFile;

// Builds a numbered entry whose key equals its number and whose file name comes from
// IndexNumberName, which WriteSongList turns into a five-digit key.
LibraryEntry Song(int32_t number, std::string title, std::string singer) {
    LibraryEntry entry;
    entry.indexNumber = number;
    entry.indexKey = number;
    entry.fileName = IndexNumberName(number);
    entry.title = std::move(title);
    entry.singer = std::move(singer);
    return entry;
}

class SongListFileTest : public ::testing::Test {
protected:
    TempDir dir;
    ScriptedPrompt prompt;
    // Declared after prompt, so the prompt the catalogue reports through already exists when the
    // catalogue is built.
    LibraryCatalog catalog{prompt};
};

TEST_F(SongListFileTest, WritesOneLinePerSongByIndexNumber) {
    catalog.AddEntry(Song(12, "Hello", "Anna"));
    // Only the first line of a multi-line title or singer reaches the file.
    catalog.AddEntry(Song(3, "Two\nlines", "Bob\nand more"));
    LibraryEntry unnumbered = Song(0, "Loose", "Carl");
    // With key 0 the line uses the file name as its key, and this entry comes first because its
    // number, 0, is the lowest.
    unnumbered.indexKey = 0;
    unnumbered.fileName = "loose-qdx.mp3";
    catalog.AddEntry(unnumbered);
    ASSERT_TRUE(WriteSongList(catalog, dir.path()).ok());
    EXPECT_EQ(ReadFile(dir.File("Juke.txt")),
              "loose-qdx.mp3#Loose#Carl\r\n"
              "00003#Two#Bob\r\n"
              "00012#Hello#Anna\r\n");
}

TEST_F(SongListFileTest, RepeatedNumbersKeepTheExchangeSortsOrder) {
    // The expected order comes from LiteralSortByIndexNumber, so entries that share a number must
    // keep the relative order that sort leaves them in, not merely be grouped by number.
    std::vector<LibraryEntry> entries = test::RandomLibrary(300, 5, 4, 30, true);
    for (const LibraryEntry& entry : entries) {
        catalog.AddEntry(entry);
    }
    ASSERT_TRUE(WriteSongList(catalog, dir.path()).ok());
    test::LiteralSortByIndexNumber(entries);
    std::string expected;
    for (const LibraryEntry& entry : entries) {
        char key[16];
        // %05d pads to five digits, the same keys WriteSongList writes for numbered entries.
        std::snprintf(key, sizeof key, "%05d", entry.indexNumber);
        expected += std::string(key) + "#" + entry.title + "#" + entry.singer + "\r\n";
    }
    EXPECT_EQ(ReadFile(dir.File("Juke.txt")), expected);
}

TEST_F(SongListFileTest, ASecondWriteReplacesTheBackup) {
    catalog.AddEntry(Song(1, "One", "A"));
    ASSERT_TRUE(WriteSongList(catalog, dir.path()).ok());
    catalog.AddEntry(Song(2, "Two", "A"));
    ASSERT_TRUE(WriteSongList(catalog, dir.path()).ok());
    catalog.AddEntry(Song(3, "Three", "A"));
    ASSERT_TRUE(WriteSongList(catalog, dir.path()).ok());
    // The backup holds the list from the second write: each write moves the current list to
    // Juke.bak, replacing any older backup, without asking anything.
    EXPECT_EQ(ReadFile(dir.File("Juke.bak")), "00001#One#A\r\n00002#Two#A\r\n");
    EXPECT_TRUE(prompt.requests.empty());
}

TEST_F(SongListFileTest, AnExistingListInAnotherLetterCaseIsTheOneReplaced) {
    // An existing list under another letter case is rewritten at that name and backed up under the
    // same base name, so no separate Juke.txt appears beside it.
    WriteFile(dir.File("JUKE.TXT"), "old list\r\n");
    catalog.AddEntry(Song(1, "One", "A"));
    ASSERT_TRUE(WriteSongList(catalog, dir.path()).ok());
    EXPECT_EQ(ReadFile(dir.File("JUKE.TXT")), "00001#One#A\r\n");
    EXPECT_EQ(ReadFile(dir.File("JUKE.bak")), "old list\r\n");
    EXPECT_EQ(ReadFile(dir.File("Juke.txt")), "");
}

TEST_F(SongListFileTest, EmptyCatalogueWritesNothingAndCreateFailureIsReported) {
    // With no entries the call still succeeds, and no list content is written.
    EXPECT_TRUE(WriteSongList(catalog, dir.path()).ok());
    EXPECT_EQ(ReadFile(dir.File("Juke.txt")), "");

    catalog.AddEntry(Song(1, "One", "A"));
    const std::string missing = dir.File("missing");
    // Creating the list in a folder that does not exist fails, and one warning shows the full list
    // path.
    EXPECT_FALSE(WriteSongList(catalog, missing).ok());
    ASSERT_EQ(prompt.requests.size(), 1u);
    EXPECT_EQ(prompt.requests[0].text, "File Writing Error ! = " + missing + "/Juke.txt");
    EXPECT_EQ(prompt.requests[0].caption, "Tunovex");
    EXPECT_EQ(prompt.requests[0].icon, PromptIcon::Warning);
}

struct ParseCase {
    const char* what;
    std::string text;
    std::vector<std::vector<std::string>> records;  // key, title, singer
};

// CR and LF in either order, or doubled, each end one line, and empty lines give no record. With
// no #, the whole line becomes the singer; with one #, the text after it is the singer and the
// title stays empty. Any # after the second stays inside the singer.
TEST(SongListParse, LinesAndFields) {
    const std::vector<ParseCase> cases = {
        {"CR LF", "00012#Hello#Anna\r\n", {{"00012", "Hello", "Anna"}}},
        {"no final line break", "a#b#c\r\nd#e#f", {{"a", "b", "c"}, {"d", "e", "f"}}},
        {"LF CR, CR CR, LF LF end one line each",
         "a##\n\rb##\r\rc##\n\nd##",
         {{"a", "", ""}, {"b", "", ""}, {"c", "", ""}, {"d", "", ""}}},
        {"empty lines are skipped", "\r\n\r\n\r\na##\n\n\n\nb##", {{"a", "", ""}, {"b", "", ""}}},
        {"no #", "just text", {{"", "", "just text"}}},
        {"one #", "key#rest", {{"key", "", "rest"}}},
        {"# in the singer", "k#t#s#more", {{"k", "t", "s#more"}}},
    };
    for (const ParseCase& c : cases) {
        const std::vector<SongListRecord> records = ParseSongList(c.text);
        ASSERT_EQ(records.size(), c.records.size()) << c.what;
        for (size_t k = 0; k < records.size(); ++k) {
            EXPECT_EQ(records[k].key, c.records[k][0]) << c.what;
            EXPECT_EQ(records[k].title, c.records[k][1]) << c.what;
            EXPECT_EQ(records[k].singer, c.records[k][2]) << c.what;
        }
    }
}

TEST(SongListParse, LongLinesAndFieldsAreCut) {
    const std::string longTitle(300, 't');
    // The title and singer both exceed kSongListMaxField, and the line as a whole exceeds the line
    // limit.
    const std::string line = "key#" + longTitle + "#" + std::string(2000, 's');
    const std::vector<SongListRecord> records = ParseSongList(line + "\r\nnext#x#y");
    ASSERT_EQ(records.size(), 2u);  // the cut-off rest of a line is not a line of its own
    EXPECT_EQ(records[0].title, std::string(kSongListMaxField, 't'));
    EXPECT_EQ(records[0].singer, std::string(kSongListMaxField, 's'));
    EXPECT_EQ(records[1].key, "next");

    // The 1023-byte line ends inside the title: no second "#" is seen.
    const std::vector<SongListRecord> cut = ParseSongList("k#" + std::string(1100, 't') + "#s");
    // With only one # seen, the text after it becomes the singer, cut to kSongListMaxField, and
    // the title stays empty, as in the one-# parse case.
    ASSERT_EQ(cut.size(), 1u);
    EXPECT_EQ(cut[0].title, "");
    EXPECT_EQ(cut[0].singer, std::string(kSongListMaxField, 't'));
}

}  // namespace
}  // namespace tunovex
