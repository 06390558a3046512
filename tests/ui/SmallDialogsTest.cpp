/*
 * Exercises small dialogs and widgets: the Yes/All/No/Cancel question, the About box, the in-place
 * cell editor and the folder tree dialog. Controls are found by the integer "controlId" property
 * each one carries, and modal dialogs are driven by a zero-delay timer that acts once exec has
 * started its loop. Layout checks compare child geometry against the dialog's client area, and one
 * test measures glibc heap use around repeated About box openings.
 */
#include <gtest/gtest.h>

#include <malloc.h>

#include <QApplication>
#include <QLabel>
#include <QPixmapCache>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <filesystem>

#include "tests/support/ScriptedPrompt.h"
#include "tests/support/TempDir.h"
#include "ui/window/CAboutDlg.h"
#include "ui/window/CFolderTreeDlg.h"
#include "ui/window/CInPlaceEdit.h"
#include "ui/window/CYesAllNoDlg.h"

namespace tunovex {
namespace {

// Returns the first descendant of type Widget whose controlId property equals id, or null; a child
// without the property converts to 0.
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
        // exec blocks, so the click is queued to run inside its event loop; exec is then expected
        // to return the id of the clicked button.
        QTimer::singleShot(0, [&] { ControlById<QPushButton>(&dialog, id)->click(); });
        EXPECT_EQ(dialog.exec(), id);
    }
    CYesAllNoDlg dialog("Closed by its frame");
    QTimer::singleShot(0, [&] { dialog.close(); });
    EXPECT_EQ(dialog.exec(), CYesAllNoDlg::kCancel);
}

// True when `inner` lies inside `outer`'s client area with at least `margin` pixels on each side.
::testing::AssertionResult InsideWithMargin(const QWidget& inner, const QWidget& outer,
                                            int margin) {
    const QRect rect(inner.mapTo(&outer, QPoint(0, 0)), inner.size());
    // adjusted shrinks the client rect by margin on every side, and the child's rectangle, mapped
    // into outer's coordinates, must fit entirely inside it.
    if (outer.rect().adjusted(margin, margin, -margin, -margin).contains(rect)) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure()
           << "child at " << rect.x() << "," << rect.y() << " " << rect.width() << "x"
           << rect.height() << " in " << outer.width() << "x" << outer.height();
}

TEST(YesAllNoDialog, LongPathIsElidedInTheMiddleAndButtonsKeepTheirMargin) {
    QString folder = QStringLiteral("/home/singer/Karaoke");
    // Twelve long segments make the message far wider than the dialog can be, so the middle of the
    // path must be elided.
    for (int k = 0; k < 12; ++k) {
        folder += QStringLiteral("/pop-hits-%1-remastered").arg(k);
    }
    const QString message = QStringLiteral("\"00001-qdx.mp3\" already exists in ") + folder +
                            QStringLiteral(".\nReplace it?");
    CYesAllNoDlg dialog(message);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));

    QLabel* label = ControlById<QLabel>(&dialog, 1117);
    const QStringList lines = label->text().split('\n');
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines[0].startsWith("\"00001-qdx.mp3\" already exists in /home/singer/"))
        << lines[0].toStdString();
    // U+2026 is the ellipsis that replaces the middle of the path, while both ends of the path
    // stay visible.
    EXPECT_TRUE(lines[0].contains(QChar(0x2026)));
    EXPECT_TRUE(lines[0].endsWith("-remastered.")) << lines[0].toStdString();
    EXPECT_EQ(lines[1], "Replace it?");
    EXPECT_EQ(label->toolTip(), message);
    // Never wrapped (at a hyphen or elsewhere): two text lines, each shown whole.
    EXPECT_FALSE(label->wordWrap());
    // A height under three line spacings means the label holds just the two lines.
    EXPECT_LT(label->height(), 3 * label->fontMetrics().lineSpacing());
    for (const QString& line : lines) {
        EXPECT_LE(label->fontMetrics().horizontalAdvance(line), label->contentsRect().width());
    }
    EXPECT_TRUE(InsideWithMargin(*label, dialog, 6));
    EXPECT_LE(dialog.width(), dialog.screen()->availableGeometry().width());

    // Tracks the right edge of the previous button, so each next one must start further right, in
    // kYes, kAll, kNo, kCancel order.
    int previousRight = -1;
    for (const int id :
         {CYesAllNoDlg::kYes, CYesAllNoDlg::kAll, CYesAllNoDlg::kNo, CYesAllNoDlg::kCancel}) {
        QPushButton* button = ControlById<QPushButton>(&dialog, id);
        EXPECT_TRUE(InsideWithMargin(*button, dialog, 6)) << id;
        EXPECT_EQ(button->width(), button->sizeHint().width()) << id;  // not stretched
        EXPECT_GT(button->x(), previousRight) << id;                   // in order, apart
        previousRight = button->geometry().right();
        EXPECT_GE(button->y(), label->geometry().bottom()) << id;
    }
}

