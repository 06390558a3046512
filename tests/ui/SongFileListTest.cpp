/*
 * Exercises CSongFileList, the tree view over a SongPane, against a real temporary folder holding
 * a subfolder, two tagged .mp3 files and a .cdg file. The fixture wires the shell, prompt, code
 * page and shared column order into the pane and the view, shows the view and lists the folder;
 * the focus fixture also makes the window active so key presses reach it. Desktop side effects are
 * caught by putting a recording xdg-open first on PATH and moving the trash under the test folder
 * through XDG_DATA_HOME. Checks cover the model contract, in-place editing of tag and name cells,
 * checking, dropping, deleting, opening, sort marks and column widths.
 */
#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QScrollBar>
#include <QTest>
#include <QUrl>

#include <sys/stat.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <set>
#include <thread>

#include "core/TagBlock.h"
#include "shop/SongSort.h"
#include "shop/window/ShopArtwork.h"
#include "tests/support/ScriptedPrompt.h"
#include "tests/support/TempDir.h"
#include "tests/ui/LockedPath.h"
#include "ui/window/CSongFileList.h"
#include "ui/window/QtShell.h"

namespace tunovex {
namespace {

namespace fs = std::filesystem;

// Builds the 5 bytes "audio" followed by a 128-byte block that starts with "TAG", holds title from
// offset 3 and is zero-padded; each file is 5 + 128 = 133 bytes, the size the summary later shows.
std::string Tagged(const char* title) {
    std::string block(128, '\0');
    std::memcpy(block.data(), "TAG", 3);
    std::memcpy(block.data() + 3, title, std::strlen(title));
    return "audio" + block;
}

class SongFileListTest : public ::testing::Test {
protected:
    // Listing is expected to give 5 rows: "..", folder, a-qdx.mp3, b-qdx.mp3 and c.cdg.
    void SetUp() override {
        fs::create_directories(dir.File("lib/folder"));
        test::WriteFile(dir.File("lib/a-qdx.mp3"), Tagged("Alpha"));
        test::WriteFile(dir.File("lib/b-qdx.mp3"), Tagged("Beta"));
        test::WriteFile(dir.File("lib/c.cdg"), "");
        pane.SetDirectory(dir.File("lib"));
        list.resize(900, 400);
        list.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
        ASSERT_TRUE(list.ListDirectory());
    }
    QPoint CellCenter(int row, int column) {
        return list.visualRect(list.model()->index(row, column)).center();
    }
    QLineEdit* Editor() { return list.viewport()->findChild<QLineEdit*>(); }

    test::TempDir dir;
    QtShell shell;
    test::ScriptedPrompt prompt;
    CodePage codePage;
    SharedColumnOrder order;
    // Members are built in declaration order, so pane gets the shell, prompt, code page and order
    // declared above it, and list gets the finished pane.
    SongPane pane{shell, prompt, codePage, order};
    CSongFileList list{pane, shell, codePage, 1001};
};

TEST_F(SongFileListTest, ModelPassesTheTesterThroughListingAndSorting) {
    // Fatal mode aborts the test at the first breach of the item model rules seen during the
    // listing and the two header clicks.
    QAbstractItemModelTester tester(list.model(),
                                    QAbstractItemModelTester::FailureReportingMode::Fatal);
    ASSERT_TRUE(list.ListDirectory());
    // sectionClicked is a signal; emitting it directly runs the list's click handling without a
    // mouse.
    list.header()->sectionClicked(1);
    list.header()->sectionClicked(0);
    EXPECT_EQ(list.model()->rowCount(), 5);
    EXPECT_EQ(list.model()->headerData(3, Qt::Horizontal).toString(), "Format");
    EXPECT_EQ(list.property("controlId").toInt(), 1001);
}

TEST_F(SongFileListTest, ClickOnTitleEditsAndTabMovesOn) {
    // Rows: "..", folder, a-qdx.mp3, b-qdx.mp3, c.cdg
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, CellCenter(2, 1));
    QLineEdit* editor = Editor();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->text(), "Alpha");
    editor->selectAll();
    QTest::keyClicks(editor, "Gamma");
    QTest::keyClick(editor, Qt::Key_Tab);
    QApplication::processEvents();
    // Tab commits: the new title is in the file's tag and in the model.
    EXPECT_EQ(ReadTag(dir.File("lib/a-qdx.mp3")).title, "Gamma");
    EXPECT_EQ(list.model()->index(2, 1).data().toString(), "Gamma");
    // Tab went on to the Singer cell of the same row.
    editor = Editor();
    ASSERT_NE(editor, nullptr);
    QTest::keyClick(editor, Qt::Key_Escape);
    QApplication::processEvents();
}

