#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <filesystem>

#include "tests/support/ScriptedPrompt.h"
#include "tests/support/TempDir.h"
#include "ui/window/CFolderTreeDlg.h"
#include "ui/window/CInPlaceEdit.h"
#include "ui/window/CYesAllNoDlg.h"

namespace tunovex {
namespace {

template <typename Widget>
Widget* ControlById(QWidget* parent, int id) {
    for (Widget* child : parent->findChildren<Widget*>()) {
        if (child->property("controlId").toInt() == id) {
            return child;
        }
    }
    return nullptr;
}

TEST(YesAllNoDialog, EachButtonReturnsItsIdAndClosingIsCancel) {
    for (const int id :
         {CYesAllNoDlg::kYes, CYesAllNoDlg::kAll, CYesAllNoDlg::kNo, CYesAllNoDlg::kCancel}) {
        CYesAllNoDlg dialog("Overwrite 00001-qdx.mp3 ?");
        EXPECT_EQ(dialog.property("dialogId").toInt(), 158);
        EXPECT_EQ(dialog.windowTitle(), "Tunovex");
        EXPECT_EQ(ControlById<QLabel>(&dialog, 1117)->text(), "Overwrite 00001-qdx.mp3 ?");
        QTimer::singleShot(0, [&] { ControlById<QPushButton>(&dialog, id)->click(); });
        EXPECT_EQ(dialog.exec(), id);
    }
    CYesAllNoDlg dialog("Closed by its frame");
    QTimer::singleShot(0, [&] { dialog.close(); });
    EXPECT_EQ(dialog.exec(), CYesAllNoDlg::kCancel);
}

class InPlaceEditTest : public ::testing::Test {
protected:
    void SetUp() override {
        list.resize(400, 200);
        list.show();
        editor = new CInPlaceEdit(&list, 3, 1, "Old title", 300,
                                  [this](const CInPlaceEdit::Result& r) { results.push_back(r); });
        editor->setGeometry(100, 20, 80, 20);
        editor->show();
        editor->setFocus();
    }
    QWidget list;
    CInPlaceEdit* editor = nullptr;
    std::vector<CInPlaceEdit::Result> results;
};

TEST_F(InPlaceEditTest, EscReportsNoText) {
    QTest::keyClicks(editor, " changed");
    QTest::keyClick(editor, Qt::Key_Escape);
    ASSERT_EQ(results.size(), 1u);
    EXPECT_FALSE(results[0].text.has_value());
    EXPECT_EQ(results[0].row, 3);
    EXPECT_EQ(results[0].column, 1);
}

TEST_F(InPlaceEditTest, EndingKeysReportTextAndKeyOnce) {
    for (const Qt::Key key : {Qt::Key_Tab, Qt::Key_Return, Qt::Key_Up}) {
        results.clear();
        editor = new CInPlaceEdit(&list, 0, 2, "Singer", 300,
                                  [this](const CInPlaceEdit::Result& r) { results.push_back(r); });
        editor->show();
        editor->setFocus();
        QTest::keyClick(editor, Qt::Key_End);
        QTest::keyClicks(editor, "s");
        QTest::keyClick(editor, key);
        ASSERT_EQ(results.size(), 1u);
        EXPECT_EQ(results[0].text.value_or("none"), "Singers");
        EXPECT_EQ(results[0].endKey, key);
    }
}

TEST_F(InPlaceEditTest, GrowsWithItsTextUpToTheListEdge) {
    QTest::keyClicks(editor, QString(60, QLatin1Char('W')));
    EXPECT_EQ(editor->geometry().right() + 1, 300);
    QTest::keyClick(editor, Qt::Key_Return);
}

class FolderTreeTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directories(dir.File("Songs/Pop"));
        std::filesystem::create_directories(dir.File("Songs/Rock/Live"));
        std::filesystem::create_directories(dir.File("Empty"));
        host.paneComboText = [this] { return combo; };
        host.setPaneDirectory = [this](const QString& d) { paneDirectory = d; };
        host.listPane = [this](const QString& d) { listed.push_back(d); };
    }
    QTreeWidgetItem* FolderItem(const QString& path) {
        auto* root = dialog->tree()->topLevelItem(0);
        auto* item = new QTreeWidgetItem(root, {path});
        item->setData(0, Qt::UserRole, path);
        return item;
    }
    test::TempDir dir;
    test::ScriptedPrompt prompt;
    FolderTreeHost host;
    QString combo = "/music/";
    QString paneDirectory;
    std::vector<QString> listed;
    std::unique_ptr<CFolderTreeDlg> dialog;
};

TEST_F(FolderTreeTest, ListsVolumesAndSortedSubfolders) {
    dialog = std::make_unique<CFolderTreeDlg>(CFolderTreeDlg::kTargetPane, host, prompt);
    dialog->Initialize(QPoint(400, 100));
    EXPECT_EQ(dialog->windowTitle(), "Target Directory Search");
    EXPECT_EQ(dialog->pos(), QPoint(110, 100));
    EXPECT_EQ(dialog->folder(), "/music/");
    EXPECT_GE(dialog->tree()->topLevelItem(0)->childCount(), 1);  // at least the root volume

    QTreeWidgetItem* songs = FolderItem(QString::fromStdString(dir.File("Songs/")));
    songs->setExpanded(true);
    ASSERT_EQ(songs->childCount(), 2);
    EXPECT_EQ(songs->child(0)->text(0), "Pop");
    EXPECT_EQ(songs->child(1)->text(0), "Rock");
    EXPECT_EQ(songs->child(0)->childIndicatorPolicy(), QTreeWidgetItem::DontShowIndicator);
    EXPECT_EQ(songs->child(1)->childIndicatorPolicy(), QTreeWidgetItem::ShowIndicator);
}

TEST_F(FolderTreeTest, SelectingListsThePaneAndCancelRestoresTheFolder) {
    dialog = std::make_unique<CFolderTreeDlg>(CFolderTreeDlg::kSourcePane, host, prompt);
    dialog->Initialize(QPoint(400, 100));
    EXPECT_EQ(dialog->windowTitle(), "Source Directory Search");
    QTreeWidgetItem* empty = FolderItem(QString::fromStdString(dir.File("Empty/")));
    empty->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
    dialog->tree()->setCurrentItem(empty);
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(listed[0], QString::fromStdString(dir.File("Empty/")));
    EXPECT_EQ(empty->childIndicatorPolicy(), QTreeWidgetItem::DontShowIndicator);

    QTreeWidgetItem* gone = FolderItem("/nonexistent/folder/");
    dialog->tree()->setCurrentItem(gone);
    EXPECT_EQ(listed.size(), 1u);
    ASSERT_EQ(prompt.requests.size(), 1u);
    EXPECT_EQ(prompt.requests[0].caption, "Tunovex");

    combo = "/typed/";
    dialog->Ok();
    EXPECT_EQ(paneDirectory, "/typed/");
    dialog->Cancel();
    EXPECT_EQ(listed.back(), "/music/");
}

}  // namespace
}  // namespace tunovex
