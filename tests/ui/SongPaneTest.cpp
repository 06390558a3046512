/*
 * Tests the song pane against real files in a temporary folder, with the shell and the prompt
 * replaced by test fakes that record what they are asked to do. Each test writes a small library
 * under "lib", lists it, and then checks the row texts, the files on disk and the prompts the pane
 * raised. The fixture passes the same shell, prompt, code page and column order objects to the
 * pane, so tests inspect or reassign those members to observe or steer it. Rows are found by name,
 * because the listing order is itself under test.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "core/TagBlock.h"
#include "tests/support/FakeShell.h"
#include "tests/support/ScriptedPrompt.h"
#include "tests/support/TempDir.h"
#include "tests/ui/LockedPath.h"
#include "ui/SongPane.h"

namespace tunovex {
namespace {

namespace fs = std::filesystem;
using test::ReadFile;
using test::WriteFile;

// Appends a 128-byte tag block with the ID3v1 offsets: "TAG", the title at 3, the singer at 33 and
// the comment at 97, with every other byte zero. Each string must fit its slot, because strlen
// bytes are copied with no bound. For example, a 31-character title would spill into the singer
// field.
std::string WithTag(const std::string& audio, const char* title, const char* singer,
                    const char* comment = "") {
    std::string block(128, '\0');
    std::memcpy(block.data(), "TAG", 3);
    std::memcpy(block.data() + 3, title, std::strlen(title));
    std::memcpy(block.data() + 33, singer, std::strlen(singer));
    std::memcpy(block.data() + 97, comment, std::strlen(comment));
    return audio + block;
}

class SongPaneTest : public ::testing::Test {
protected:
    // Every test gets an empty "lib" to list and a "trash" folder for the fake shell.
    void SetUp() override {
        fs::create_directories(dir.File("lib"));
        fs::create_directories(dir.File("trash"));
    }
    std::string Lib(const std::string& name) const { return dir.File("lib/" + name); }
    // ASSERT_TRUE in a void helper only returns from the helper, so a failed listing is reported
    // but the calling test carries on.
    void List() {
        pane.SetDirectory(dir.File("lib"));
        ASSERT_TRUE(pane.ListDirectory());
    }
    std::vector<std::string> Column(PaneColumn column) const {
        std::vector<std::string> texts;
        for (size_t row = 0; row < pane.rows().rowCount(); ++row) {
            texts.push_back(pane.rows().Text(row, column));
        }
        return texts;
    }
    // A missing name is recorded as a failure and yields row 0, the ".." row, so later checks in
    // that test act on that row.
    size_t RowOf(const std::string& name) const {
        for (size_t row = 0; row < pane.rows().rowCount(); ++row) {
            if (pane.rows().Text(row, PaneColumn::File) == name) {
                return row;
            }
        }
        ADD_FAILURE() << name << " is not listed";
        return 0;
    }

    test::TempDir dir;
    test::FakeShell shell{dir.File("trash")};
    test::ScriptedPrompt prompt;
    CodePage codePage;
    SharedColumnOrder order;
    // The pane is declared last because members are built in declaration order, and the four
    // objects it takes must exist first.
    SongPane pane{shell, prompt, codePage, order};
};

// An empty folder still lists "..", while the filesystem root lists no way up at all.
TEST_F(SongPaneTest, EmptyFolderShowsOnlyTheWayUpAndTheRootNone) {
    List();
    EXPECT_EQ(Column(PaneColumn::File), std::vector<std::string>{".."});
    pane.SetDirectory("/");
    ASSERT_TRUE(pane.ListDirectory());
    for (const std::string& name : Column(PaneColumn::File)) {
        EXPECT_NE(name, "..");
    }
    EXPECT_EQ(pane.DirectoryText(), "/");
}

TEST_F(SongPaneTest, ListsFoldersFirstByNameWithTagsAndSkipsHiddenEntries) {
    fs::create_directories(dir.File("lib/Zed"));
    fs::create_directories(dir.File("lib/alpha"));
    fs::create_directories(dir.File("lib/.hidden"));
    WriteFile(Lib(".secret.cdg"), "");
    WriteFile(Lib("b.cdg"), "");
    WriteFile(Lib("B.MP3"), WithTag("audio", "Title\nsecond line", "Singer", "minus one"));
    WriteFile(Lib("a-qdx.mp3"), WithTag("", "Own", "Me"));
    WriteFile(Lib("lonely.qdx"), "");
    List();
    // Folders come before files, and both groups sort by name ignoring case, so "alpha" precedes
    // "Zed" and "b.cdg" precedes "B.MP3". Dot-named files and folders are left out.
    EXPECT_EQ(Column(PaneColumn::File), (std::vector<std::string>{"..", "alpha", "Zed", "a-qdx.mp3",
                                                                  "b.cdg", "B.MP3", "lonely.qdx"}));
    EXPECT_EQ(pane.rows().Text(1, PaneColumn::Size), "<DIR>");
    const size_t cdg = RowOf("b.cdg");
    // The cdg row takes its tags from the same-named mp3, whatever the case of its extension, and
    // the title stops at the first line break.
    EXPECT_EQ(pane.rows().Text(cdg, PaneColumn::Title), "Title");
    EXPECT_EQ(pane.rows().Text(cdg, PaneColumn::Singer), "Singer");
    // The comment field feeds the Format column with its first letter capitalised.
    EXPECT_EQ(pane.rows().Text(cdg, PaneColumn::Format), "Minus one");
    // An mp3 whose name ends in "-qdx" shows its own tag. The plain B.MP3 row below shows none,
    // because its tag belongs to b.cdg.
    EXPECT_EQ(pane.rows().Text(RowOf("a-qdx.mp3"), PaneColumn::Title), "Own");
    EXPECT_EQ(pane.rows().Text(RowOf("B.MP3"), PaneColumn::Title), "");
    EXPECT_EQ(pane.rows().Text(RowOf("lonely.qdx"), PaneColumn::Title), "[ No Matching MP3 file ]");
    // 5 bytes of audio plus the 128-byte block give 133.
    EXPECT_EQ(pane.rows().Text(RowOf("B.MP3"), PaneColumn::Size), "133");
    EXPECT_EQ(pane.rows().Text(RowOf("B.MP3"), PaneColumn::Type), "MP3 file");
    EXPECT_EQ(pane.rows().Text(cdg, PaneColumn::Date).size(), 17u);  // "YYYY-MM-DD  HH:MM"
}

TEST_F(SongPaneTest, OwnFilesModeShowsFoldersAndSongsOnly) {
    WriteFile(Lib("song.cdg"), "");
    WriteFile(Lib("song.mp3"), WithTag("", "From the mp3", "S"));
    WriteFile(Lib("notes.txt"), "");
    pane.SetOwnFilesOnly(true);
    List();
    // Both song.mp3 and notes.txt are hidden in this mode. Row 1 is song.cdg, which still shows
    // the title from the hidden mp3.
    EXPECT_EQ(Column(PaneColumn::File), (std::vector<std::string>{"..", "song.cdg"}));
    EXPECT_EQ(pane.rows().Text(1, PaneColumn::Title), "From the mp3");
}

TEST_F(SongPaneTest, ColumnClicksSortAndShareTheirDirection) {
    fs::create_directories(dir.File("lib/folder"));
    WriteFile(Lib("big.cdg"), std::string(300, 'x'));
    WriteFile(Lib("small.cdg"), "x");
    List();
    // Column 4 sorts by size here: the first click is ascending, and folders stay above the files.
    const SortMark first = pane.ClickColumn(4);
    EXPECT_TRUE(first.ascending);
    EXPECT_EQ(Column(PaneColumn::File),
              (std::vector<std::string>{"..", "folder", "small.cdg", "big.cdg"}));
    EXPECT_FALSE(pane.ClickColumn(4).ascending);
    EXPECT_EQ(Column(PaneColumn::File).front(), "big.cdg");
    // The direction is kept in the shared column order object, not only in the pane.
    EXPECT_TRUE(order.ascending[4] == false);

    // Column 0 keeps the pane's own name order: the first click turns it around.
    const SortMark byName = pane.ClickColumn(0);
    EXPECT_FALSE(byName.ascending);
    // Descending by name still keeps folders above files. Names run backwards within each group,
    // so "small.cdg" precedes "big.cdg" and ".." falls behind "folder".
    EXPECT_EQ(Column(PaneColumn::File),
              (std::vector<std::string>{"folder", "..", "small.cdg", "big.cdg"}));
}

TEST_F(SongPaneTest, SelectionSummaryAndChecks) {
    WriteFile(Lib("a.cdg"), std::string(500, 'a'));
    WriteFile(Lib("b.cdg"), std::string(400, 'b'));
    WriteFile(Lib("c.cdg"), std::string(200, 'c'));
    List();
    // 500 + 400 + 200 = 1100 bytes, and 1100 / 1024 = 1.074, which is shown as "1.07 Kbyte".
    EXPECT_EQ(pane.SelectionSummary({1, 2, 3}), " 3 file select,  1.07 Kbyte");
    // Bounds given high to low still check rows 1 through 3 inclusive.
    pane.CheckRange(3, 1);
    EXPECT_EQ(pane.CheckedRows(), (std::vector<size_t>{1, 2, 3}));
}

TEST_F(SongPaneTest, RenameRefusesAnExistingNameAndKeepsBothFiles) {
    WriteFile(Lib("one.cdg"), "1");
    WriteFile(Lib("two.cdg"), "2");
    List();
    EXPECT_FALSE(pane.RenameRow(RowOf("one.cdg"), "two.cdg").ok());
    ASSERT_EQ(prompt.requests.size(), 1u);
    EXPECT_EQ(prompt.requests[0].text, "File Name Change Error");
    EXPECT_EQ(prompt.requests[0].icon, PromptIcon::Error);
    EXPECT_EQ(ReadFile(Lib("one.cdg")), "1");
    EXPECT_EQ(ReadFile(Lib("two.cdg")), "2");
    // A refused rename leaves the row as it was, with no relisting.
    EXPECT_EQ(pane.rows().Text(1, PaneColumn::File), "one.cdg");

    // A new name that climbs out of the folder is refused and leaves the file in place.
    EXPECT_FALSE(pane.RenameRow(RowOf("one.cdg"), "../escape.cdg").ok());
    EXPECT_TRUE(fs::exists(Lib("one.cdg")));

    ASSERT_TRUE(pane.RenameRow(RowOf("one.cdg"), "three.txt").ok());
    EXPECT_EQ(ReadFile(Lib("three.txt")), "1");
    EXPECT_EQ(pane.rows().Text(1, PaneColumn::File), "three.txt");
    EXPECT_EQ(pane.rows().Text(1, PaneColumn::Type), "txt file");
    // After a rename, the Type column and the item's displayName both follow the new extension and
    // name.
    EXPECT_EQ(pane.rows().items()[*pane.rows().row(1).item].displayName, "three.txt");
}

TEST_F(SongPaneTest, NewFolderAndItsFailure) {
    List();
    EXPECT_TRUE(pane.CreateFolder("NewFolder").ok());
    EXPECT_TRUE(fs::is_directory(Lib("NewFolder")));
    // Making the same folder a second time fails and raises exactly one error prompt.
    EXPECT_FALSE(pane.CreateFolder("NewFolder").ok());
    ASSERT_EQ(prompt.requests.size(), 1u);
    EXPECT_EQ(prompt.requests[0].text, "New Make Folder");
    EXPECT_EQ(prompt.requests[0].caption, "Folder Make Error !");
}

TEST_F(SongPaneTest, CellEditsWriteTheRightTagFile) {
    WriteFile(Lib("song.cdg"), "");
    WriteFile(Lib("Song.MP3"), "audio without tag");
    WriteFile(Lib("own-qdx.mp3"), WithTag("audio", "Old", "Singer"));
    WriteFile(Lib("lonely.qdx"), "");
    WriteFile(Lib("notes.txt"), "text");
    List();

    CellEditOutcome outcome =
        pane.EndCellEdit(RowOf("song.cdg"), 1, std::string("Café"), EditEndKey::Other);
    EXPECT_TRUE(outcome.tagWritten);
    EXPECT_EQ(ReadTag(Lib("Song.MP3")).title, "Caf\xE9");  // stored in the code page
    EXPECT_EQ(pane.rows().Text(RowOf("song.cdg"), PaneColumn::Title), "Caf\xE9");

    // An own-tag mp3 edit changes only the edited field and keeps the rest of the block.
    pane.EndCellEdit(RowOf("own-qdx.mp3"), 2, std::string("New singer"), EditEndKey::Other);
    EXPECT_EQ(ReadTag(Lib("own-qdx.mp3")).singer, "New singer");
    EXPECT_EQ(ReadTag(Lib("own-qdx.mp3")).title, "Old");

    // With no mp3 beside the qdx file, the edit is dropped and the placeholder text stays.
    pane.EndCellEdit(RowOf("lonely.qdx"), 1, std::string("Nobody"), EditEndKey::Other);
    EXPECT_EQ(pane.rows().Text(RowOf("lonely.qdx"), PaneColumn::Title), "[ No Matching MP3 file ]");

    // A file that is neither a song nor a tag holder gets no tag, and its contents are untouched.
    outcome = pane.EndCellEdit(RowOf("notes.txt"), 1, std::string("Text"), EditEndKey::Other);
    EXPECT_FALSE(outcome.tagWritten);
    EXPECT_EQ(pane.rows().Text(RowOf("notes.txt"), PaneColumn::Title), "");
    EXPECT_EQ(ReadFile(Lib("notes.txt")), "text");

    // Esc: no text, nothing changes.
    pane.EndCellEdit(RowOf("own-qdx.mp3"), 1, std::nullopt, EditEndKey::Other);
    EXPECT_EQ(ReadTag(Lib("own-qdx.mp3")).title, "Old");
}

TEST_F(SongPaneTest, AnEditedCellShowsWhatTheTagHolds) {
    WriteFile(Lib("own-qdx.mp3"), WithTag("audio", "Old", "Singer"));
    WriteFile(Lib("song.cdg"), "");
    WriteFile(Lib("song.mp3"), "untagged audio");
    List();
    // Only the first 29 characters survive, both in the row and in the written tag.
    const std::string title = "A title of forty-seven characters, far too long";
    ASSERT_EQ(title.size(), 47u);
    struct Case {
        const char* file;
        int column;
        std::string text;
        std::string shown;
    };
    const Case cases[] = {
        {"own-qdx.mp3", 1, title, title.substr(0, 29)},
        {"song.cdg", 2,
         "Z\xC3\xBC"
         "rich \xE6\x97\xA5",
         "Z\xFC"
         "rich ?"},                            // code page; "?" for the rest
        {"own-qdx.mp3", 3, "00042", "00042"},  // the pane's own column: kept as typed
    };
    for (const Case& c : cases) {
        const size_t row = RowOf(c.file);
        EXPECT_TRUE(pane.EndCellEdit(row, c.column, c.text, EditEndKey::Other).tagWritten);
        const std::string& shown = pane.rows().Text(row, static_cast<PaneColumn>(c.column));
        EXPECT_EQ(shown, c.shown) << c.file;
        const SongFileItem& item = pane.rows().items()[*pane.rows().row(row).item];
        // Columns 1, 2 and 3 map to the item's title, singer and format fields.
        EXPECT_EQ(c.column == 1 ? item.title : c.column == 2 ? item.singer : item.format, c.shown);
    }
    EXPECT_EQ(ReadTag(Lib("own-qdx.mp3")).title, title.substr(0, 29));
    EXPECT_EQ(ReadTag(Lib("song.mp3")).singer,
              "Z\xFC"
              "rich ?");
    // Truncation and lossy code page conversion both happen silently, with no prompt.
    EXPECT_TRUE(prompt.requests.empty());
}

TEST_F(SongPaneTest, AFailedTagWriteKeepsTheStoredTextAndSaysWhy) {
    WriteFile(Lib("own-qdx.mp3"), WithTag("audio", "Old", "Singer"));
    List();
    test::LockedPath lock(Lib("own-qdx.mp3"));
    // Skipped rather than failed when the path cannot be locked.
    if (!lock.locked()) {
        GTEST_SKIP() << "cannot make a file unwritable here";
    }
    const size_t row = RowOf("own-qdx.mp3");
    EXPECT_FALSE(pane.EndCellEdit(row, 1, std::string("New"), EditEndKey::Other).tagWritten);
    // The row text and the stored item both keep the old title when the write fails.
    EXPECT_EQ(pane.rows().Text(row, PaneColumn::Title), "Old");
    EXPECT_EQ(pane.rows().items()[*pane.rows().row(row).item].title, "Old");
    ASSERT_EQ(prompt.requests.size(), 1u);
    EXPECT_EQ(prompt.requests[0].text, "File TAG Update Error");
    // The expected error text is chosen by the effective user id: EPERM for root, EACCES for
    // anyone else.
    EXPECT_EQ(prompt.requests[0].caption, std::strerror(::geteuid() == 0 ? EPERM : EACCES));
}

TEST_F(SongPaneTest, DeleteAndCopyFailuresAreToldAndCancelsAreNot) {
    fs::create_directories(dir.File("lib/box"));
    WriteFile(Lib("song.cdg"), "s");
    List();
    // The pane was built with this member, so the scripted "No" is assigned into it in place.
    prompt = test::ScriptedPrompt({PromptAnswer::No});
    // Declining the confirmation gives Cancelled, and no error prompt follows the question.
    EXPECT_EQ(pane.DeleteRows({RowOf("song.cdg")}, true).code(), StatusCode::Cancelled);
    EXPECT_EQ(prompt.requests.size(), 1u);  // the question only

    test::LockedPath lock(dir.File("lib/box"));
    if (!lock.locked()) {
        GTEST_SKIP() << "cannot make a folder unwritable here";
    }
    // A fresh script also clears the recorded requests, so the count below covers only the copy.
    prompt = test::ScriptedPrompt();
    EXPECT_FALSE(pane.CopyRowsTo({RowOf("song.cdg")}, dir.File("lib/box")).ok());
    ASSERT_EQ(prompt.requests.size(), 1u);
    EXPECT_EQ(prompt.requests[0].caption, "Tunovex");
    EXPECT_EQ(prompt.requests[0].icon, PromptIcon::Warning);
    // The warning names the target path, followed by ": " and the system error text.
    EXPECT_EQ(prompt.requests[0].text, dir.File("lib/box/song.cdg") + ": " +
                                           std::strerror(::geteuid() == 0 ? EPERM : EACCES));
}

TEST_F(SongPaneTest, FormatEditGivesAnUntaggedFileAnEmptyBlock) {
    WriteFile(Lib("bare-qdx.mp3"), "audio");
    List();
    EXPECT_TRUE(pane.EndCellEdit(RowOf("bare-qdx.mp3"), 3, std::string("12"), EditEndKey::Other)
                    .tagWritten);
    // The 5 audio bytes gain a zeroed 128-byte block, 133 bytes in all, because only the format
    // was set.
    EXPECT_EQ(ReadFile(Lib("bare-qdx.mp3")).size(), 5u + 128u);
    EXPECT_EQ(pane.rows().Text(RowOf("bare-qdx.mp3"), PaneColumn::Format), "12");
}

TEST_F(SongPaneTest, KeysMoveTheCellEditor) {
    WriteFile(Lib("a-qdx.mp3"), "");
    WriteFile(Lib("b-qdx.mp3"), "");
    List();  // rows: "..", a, b
    struct Case {
        size_t row;
        int column;
        EditEndKey key;
        std::optional<size_t> nextRow;
        int nextColumn;
    };
    // Editable columns are 1 to 3 and rows are 0 to 2. Tab moves right and wraps from column 3 to
    // column 1 of the next row, but stays put on the last row. Enter moves down and gives no next
    // row from the bottom. Arrows stop at the edges, and Other ends editing.
    const Case cases[] = {
        {1, 3, EditEndKey::Tab, 2, 1},
        {2, 3, EditEndKey::Tab, 2, 3},
        {1, 1, EditEndKey::Tab, 1, 2},
        {1, 2, EditEndKey::Enter, 2, 2},
        {2, 2, EditEndKey::Enter, std::nullopt, 2},
        {1, 1, EditEndKey::Left, 1, 1},
        {1, 3, EditEndKey::Right, 1, 3},
        {0, 1, EditEndKey::Up, 0, 1},
        {2, 1, EditEndKey::Down, 2, 1},
        {1, 1, EditEndKey::Other, std::nullopt, 1},
    };
    for (const Case& c : cases) {
        const CellEditOutcome outcome = pane.EndCellEdit(c.row, c.column, std::nullopt, c.key);
        EXPECT_EQ(outcome.nextRow, c.nextRow) << c.row << "," << c.column;
        // The next column is compared only when a next row is given.
        if (c.nextRow) {
            EXPECT_EQ(outcome.nextColumn, c.nextColumn) << c.row << "," << c.column;
        }
    }
}

TEST_F(SongPaneTest, RenameByTagNamesGraphicsAndAudioAfterTheTitle) {
    WriteFile(Lib("one.qdx"), "g1");
    WriteFile(Lib("one.mp3"), WithTag("a1", "A/B", "S", "multiplex"));
    WriteFile(Lib("two.qdx"), "g2");
    WriteFile(Lib("two.mp3"), WithTag("a2", "C:D", "S"));
    WriteFile(Lib("three.qdx"), "g3");
    WriteFile(Lib("three.mp3"), WithTag("a3", "Taken", "S", "multiplex"));
    WriteFile(Lib("Taken.QDX"), "already");
    List();
    pane.RenameByTag();
    // A slash in the title becomes a space, and the new names take upper-case extensions.
    EXPECT_EQ(ReadFile(Lib("A B.QDX")), "g1");
    EXPECT_EQ(ReadFile(Lib("A B.MP3")).substr(0, 2), "a1");
    // This title has no "multiplex" comment, and its names end in "-", where the first pair's do
    // not. The colon also became a space.
    EXPECT_EQ(ReadFile(Lib("C D-.QDX")), "g2");
    EXPECT_EQ(ReadFile(Lib("C D-.MP3")).substr(0, 2), "a2");
    // A pair whose new graphics name already exists is left unrenamed, with both files kept, and
    // without a prompt.
    EXPECT_EQ(ReadFile(Lib("three.qdx")), "g3");
    EXPECT_EQ(ReadFile(Lib("Taken.QDX")), "already");
    EXPECT_TRUE(fs::exists(Lib("three.mp3")));
    EXPECT_TRUE(prompt.requests.empty());
}

TEST_F(SongPaneTest, OpenEntersFoldersAndOpensFiles) {
    fs::create_directories(dir.File("lib/inner"));
    WriteFile(Lib("inner/deep.cdg"), "");
    WriteFile(Lib("song.cdg"), "");
    List();
    // Opening a file passes its full path to the shell.
    ASSERT_TRUE(pane.OpenRow(RowOf("song.cdg")).ok());
    EXPECT_EQ(shell.opened, std::vector<std::string>{Lib("song.cdg")});
    // Opening a folder moves into it and relists, and row 0 ("..") then leads back to the parent.
    ASSERT_TRUE(pane.OpenRow(RowOf("inner")).ok());
    EXPECT_EQ(pane.directory(), dir.File("lib/inner"));
    EXPECT_EQ(Column(PaneColumn::File), (std::vector<std::string>{"..", "deep.cdg"}));
    ASSERT_TRUE(pane.OpenRow(0).ok());
    EXPECT_EQ(pane.directory(), dir.File("lib"));
}

TEST_F(SongPaneTest, DeleteAndCopyTouchOnlyTheChosenRows) {
    fs::create_directories(dir.File("lib/box"));
    WriteFile(Lib("keep.cdg"), "k");
    WriteFile(Lib("copy.cdg"), "c");
    WriteFile(Lib("gone.cdg"), "g");
    List();
    // DropPath of a folder row gives that folder as the copy target.
    ASSERT_TRUE(pane.CopyRowsTo({RowOf("copy.cdg")}, pane.DropPath(RowOf("box"))).ok());
    EXPECT_EQ(ReadFile(Lib("box/copy.cdg")), "c");
    prompt = test::ScriptedPrompt({PromptAnswer::Yes});
    ASSERT_TRUE(pane.DeleteRows({0, RowOf("gone.cdg")}, true).ok());  // ".." is never deleted
    EXPECT_FALSE(fs::exists(Lib("gone.cdg")));
    EXPECT_TRUE(fs::exists(Lib("keep.cdg")));
    // The fake shell's trash stays empty, so this delete removed the file without handing it to
    // the shell.
    EXPECT_TRUE(shell.trashed.empty());
    EXPECT_TRUE(fs::exists(dir.path()));
    // With no row, DropPath gives the current folder.
    EXPECT_EQ(pane.DropPath(std::nullopt), dir.File("lib"));
}

}  // namespace
}  // namespace tunovex