TEST(AboutBox, OkSitsAloneBelowTheTextWithMargins) {
    CAboutDlg about(nullptr, [](const QString&) { return true; });
    about.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&about));
    QPushButton* ok = ControlById<QPushButton>(&about, 1);
    ASSERT_NE(ok, nullptr);
    CHyperLink* link = about.link();
    EXPECT_EQ(link->text(), "http://www.tunovex.example/");
    EXPECT_TRUE(link->isVisible());
    EXPECT_EQ(ok->width(), ok->sizeHint().width());  // not stretched under the link
    EXPECT_GT(ok->y(), link->geometry().bottom());
    for (QWidget* child : std::initializer_list<QWidget*>{ok, link}) {
        EXPECT_TRUE(InsideWithMargin(*child, about, 6));
    }
    // Passing ok as context lets the timer call its click slot once exec is running.
    QTimer::singleShot(0, ok, &QPushButton::click);
    EXPECT_EQ(about.exec(), QDialog::Accepted);
}

// The About box gives back all it allocates: opening it again and again does not grow the heap.
TEST(AboutBox, OpeningItLeavesNothingBehind) {
    const auto openOnce = [] {
        CAboutDlg about(nullptr, [](const QString&) { return true; });
        about.ensurePolished();
    };
    for (int k = 0; k < 20; ++k) {
        openOnce();  // fills Qt's caches (fonts, styles, icons) first
    }
    constexpr int kOpenings = 200;
    // Each new icon's pixmaps go into the pixmap cache, which may grow to its limit.
    QPixmapCache::clear();
    // uordblks from glibc's mallinfo2 is the total of bytes in allocated blocks, taken after the
    // warm-up so that cache growth is not counted.
    const size_t before = mallinfo2().uordblks;
    for (int k = 0; k < kOpenings; ++k) {
        openOnce();
    }
    QPixmapCache::clear();
    const size_t after = mallinfo2().uordblks;
    // A layout item left behind at each opening would add 88 bytes or more each time.
    EXPECT_LT(after, before + kOpenings * 88 / 2) << (after - before) << " bytes more";
}

// Gives each test a 400x200 parent widget and an editor for row 3, column 1 holding "Old title",
// with 300 as its right limit; every result the editor reports is appended to results.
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
    // Esc after typing still reports no text at all, not the edited one, along with the row and
    // column it was opened for.
    QTest::keyClick(editor, Qt::Key_Escape);
    ASSERT_EQ(results.size(), 1u);
    EXPECT_FALSE(results[0].text.has_value());
    EXPECT_EQ(results[0].row, 3);
    EXPECT_EQ(results[0].column, 1);
}

TEST_F(InPlaceEditTest, EndingKeysReportTextAndKeyOnce) {
    for (const Qt::Key key : {Qt::Key_Tab, Qt::Key_Return, Qt::Key_Up}) {
        results.clear();
        // A fresh editor for each key, at row 0 column 2, so each ending key meets an editor that
        // has not ended yet.
        editor = new CInPlaceEdit(&list, 0, 2, "Singer", 300,
                                  [this](const CInPlaceEdit::Result& r) { results.push_back(r); });
        editor->show();
        editor->setFocus();
        // End moves the caret past "Singer", so the typed "s" makes "Singers".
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
    // QRect::right is left + width - 1, so right + 1 == 300 means the editor stopped exactly at
    // its limit, though 60 W's need more room.
    EXPECT_EQ(editor->geometry().right() + 1, 300);
    QTest::keyClick(editor, Qt::Key_Return);
}

// Builds a folder tree on disk (Songs with Pop and Rock/Live, and Empty) and a FolderTreeHost
// whose callbacks return combo as the pane's combo text and record the directory set and each
// folder listed.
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
    // Adds a child under the tree's first top-level item for path, storing the path in
    // Qt::UserRole, where the tests expect the dialog to find it on expand and select.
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
    // Expanding reads the folder from disk: its subfolders come back sorted, Pop without an expand
    // indicator because it has no subfolders, and Rock with one because of Live.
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
    // Selecting an existing folder lists it in the pane once and, since it is empty, drops its
    // indicator.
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
    // Ok hands the combo's current text to the pane; Cancel lists again the folder the dialog
    // started with.
    dialog->Ok();
    EXPECT_EQ(paneDirectory, "/typed/");
    dialog->Cancel();
    EXPECT_EQ(listed.back(), "/music/");
}

}  // namespace
}  // namespace tunovex