TEST_F(SongFileListTest, CheckAreaTogglesAndShiftChecksARange) {
    const QRect first = list.visualRect(list.model()->index(2, 0));
    // 4 pixels in from the cell's left edge lands in the check area rather than on the name.
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {},
                      QPoint(first.left() + 4, first.center().y()));
    EXPECT_EQ(list.model()->index(2, 0).data(Qt::CheckStateRole).toInt(), Qt::Checked);
    const QRect last = list.visualRect(list.model()->index(4, 0));
    // Shift-click in the check area is expected to check the whole range from row 2 to row 4.
    QTest::mouseClick(list.viewport(), Qt::LeftButton, Qt::ShiftModifier,
                      QPoint(last.left() + 4, last.center().y()));
    EXPECT_EQ(pane.CheckedRows(), (std::vector<size_t>{2, 3, 4}));
}

TEST_F(SongFileListTest, SummaryAndDropTarget) {
    QString summary;
    // Only the second callback is set; it receives the selection summary text.
    list.SetEvents({{}, [&](const QString& text) { summary = text; }, {}, {}, {}});
    list.selectionModel()->select(list.model()->index(2, 0),
                                  QItemSelectionModel::Select | QItemSelectionModel::Rows);
    EXPECT_EQ(summary, " 1 file select,  133 byte");
    // Over a folder row the drop target is that folder; over a file row nothing is highlighted and
    // the drop path falls back to the listed directory.
    EXPECT_TRUE(list.HighlightDropTarget(list.viewport()->mapToGlobal(CellCenter(1, 0))));
    EXPECT_EQ(list.GetDropPath(), dir.File("lib/folder"));
    EXPECT_FALSE(list.HighlightDropTarget(list.viewport()->mapToGlobal(CellCenter(2, 0))));
    EXPECT_EQ(list.GetDropPath(), dir.File("lib"));
}

TEST_F(SongFileListTest, ListsOnlyWhileTheTargetPaneIsActive) {
    int active = 0;
    // The fifth callback reports which pane is active; with 0, listing is refused and the new file
    // does not show.
    list.SetEvents({{}, {}, {}, {}, [&] { return active; }});
    test::WriteFile(dir.File("lib/new.cdg"), "");
    EXPECT_FALSE(list.ListDirectory());
    EXPECT_EQ(list.model()->rowCount(), 5);
    active = 1;
    EXPECT_TRUE(list.ListDirectory());
    EXPECT_EQ(list.model()->rowCount(), 6);
}

TEST_F(SongFileListTest, DoubleClickEntersAFolder) {
    QTest::mouseDClick(list.viewport(), Qt::LeftButton, {}, CellCenter(1, 0));
    EXPECT_EQ(pane.directory(), dir.File("lib/folder"));
    EXPECT_EQ(list.model()->rowCount(), 1);  // ".."
}

// Stands in for xdg-open while it lives: records each argument the pane hands the desktop.
class OpenerCatcher {
public:
    // Writes a shell script named xdg-open that appends its first argument to the log, then makes
    // its folder the whole PATH so any opener the list starts finds this one; the destructor puts
    // PATH back.
    OpenerCatcher() : previousPath_(qgetenv("PATH")) {
        const std::string opener = folder_.File("xdg-open");
        test::WriteFile(opener, "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" + Log() + "'\n");
        ::chmod(opener.c_str(), 0755);
        qputenv("PATH", QByteArray::fromStdString(folder_.path()));
    }
    ~OpenerCatcher() { qputenv("PATH", previousPath_); }

