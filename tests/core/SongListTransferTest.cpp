/*
 * Tests moving song lists between the song rows of a pane and text files. ExportSongList asks for
 * a save path and writes key#title#singer lines for song rows. ImportSongList reads Juke.txt, or a
 * file the user picks, matches each line's key to a row, sets the row's title and singer, and
 * writes a tag into the matching audio file. ScriptedPrompt answers questions and file dialogs
 * from queued lists and records every message. The summary ends the import unless it is cancelled.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>
#include <vector>

#include "core/SongListExport.h"
#include "core/SongListImport.h"
#include "core/TagBlock.h"
#include "tests/support/PaneRows.h"
#include "tests/support/ScriptedPrompt.h"
#include "tests/support/TempDir.h"

namespace tunovex {
namespace {

using Texts = std::vector<std::string>;
using test::Column;
using test::MakeRows;
using test::ReadFile;
using test::ScriptedPrompt;
using test::TempDir;
using test::WriteFile;

// Filler content for audio files the import writes tags into; ReadTag later reads those tags back.
const std::string kAudio(400, 'a');

// Builds the summary shown at the end of an import: the list path, then counts of lines read, rows
// matched and rows updated.
std::string ResultText(const std::string& path, int read, int match, int update) {
    return "<< Read from text file Result = " + path +
           " >>\n\n( Text Read  = " + std::to_string(read) +
           " ) ( Match File = " + std::to_string(match) +
           " ) ( Update = " + std::to_string(update) + " )";
}

class ExportTest : public ::testing::Test {
protected:
    TempDir dir;
    CodePage codePage;
    // Of these six rows, only track01.cda, song.cdg and Hit-qdx.mp3 reach the file, in row order.
    SongRowModel rows = MakeRows(dir.path(), {{"track01.cda", "Intro", "Band"},
                                              {"song.cdg", "Two\nlines", "Anna"},
                                              {"song.mp3", "x", "y"},
                                              {"raw.bin", "r", "s"},
                                              {"LOUD.CDG", "u", "v"},
                                              {"Hit-qdx.mp3", "Hit", "Bob"}});
};

TEST_F(ExportTest, WritesSongRowsAndKeepsThePathAsChosen) {
    // The second list queues answers for file dialogs; the save dialog returns a name ending in
    // upper-case .TXT, which is kept as given.
    ScriptedPrompt prompt({}, {dir.File("My List.TXT")});
    const SongListExportResult result = ExportSongList(rows, prompt, codePage);
    EXPECT_TRUE(result.written);
    EXPECT_EQ(result.count, 3);
    // Keys are the names without their extension, and only the first line of the title
    // "Two\nlines" is written.
    EXPECT_EQ(ReadFile(dir.File("My List.TXT")),
              "track01#Intro#Band\r\nsong#Two#Anna\r\nHit-qdx#Hit#Bob\r\n");
    ASSERT_EQ(prompt.saveRequests.size(), 1u);
    EXPECT_EQ(prompt.saveRequests[0].title, "Write Song List File");
    EXPECT_EQ(prompt.saveRequests[0].filter, "All files(*.*)");
    EXPECT_EQ(prompt.saveRequests[0].directory, dir.path());
    ASSERT_EQ(prompt.requests.size(), 1u);
    EXPECT_EQ(prompt.requests[0].text, "Write item count = 3 -> " + dir.File("My List.TXT"));
    EXPECT_EQ(prompt.requests[0].caption, "Tunovex");
}

// A chosen name with no dot gets .txt appended, and the result's path reports the name actually
// written.
TEST_F(ExportTest, ANameWithoutDotGetsTxt) {
    ScriptedPrompt prompt({}, {dir.File("list")});
    EXPECT_EQ(ExportSongList(rows, prompt, codePage).path, dir.File("list.txt"));
    EXPECT_EQ(ReadFile(dir.File("list.txt")).substr(0, 7), "track01");
}

TEST_F(ExportTest, OverwriteIsAskedAndCancelLeavesTheFile) {
    WriteFile(dir.File("list.txt"), "precious");
    // The Cancel answers the overwrite question, which offers OK and Cancel, and the existing file
    // is left untouched.
    ScriptedPrompt prompt({PromptAnswer::Cancel}, {dir.File("list.txt")});
    EXPECT_FALSE(ExportSongList(rows, prompt, codePage).written);
    EXPECT_EQ(ReadFile(dir.File("list.txt")), "precious");
    ASSERT_EQ(prompt.requests.size(), 1u);
    EXPECT_EQ(prompt.requests[0].text,
              "Do you want overwrite it ( " + dir.File("list.txt") + " ) ?");
    EXPECT_EQ(prompt.requests[0].buttons, PromptButtons::OkCancel);
}

TEST_F(ExportTest, CancelledDialogAndWriteFailure) {
    ScriptedPrompt cancelled;
    // With no file answer queued, the save dialog counts as cancelled, and nothing is written or
    // shown.
    EXPECT_FALSE(ExportSongList(rows, cancelled, codePage).written);
    EXPECT_TRUE(cancelled.requests.empty());

    // Writing into a folder that does not exist fails, and the message shows the full path.
    const std::string path = dir.File("missing/list.txt");
    ScriptedPrompt prompt({}, {path});
    EXPECT_FALSE(ExportSongList(rows, prompt, codePage).written);
    ASSERT_EQ(prompt.requests.size(), 1u);
    EXPECT_EQ(prompt.requests[0].text, "File Writing Error ! = " + path);
}

class ImportTest : public ::testing::Test {
protected:
    TempDir dir;
    CodePage codePage;
};

// Matching ignores letter case, so key 00012 finds 00012-QDX.mp3, and the tag goes into that file
// itself. The .txt row is not matched.
TEST_F(ImportTest, ALineSetsItsRowAndTagInAnyLetterCase) {
    WriteFile(dir.File("00012-QDX.mp3"), kAudio);
    WriteFile(dir.File("Juke.txt"), "00012#Hello#Anna\r\n");
    SongRowModel rows = MakeRows(dir.path(), {{"notes.txt"}, {"00012-QDX.mp3"}});
    ScriptedPrompt prompt;
    const SongListImportResult result = ImportSongList(rows, prompt, codePage);
    EXPECT_TRUE(result.finished);
    EXPECT_EQ(result.textRead, 1);
    EXPECT_EQ(result.matchFile, 1);
    EXPECT_EQ(result.update, 1);
    // The list is rebuilt from the items, which carry the new texts too.
    EXPECT_TRUE(result.rebuiltList);
    EXPECT_EQ(Column(rows, PaneColumn::Title), (Texts{"", "Hello"}));
    EXPECT_EQ(Column(rows, PaneColumn::Singer), (Texts{"", "Anna"}));
    const TagInfo tag = ReadTag(dir.File("00012-QDX.mp3"));
    EXPECT_EQ(tag.title, "Hello");
    EXPECT_EQ(tag.singer, "Anna");
    ASSERT_EQ(prompt.requests.size(), 1u);
    EXPECT_EQ(prompt.requests[0].text, ResultText(dir.File("Juke.txt"), 1, 1, 1));
    EXPECT_EQ(prompt.requests[0].icon, PromptIcon::Warning);
}

// The list file is found as JUKE.TXT. Both rows match key "song", but only the first row in list
// order takes the line, so the tag goes into Song-qdx.mp3 and Song.mp3 gets none. The second line
// matches nothing yet still counts as read.
TEST_F(ImportTest, OnlyTheFirstMatchingRowInListOrder) {
    WriteFile(dir.File("Song.mp3"), kAudio);
    WriteFile(dir.File("Song-qdx.mp3"), kAudio);
    WriteFile(dir.File("JUKE.TXT"), "song#New#Singer\nnothing#x#y\n");
    SongRowModel rows = MakeRows(dir.path(), {{"Song-qdx.mp3"}, {"Song.cdg"}});
    ScriptedPrompt prompt;
    const SongListImportResult result = ImportSongList(rows, prompt, codePage);
    EXPECT_EQ(result.textRead, 2);
    EXPECT_EQ(result.matchFile, 1);
    EXPECT_EQ(Column(rows, PaneColumn::Title), (Texts{"New", ""}));
    EXPECT_EQ(ReadTag(dir.File("Song-qdx.mp3")).title, "New");
    EXPECT_FALSE(ReadTag(dir.File("Song.mp3")).found);
}

// CD tracks and raw captures get their texts on the row and on its item directly: no question,
// even over the existing title "Old", and no tag file. Nothing is rebuilt, and key "RAW" matches
// raw.bin regardless of case.
TEST_F(ImportTest, TracksAndCapturesAreSetWithoutQuestionOrTag) {
    WriteFile(dir.File("Juke.txt"), "track01#Intro#Band\r\nRAW#Raw#Take\r\n");
    SongRowModel rows =
        MakeRows(dir.path(), {{"Track01.cda", "Old", ""}, {"raw.bin"}, {"notes.txt"}});
    ScriptedPrompt prompt;
    const SongListImportResult result = ImportSongList(rows, prompt, codePage);
    EXPECT_EQ(result.update, 2);
    EXPECT_FALSE(result.rebuiltList);
    EXPECT_EQ(Column(rows, PaneColumn::Title), (Texts{"Intro", "Raw", ""}));
    EXPECT_EQ(rows.items()[0].title, "Intro");
    EXPECT_EQ(rows.items()[1].singer, "Take");
    EXPECT_EQ(prompt.requests.size(), 1u);  // the result only
}

// Rows that already have a title ask before replacing. No skips a; the first Yes replaces b and is
// followed by the ALL question; the second Yes answers that, so c is replaced with no question of
// its own. That makes four requests: a, b, ALL and the summary. Matches count 3 and updates 2.
TEST_F(ImportTest, ReplacingATitleIsAskedUntilAllIsChosen) {
    for (const char* name : {"a.mp3", "b.mp3", "c.mp3"}) {
        WriteFile(dir.File(name), kAudio);
    }
    WriteFile(dir.File("Juke.txt"), "a#A\xE9#S1\r\nb#B#S2\r\nc#C#S3\r\n");
    SongRowModel rows = MakeRows(
        dir.path(), {{"a.cdg", "old a", ""}, {"b.cdg", "old b", ""}, {"c.cdg", "old c", ""}});
    ScriptedPrompt prompt({PromptAnswer::No, PromptAnswer::Yes, PromptAnswer::Yes});
    const SongListImportResult result = ImportSongList(rows, prompt, codePage);
    EXPECT_EQ(Column(rows, PaneColumn::Title), (Texts{"old a", "B", "C"}));
    EXPECT_EQ(result.matchFile, 3);
    EXPECT_EQ(result.update, 2);
    ASSERT_EQ(prompt.requests.size(), 4u);
    // Code-page text is shown as what it means.
    EXPECT_EQ(prompt.requests[0].text,
              "Do you want replace title ? \n\n(Title:A\u00e9, Singer:S1) -> (a.cdg)");
    EXPECT_EQ(prompt.requests[0].buttons, PromptButtons::YesNoCancel);
    EXPECT_EQ(prompt.requests[2].text, "Do you want ALL replace title ?");
    EXPECT_EQ(prompt.requests[2].buttons, PromptButtons::YesNo);
    EXPECT_EQ(prompt.requests[3].text, ResultText(dir.File("Juke.txt"), 3, 3, 2));
    EXPECT_EQ(ReadTag(dir.File("c.mp3")).title, "C");
    EXPECT_FALSE(ReadTag(dir.File("a.mp3")).found);
}

// a.qdx has no title, so it is set and tagged without asking. b has "old", so a question comes;
// Cancel ends the import at once, keeps what was done, and leaves it unfinished.
TEST_F(ImportTest, CancelStopsAtOnceAndKeepsWhatWasDone) {
    WriteFile(dir.File("a.mp3"), kAudio);
    WriteFile(dir.File("b.mp3"), kAudio);
    WriteFile(dir.File("Juke.txt"), "a#A#S\r\nb#B#S\r\n");
    SongRowModel rows = MakeRows(dir.path(), {{"a.qdx"}, {"b.qdx", "old", ""}});
    ScriptedPrompt prompt({PromptAnswer::Cancel});
    const SongListImportResult result = ImportSongList(rows, prompt, codePage);
    EXPECT_FALSE(result.finished);
    EXPECT_EQ(Column(rows, PaneColumn::Title), (Texts{"A", "old"}));
    EXPECT_EQ(ReadTag(dir.File("a.mp3")).title, "A");
    EXPECT_EQ(prompt.requests.size(), 1u);  // no result message
}

// a.mp3 does not exist, so writing a's tag fails with one message. The row still counts as
// updated, and b is tagged afterwards.
TEST_F(ImportTest, ATagThatCannotBeWrittenIsReportedAndTheImportGoesOn) {
    WriteFile(dir.File("b.mp3"), kAudio);
    WriteFile(dir.File("Juke.txt"), "a#A#S\r\nb#B#S\r\n");
    SongRowModel rows = MakeRows(dir.path(), {{"a.cdg"}, {"b.cdg"}});
    ScriptedPrompt prompt;
    const SongListImportResult result = ImportSongList(rows, prompt, codePage);
    EXPECT_EQ(result.update, 2);
    ASSERT_EQ(prompt.requests.size(), 2u);
    EXPECT_EQ(prompt.requests[0].text, "File TAG Update Error");
    EXPECT_EQ(ReadTag(dir.File("b.mp3")).title, "B");
}

// With no Juke.txt the user is asked whether to pick another file. Ok opens the dialog, which
// returns a file whose lines are then used as usual.
TEST_F(ImportTest, WithoutJukeTxtAnotherFileMayBeChosen) {
    WriteFile(dir.File("a.mp3"), kAudio);
    WriteFile(dir.File("Other List.TXT"), "a#A#S");
    SongRowModel rows = MakeRows(dir.path(), {{"a.cdg"}});
    ScriptedPrompt prompt({PromptAnswer::Ok}, {dir.File("Other List.TXT")});
    const SongListImportResult result = ImportSongList(rows, prompt, codePage);
    EXPECT_TRUE(result.finished);
    EXPECT_EQ(rows.Text(0, PaneColumn::Title), "A");
    ASSERT_EQ(prompt.openRequests.size(), 1u);
    EXPECT_EQ(prompt.openRequests[0].title, "Read Song List File");
    EXPECT_EQ(prompt.openRequests[0].filter, "Text file(*.txt)");
    EXPECT_EQ(prompt.openRequests[0].defaultExtension, "txt");
    ASSERT_EQ(prompt.requests.size(), 2u);
    EXPECT_EQ(prompt.requests[0].text,
              "Read text file not found = Juke.txt\n\nDo you want other text file ?");
    EXPECT_EQ(prompt.requests[1].text, ResultText(dir.File("Other List.TXT"), 1, 1, 1));
}

// Each case ends the import unfinished and leaves the row untouched. The cases are: refusing to
// pick another file; a cancelled open dialog; a file with valid lines but a .csv name, which is
// refused; and a chosen file that does not exist, which gives a read error.
TEST_F(ImportTest, RefusedOrUnreadableChoicesEndTheImport) {
    WriteFile(dir.File("list.csv"), "a#A#S");
    SongRowModel rows = MakeRows(dir.path(), {{"a.cdg"}});
    struct Case {
        std::deque<PromptAnswer> answers;
        std::deque<std::optional<std::string>> files;
        Texts texts;
    };
    const std::vector<Case> cases = {
        {{PromptAnswer::Cancel},
         {},
         {"Read text file not found = Juke.txt\n\nDo you want other text file ?"}},
        {{PromptAnswer::Ok},
         {std::nullopt},
         {"Read text file not found = Juke.txt\n\nDo you want other text file ?"}},
        {{PromptAnswer::Ok},
         {dir.File("list.csv")},
         {"Read text file not found = Juke.txt\n\nDo you want other text file ?",
          "Not song list file ! = " + dir.File("list.csv")}},
        {{PromptAnswer::Ok},
         {dir.File("gone.txt")},
         {"Read text file not found = Juke.txt\n\nDo you want other text file ?",
          "Read text file error ! = " + dir.File("gone.txt")}},
    };
    for (const Case& c : cases) {
        ScriptedPrompt prompt(c.answers, c.files);
        EXPECT_FALSE(ImportSongList(rows, prompt, codePage).finished);
        EXPECT_EQ(prompt.texts(), c.texts);
    }
    EXPECT_EQ(rows.Text(0, PaneColumn::Title), "");
}

}  // namespace
}  // namespace tunovex
