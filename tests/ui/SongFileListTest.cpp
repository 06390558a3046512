#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QTest>

#include <cstring>
#include <filesystem>

#include "core/TagBlock.h"
#include "tests/support/ScriptedPrompt.h"
#include "tests/support/TempDir.h"
#include "ui/window/CSongFileList.h"
#include "ui/window/QtShell.h"

namespace tunovex {
namespace {

namespace fs = std::filesystem;

std::string Tagged(const char* title) {
    std::string block(128, '\0');
    std::memcpy(block.data(), "TAG", 3);
    std::memcpy(block.data() + 3, title, std::strlen(title));
    return "audio" + block;
}

class SongFileListTest : public ::testing::Test {
protected:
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
    SongPane pane{shell, prompt, codePage, order};
    CSongFileList list{pane, shell, codePage, 1001};
};

TEST_F(SongFileListTest, ModelPassesTheTesterThroughListingAndSorting) {
    QAbstractItemModelTester tester(list.model(),
                                    QAbstractItemModelTester::FailureReportingMode::Fatal);
    ASSERT_TRUE(list.ListDirectory());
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
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {},
                      QPoint(first.left() + 4, first.center().y()));
    EXPECT_EQ(list.model()->index(2, 0).data(Qt::CheckStateRole).toInt(), Qt::Checked);
    const QRect last = list.visualRect(list.model()->index(4, 0));
    QTest::mouseClick(list.viewport(), Qt::LeftButton, Qt::ShiftModifier,
                      QPoint(last.left() + 4, last.center().y()));
    EXPECT_EQ(pane.CheckedRows(), (std::vector<size_t>{2, 3, 4}));
}

TEST_F(SongFileListTest, SummaryAndDropTarget) {
    QString summary;
    list.SetEvents({{}, [&](const QString& text) { summary = text; }, {}, {}, {}});
    list.selectionModel()->select(list.model()->index(2, 0),
                                  QItemSelectionModel::Select | QItemSelectionModel::Rows);
    EXPECT_EQ(summary, " 1 file select,  133 byte");
    EXPECT_TRUE(list.HighlightDropTarget(list.viewport()->mapToGlobal(CellCenter(1, 0))));
    EXPECT_EQ(list.GetDropPath(), dir.File("lib/folder"));
    EXPECT_FALSE(list.HighlightDropTarget(list.viewport()->mapToGlobal(CellCenter(2, 0))));
    EXPECT_EQ(list.GetDropPath(), dir.File("lib"));
}

TEST_F(SongFileListTest, ListsOnlyWhileTheTargetPaneIsActive) {
    int active = 0;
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

}  // namespace
}  // namespace tunovex