    // What was opened so far, after waiting (briefly) for the detached openers to write.
    QStringList Opened(qsizetype expected) const {
        QStringList lines;
        // Polls the log every 50 ms: up to 100 times (5 s) until the expected lines appear, or
        // just 4 times (200 ms) when nothing should be opened, which gives a stray opener time to
        // write.
        for (int wait = 0; wait < (expected == 0 ? 4 : 100); ++wait) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            lines = QString::fromStdString(test::ReadFile(Log())).split('\n', Qt::SkipEmptyParts);
            if (expected > 0 && lines.size() >= expected) {
                break;
            }
        }
        return lines;
    }
    // Removing the log makes the next Opened call count only new openings.
    void Clear() const { fs::remove(Log()); }

private:
    std::string Log() const { return folder_.File("opened.txt"); }

    test::TempDir folder_;
    QByteArray previousPath_;
};

// Points the desktop's trash into the test's folder while it lives.
class ScopedDataHome {
public:
    explicit ScopedDataHome(const std::string& path)
        : had_(qEnvironmentVariableIsSet("XDG_DATA_HOME")), previous_(qgetenv("XDG_DATA_HOME")) {
        qputenv("XDG_DATA_HOME", QByteArray::fromStdString(path));
    }
    ~ScopedDataHome() {
        if (had_) {
            qputenv("XDG_DATA_HOME", previous_);
        } else {
            qunsetenv("XDG_DATA_HOME");
        }
    }

private:
    bool had_;
    QByteArray previous_;
};

// The bytes of the local path the opener was given: a plain path, or a "file:" address for a
// name that is not valid UTF-8.
std::string PathOf(const QString& argument) {
    const QByteArray bytes = argument.toLatin1();
    if (!bytes.startsWith("file://")) {
        return QFile::encodeName(argument).toStdString();
    }
    return QByteArray::fromPercentEncoding(bytes.mid(7)).toStdString();
}

class SongFileListFocusTest : public SongFileListTest {
protected:
    void SetUp() override {
        SongFileListTest::SetUp();
        // Focus-dependent keys such as Delete and F2 reach the list only while its window is
        // active.
        list.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&list));
    }
    // Lists again and gives the list the focus with `name`'s row current and selected.
    QWidget* FocusRow(const std::string& name) {
        // Listing again makes files written since the last listing show and can move rows, so the
        // row is looked up only after it.
        EXPECT_TRUE(list.ListDirectory());
        const int row = Row(name);
        list.setFocus();
        list.setCurrentIndex(list.model()->index(row, 0));
        list.selectionModel()->select(
            list.model()->index(row, 0),
            QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        EXPECT_EQ(QApplication::focusWidget(), &list);
        return QApplication::focusWidget();
    }
    int Row(const std::string& name) {
        // Searches the pane's rows by their File column; a missing name records a failure and
        // returns -1.
        for (size_t row = 0; row < pane.rows().rowCount(); ++row) {
            if (pane.rows().Text(row, PaneColumn::File) == name) {
                return static_cast<int>(row);
            }
        }
        ADD_FAILURE() << name << " is not listed";
        return -1;
    }
    std::set<std::string> NamesOnDisk() {
        std::set<std::string> names;
        for (const fs::directory_entry& entry : fs::directory_iterator(dir.File("lib"))) {
            names.insert(entry.path().filename().string());
        }
        return names;
    }
};

TEST_F(SongFileListFocusTest, DeleteKeyOnAFileThatStaysWarnsAndListsAgain) {
    const ScopedDataHome dataHome(dir.File("data"));
    test::WriteFile(dir.File("lib/locked.cdg"), "x");
    // Runs once with plain Delete and once with Shift+Delete; each pass lists again, locks the
    // folder and unlocks it at the end.
    for (const Qt::KeyboardModifiers modifiers : {Qt::NoModifier, Qt::ShiftModifier}) {
        QWidget* focused = FocusRow("locked.cdg");
        test::WriteFile(dir.File("lib/later.cdg"), "");  // shows only when listed again
        // Making lib unwritable lets the question be answered Yes while the removal itself fails.
        test::LockedPath lock(dir.File("lib"));
        if (!lock.locked()) {
            GTEST_SKIP() << "cannot make a folder unwritable here";
        }
        // One scripted Yes answers the delete question; the second request is the warning about
        // the failure.
        prompt = test::ScriptedPrompt({PromptAnswer::Yes});
        QTest::keyClick(focused, Qt::Key_Delete, modifiers);
        ASSERT_EQ(prompt.requests.size(), 2u);
        EXPECT_EQ(prompt.requests[0].buttons, PromptButtons::YesNo);
        const PromptRequest& warning = prompt.requests[1];
        EXPECT_EQ(warning.caption, "Tunovex");
        EXPECT_EQ(warning.icon, PromptIcon::Warning);
        // The expected error text depends on the effective user: EPERM when running as root,
        // EACCES otherwise.
        EXPECT_EQ(warning.text, dir.File("lib/locked.cdg") + ": " +
                                    std::strerror(::geteuid() == 0 ? EPERM : EACCES));
        EXPECT_TRUE(fs::exists(dir.File("lib/locked.cdg")));
        // later.cdg only shows if the list was read again after the failure.
        EXPECT_GE(Row("later.cdg"), 0);
        lock.Unlock();
        fs::remove(dir.File("lib/later.cdg"));
    }
}

TEST_F(SongFileListFocusTest, NamesThatAreNotUtf8SurviveEveryOperation) {
    // The lone byte E9 is not valid UTF-8; the editor shows it as U+FFFD, so the list has to keep
    // the original bytes apart from the text it shows.
    const std::string name = "caf\xE9.mp3";
    test::WriteFile(dir.File("lib/" + name), "song");
    const std::set<std::string> before = NamesOnDisk();

    // F2, then Enter without a change: nothing is renamed.
    QTest::keyClick(FocusRow(name), Qt::Key_F2);
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->text(), QStringLiteral("caf\uFFFD.mp3"));
    QTest::keyClick(editor, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(NamesOnDisk(), before);
    EXPECT_TRUE(prompt.requests.empty());

    // An edit of the suffix keeps the byte it did not touch.
    QTest::keyClick(FocusRow(name), Qt::Key_F2);
    editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(editor, nullptr);
    QTest::keyClick(editor, Qt::Key_End);
    // Three backspaces remove "mp3" before "MP3" is typed, leaving the E9 byte before the dot
    // untouched.
    for (int k = 0; k < 3; ++k) {
        QTest::keyClick(editor, Qt::Key_Backspace);
    }
    QTest::keyClicks(editor, "MP3");
    QTest::keyClick(editor, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(test::ReadFile(dir.File("lib/caf\xE9.MP3")), "song");
    EXPECT_FALSE(fs::exists(dir.File("lib/" + name)));

    // Opening hands the desktop the very bytes.
    const OpenerCatcher catcher;
    FocusRow("caf\xE9.MP3");
    QTest::mouseDClick(list.viewport(), Qt::LeftButton, {}, CellCenter(Row("caf\xE9.MP3"), 0));
    const QStringList opened = catcher.Opened(1);
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(PathOf(opened[0]), dir.File("lib/caf\xE9.MP3"));

    // A drop into a folder copies it under its own name; Delete puts it in the trash so.
    FocusRow("caf\xE9.MP3");
    ASSERT_TRUE(
        list.HighlightDropTarget(list.viewport()->mapToGlobal(CellCenter(Row("folder"), 0))));
    // Drops the selected row onto the highlighted folder, with the list as both source and target.
    list.DropSelectionFrom(list);
    EXPECT_EQ(test::ReadFile(dir.File("lib/folder/caf\xE9.MP3")), "song");
    const ScopedDataHome dataHome(dir.File("data"));
    prompt = test::ScriptedPrompt({PromptAnswer::Yes});
    QTest::keyClick(FocusRow("caf\xE9.MP3"), Qt::Key_Delete);
    EXPECT_EQ(prompt.requests.size(), 1u);  // the question, no failure
    // With XDG_DATA_HOME pointed at data, the desktop trash puts the file under data/Trash/files
    // with its name bytes unchanged.
    EXPECT_EQ(test::ReadFile(dir.File("data/Trash/files/caf\xE9.MP3")), "song");
    EXPECT_FALSE(fs::exists(dir.File("lib/caf\xE9.MP3")));
}

TEST_F(SongFileListFocusTest, DoubleClickOpensOnEveryCellButTheEditedOnes) {
    const OpenerCatcher catcher;
    // Narrow enough that half the Type column lies outside.
    list.resize(list.header()->sectionPosition(6) + list.columnWidth(6) / 2, 400);
    QApplication::processEvents();
    ASSERT_GT(list.horizontalScrollBar()->maximum(), 0);
    const int row = Row("a-qdx.mp3");
    // Columns 0, 4, 5 and 6 open the file; columns 1 to 3 are edited instead, and are tried last.
    for (const int column : {0, 4, 5, 6, 1, 2, 3}) {
        FocusRow("a-qdx.mp3");
        const QRect cell =
            list.visualRect(list.model()->index(row, column)).intersected(list.viewport()->rect());
        ASSERT_FALSE(cell.isEmpty()) << column;
        catcher.Clear();
        QTest::mouseDClick(list.viewport(), Qt::LeftButton, {}, cell.center());
        const bool edited = column >= 1 && column <= 3;
        const QStringList opened = catcher.Opened(edited ? 0 : 1);
        EXPECT_EQ(opened.size(), edited ? 0 : 1) << column;
        if (!edited) {
            EXPECT_EQ(PathOf(opened.value(0)), dir.File("lib/a-qdx.mp3"));
            EXPECT_EQ(list.horizontalScrollBar()->value(), 0) << column;  // nothing moved
        }
        // Closes any editor the double-click opened, so the next pass starts from the list.
        if (auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget())) {
            QTest::keyClick(editor, Qt::Key_Escape);
            QApplication::processEvents();
        }
    }
    // A click on the half-shown Type cell, then the arrow keys: the rows change, the view stays.
    FocusRow("a-qdx.mp3");
    const QRect typeCell =
        list.visualRect(list.model()->index(row, 6)).intersected(list.viewport()->rect());
    // Clicking the half-shown cell and then moving between rows must keep the horizontal scroll at
    // 0.
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, typeCell.center());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
    EXPECT_EQ(list.currentIndex().row(), row);
    EXPECT_EQ(list.horizontalScrollBar()->value(), 0);

    // A folder row opens from its Date cell too.
    QTest::mouseDClick(list.viewport(), Qt::LeftButton, {}, CellCenter(Row("folder"), 5));
    EXPECT_EQ(pane.directory(), dir.File("lib/folder"));
}

TEST_F(SongFileListFocusTest, InsertInALongFolderScrollsToTheNewFolderName) {
    for (int k = 0; k < 80; ++k) {
        test::WriteFile(dir.File("lib/song" + std::to_string(100 + k) + ".cdg"), "");
    }
    QTest::keyClick(FocusRow("a-qdx.mp3"), Qt::Key_Insert);
    // Insert starts a new folder name at the end of more than 80 rows; the view must scroll to the
    // bottom so the editor sits inside the viewport.
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->text(), "NewFolder");
    EXPECT_TRUE(editor->isVisible());
    EXPECT_TRUE(list.viewport()->rect().contains(editor->geometry().center()));
    EXPECT_EQ(list.verticalScrollBar()->value(), list.verticalScrollBar()->maximum());
    EXPECT_GT(list.verticalScrollBar()->maximum(), 0);
    editor->selectAll();
    QTest::keyClicks(editor, "Fresh");
    QTest::keyClick(editor, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_TRUE(fs::is_directory(dir.File("lib/Fresh")));
    EXPECT_GE(Row("Fresh"), 0);
    // The model is expected to track the pane's rows exactly after the new folder is listed.
    EXPECT_EQ(list.model()->rowCount(), static_cast<int>(pane.rows().rowCount()));
}

TEST_F(SongFileListFocusTest, SortedColumnShowsTheShopsBitmaps) {
    const auto markOf = [&](int column) {
        return list.model()->headerData(column, Qt::Horizontal, Qt::DecorationRole).value<QIcon>();
    };
    const auto image = [](const QIcon& icon) { return icon.pixmap(16, 16).toImage(); };
    // Clicks the centre of the section inside the header's viewport, the coordinates
    // sectionViewportPosition is measured in.
    const auto clickHeader = [&](int column) {
        QHeaderView* header = list.header();
        const QPoint point(
            header->sectionViewportPosition(column) + header->sectionSize(column) / 2,
            header->height() / 2);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, point);
    };
    // Reference images of the shop's ascending and descending marks, drawn at 16x16 like the
    // header marks they are compared with.
    const QImage up = image(ShopArtwork::SortMark(kSortAscendingBitmap));
    const QImage down = image(ShopArtwork::SortMark(kSortDescendingBitmap));
    ASSERT_FALSE(up.isNull());
    ASSERT_NE(up, down);

    clickHeader(4);
    EXPECT_EQ(image(markOf(4)), up);
    clickHeader(4);
    EXPECT_EQ(image(markOf(4)), down);
    clickHeader(0);  // the name order turns round: descending
    EXPECT_EQ(image(markOf(0)), down);
    // Only the sorted column carries a mark, and Qt's own sort indicator stays hidden.
    for (int column = 1; column < 7; ++column) {
        EXPECT_TRUE(markOf(column).isNull()) << column;
    }
    EXPECT_FALSE(list.header()->isSortIndicatorShown());
    ASSERT_TRUE(list.ListDirectory());
    EXPECT_TRUE(markOf(0).isNull());
}

TEST_F(SongFileListFocusTest, ColumnsFitTheirTextsAfterTheFirstListing) {
    test::WriteFile(dir.File("lib/slides.pptx"), "");
    QtShell otherShell;
    SongPane otherPane{otherShell, prompt, codePage, order};
    CSongFileList fresh{otherPane, otherShell, codePage, 1001};
    otherPane.SetDirectory(dir.File("lib"));
    // Lists before the view is shown, so the column widths must come from the first listing and
    // not from a later resize.
    ASSERT_TRUE(fresh.ListDirectory());  // listed before it shows, as at start
    fresh.resize(600, 300);
    fresh.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&fresh));
    const QAbstractItemView& view = fresh;  // the content widths, as QTreeView measures them
    for (const int column : {5, 6}) {
        // Columns 5 and 6 must be at least as wide as their widest text, as QTreeView measures it.
        EXPECT_GE(fresh.columnWidth(column), view.sizeHintForColumn(column)) << column;
    }
    EXPECT_GE(fresh.columnWidth(0), 210);
    EXPECT_GT(fresh.horizontalScrollBar()->maximum(), 0);  // scrolls sideways instead of cutting
}

TEST_F(SongFileListFocusTest, AnEditedTitleShowsWhatTheTagKept) {
    const QString typed = QStringLiteral("A title of forty-seven characters, far too long");
    // 47 characters, more than the tag keeps; only the first 29 are expected back from the file
    // and in the cell.
    ASSERT_EQ(typed.size(), 47);
    const int row = Row("a-qdx.mp3");
    FocusRow("a-qdx.mp3");
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, CellCenter(row, 1));
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(editor, nullptr);
    editor->selectAll();
    QTest::keyClicks(editor, typed);
    QTest::keyClick(editor, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(ReadTag(dir.File("lib/a-qdx.mp3")).title, typed.left(29).toStdString());
    EXPECT_EQ(list.model()->index(row, 1).data().toString(), typed.left(29));
    // Enter may leave the next cell's editor open; Escape closes it so later clicks reach the
    // list.
    if (auto* next = qobject_cast<QLineEdit*>(QApplication::focusWidget())) {
        QTest::keyClick(next, Qt::Key_Escape);
        QApplication::processEvents();
    }

    // A write that fails leaves the stored text on screen and says why.
    test::LockedPath lock(dir.File("lib/b-qdx.mp3"));
    if (!lock.locked()) {
        GTEST_SKIP() << "cannot make a file unwritable here";
    }
    const int locked = Row("b-qdx.mp3");
    FocusRow("b-qdx.mp3");
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, CellCenter(locked, 1));
    editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(editor, nullptr);
    editor->selectAll();
    QTest::keyClicks(editor, "Never stored");
    QTest::keyClick(editor, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(list.model()->index(locked, 1).data().toString(), "Beta");
    ASSERT_EQ(prompt.requests.size(), 1u);
    EXPECT_EQ(prompt.requests[0].text, "File TAG Update Error");
    if (auto* next = qobject_cast<QLineEdit*>(QApplication::focusWidget())) {
        QTest::keyClick(next, Qt::Key_Escape);
        QApplication::processEvents();
    }
}

}  // namespace
}  // namespace tunovex
