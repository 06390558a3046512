#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "encode/LoadMp3Encoder.h"
#include "shop/window/ShopWindows.h"
#include "tests/support/MemorySettingsStore.h"
#include "tests/support/ScriptedPrompt.h"
#include "tests/support/TempDir.h"
#include "tests/ui/LockedPath.h"
#include "ui/MainLayout.h"
#include "ui/window/CFolderTreeDlg.h"
#include "ui/window/CManagerApp.h"
#include "ui/window/CManagerDlg.h"
#include "ui/window/CSongFileList.h"

namespace tunovex {
namespace {

namespace fs = std::filesystem;

template <typename Widget = QWidget>
Widget* Control(QWidget* window, int id) {
    for (Widget* child : window->findChildren<Widget*>()) {
        if (child->property("controlId").toInt() == id) {
            return child;
        }
    }
    return nullptr;
}

TEST(MainLayout, FreeSpaceAndPlacements) {
    EXPECT_EQ(FreeSpaceText("C:", 1536000000), " (C:)  1.46 Gb Free");
    EXPECT_EQ(FreeSpaceText("/", 0), " (/)  0.00 Gb Free");
    EXPECT_TRUE(NeedsSnap(719, 600));
    EXPECT_TRUE(NeedsSnap(800, 521));
    EXPECT_FALSE(NeedsSnap(720, 522));
    const std::vector<ControlPlacement> layout = MainWindowLayout(850, 600);
    const auto find = [&](int id) {
        return *std::find_if(layout.begin(), layout.end(),
                             [id](const ControlPlacement& p) { return p.id == id; });
    };
    EXPECT_EQ(find(1001).width, 826);
    EXPECT_EQ(find(1001).height, 398);
    EXPECT_EQ(find(1016).x, 503);
    EXPECT_EQ(find(1016).width, 215);
    EXPECT_EQ(find(1018).x, 763);
    EXPECT_EQ(find(1018).y, 561);
}

class MainWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(library.File("Pop"));
        test::WriteFile(library.File("song.cdg"), "cdg");
        settings.SetString("Settings", "PathTarget", library.path());
    }
    std::unique_ptr<CManagerDlg> Open() {
        auto window = std::make_unique<CManagerDlg>(
            MainWindowServices{settings, prompt, paths, log, factory, library.path()});
        EXPECT_TRUE(window->Initialize());
        window->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        return window;
    }

    test::TempDir programDir;
    test::TempDir library;
    test::MemorySettingsStore settings;
    test::ScriptedPrompt prompt;
    ProgramPaths paths{programDir.path(), programDir.path()};
    AppLog log{programDir.path() + "/"};
    Mp3EncoderFactory factory = &LoadMp3Encoder;
};

TEST_F(MainWindowTest, ControlsExistWithTheirVisibility) {
    auto window = Open();
    EXPECT_EQ(window->windowTitle(), "Tunovex");
    EXPECT_EQ(window->property("dialogId").toInt(), 102);
    for (const int id :
         {1001, 1004, 1006, 1007, 1010, 1014, 1016, 1018, 1029, 1068, 1099, 1122, 1123, 1174}) {
        ASSERT_NE(Control(window.get(), id), nullptr) << id;
        EXPECT_TRUE(Control(window.get(), id)->isVisible()) << id;
    }
    for (const int id :
         {1000, 1003, 1005, 1009, 1011, 1012, 1015, 1021, 1027, 1028, 1049, 1065, 1066, 1069}) {
        ASSERT_NE(Control(window.get(), id), nullptr) << id;
        EXPECT_FALSE(Control(window.get(), id)->isVisible()) << id;
    }
    EXPECT_EQ(Control<QPushButton>(window.get(), 1174)->text(), "Rename by TAG");
    EXPECT_TRUE(Control<QLabel>(window.get(), 1068)->text().endsWith(" Gb Free"));
    EXPECT_EQ(window->pane(1)->model()->rowCount(), 3);  // "..", Pop, song.cdg
}

TEST_F(MainWindowTest, SmallClientSnapsBackAndLayoutFollowsTheSize) {
    auto window = Open();
    window->resize(719, 600);
    QApplication::processEvents();
    EXPECT_EQ(window->frameGeometry().size(), QSize(728, 549));
    window->resize(1000, 700);
    QApplication::processEvents();
    EXPECT_EQ(Control(window.get(), 1018)->pos(), QPoint(913, 661));
    EXPECT_EQ(Control(window.get(), 1001)->size(), QSize(976, 498));
}

TEST_F(MainWindowTest, BrowsingPutsThePreviousFolderOnTopEveryTime) {
    auto window = Open();
    test::ScriptedPrompt chooser({}, {library.File("Pop"), library.File("Pop")});
    // The window was given `prompt`; answer its folder choosers from this script.
    prompt = std::move(chooser);
    window->BrowseFolder(CManagerDlg::kTargetPane);
    window->BrowseFolder(CManagerDlg::kTargetPane);
    QComboBox* box = window->folderBox(CManagerDlg::kTargetPane);
    ASSERT_EQ(box->count(), 2);
    EXPECT_EQ(box->itemText(0), QString::fromStdString(library.File("Pop/")));
    EXPECT_EQ(box->itemText(1), QString::fromStdString(library.path() + "/"));
    EXPECT_EQ(prompt.directoryRequests[0].first, "Target Directory");
    EXPECT_EQ(window->folderTree(1)->folder(), QString::fromStdString(library.File("Pop/")));
}

TEST_F(MainWindowTest, AFolderThatCannotBeOpenedChangesNothing) {
    auto window = Open();
    EXPECT_FALSE(window->ChangeFolder(CManagerDlg::kTargetPane, library.File("missing")));
    ASSERT_EQ(prompt.requests.size(), 1u);
    EXPECT_EQ(prompt.requests[0].caption, "Tunovex");
    EXPECT_EQ(window->folderBox(1)->count(), 0);
    EXPECT_EQ(window->pane(1)->pane().directory(), library.path());
}

TEST_F(MainWindowTest, EnterPressesNoButtonAndTypedFoldersOpen) {
    auto window = Open();
    QTest::keyClick(window.get(), Qt::Key_Return);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    QComboBox* box = window->folderBox(CManagerDlg::kTargetPane);
    box->setEditText("Pop");
    QTest::keyClick(static_cast<QWidget*>(box->lineEdit()), Qt::Key_Return);
    EXPECT_EQ(window->pane(1)->pane().directory(), library.File("Pop"));
    EXPECT_EQ(box->currentText(), QString::fromStdString(library.File("Pop/")));
}

TEST_F(MainWindowTest, HelpPageMissingIsReported) {
    auto window = Open();
    window->OpenHelp();
    ASSERT_EQ(prompt.requests.size(), 1u);
    EXPECT_EQ(prompt.requests[0].text, "The Help file not found ! (Help.htm)");
    EXPECT_EQ(prompt.requests[0].icon, PromptIcon::Warning);
}

TEST_F(MainWindowTest, AboutBoxOpens) {
    auto window = Open();
    QString title;
    QString version;
    QTimer::singleShot(0, [&] {
        QWidget* about = QApplication::activeModalWidget();
        ASSERT_NE(about, nullptr);
        title = about->windowTitle();
        for (QLabel* label : about->findChildren<QLabel*>()) {
            if (label->text().startsWith("ZOKA")) {
                version = label->text();
            }
        }
        about->close();
    });
    Control<QPushButton>(window.get(), 1010)->click();
    EXPECT_EQ(title, "About Tunovex");
    EXPECT_EQ(version, "ZOKA Tunovex Version 1.0");
}

TEST_F(MainWindowTest, SearchSongsOpensTheShopAndDownloadsRelistTheTarget) {
    auto window = Open();
    int dialogId = 0;
    QTimer::singleShot(0, [&] {
        QWidget* shop = QApplication::activeModalWidget();
        ASSERT_NE(shop, nullptr);
        dialogId = shop->property("dialogId").toInt();
        Control<QPushButton>(shop, 2)->click();
    });
    Control<QPushButton>(window.get(), 1122)->click();
    EXPECT_EQ(dialogId, 170);

    // A download run unpacks into the target pane's folder and lists it again.
    const ShopServices& shop = window->shopWindows().services();
    EXPECT_EQ(shop.targetFolder(), library.path());
    test::WriteFile(library.File("00001-qdx.mp3"), "song");
    shop.relistTarget();
    EXPECT_EQ(window->pane(1)->model()->rowCount(), 4);
    EXPECT_EQ(window->activePane(), CManagerDlg::kTargetPane);
}

TEST_F(MainWindowTest, DroppingOnAFolderRowCopiesIntoIt) {
    auto window = Open();
    CSongFileList* list = window->pane(1);
    const QModelIndex song = list->model()->index(2, 0);
    list->selectionModel()->select(song, QItemSelectionModel::Select | QItemSelectionModel::Rows);
    const QPoint onFolder =
        list->viewport()->mapToGlobal(list->visualRect(list->model()->index(1, 0)).center());
    ASSERT_TRUE(list->HighlightDropTarget(onFolder));
    list->DropSelectionFrom(*list);
    EXPECT_EQ(test::ReadFile(library.File("Pop/song.cdg")), "cdg");
    EXPECT_FALSE(list->HighlightDropTarget(
        list->viewport()->mapToGlobal(list->visualRect(list->model()->index(2, 0)).center())));
}

TEST_F(MainWindowTest, ADropThatCopiesNothingSaysWhyAndListsAgain) {
    auto window = Open();
    CSongFileList* list = window->pane(1);
    ASSERT_EQ(list->model()->rowCount(), 3);        // "..", Pop, song.cdg
    test::WriteFile(library.File("late.cdg"), "");  // shows only when listed again
    test::LockedPath lock(library.File("Pop"));
    if (!lock.locked()) {
        GTEST_SKIP() << "cannot make a folder unwritable here";
    }
    list->selectionModel()->select(list->model()->index(2, 0),
                                   QItemSelectionModel::Select | QItemSelectionModel::Rows);
    ASSERT_TRUE(list->HighlightDropTarget(
        list->viewport()->mapToGlobal(list->visualRect(list->model()->index(1, 0)).center())));
    // The offscreen platform runs no drag: this is where the list's drop event goes.
    list->DropSelectionFrom(*list);
    ASSERT_EQ(prompt.requests.size(), 1u);
    EXPECT_EQ(prompt.requests[0].caption, "Tunovex");
    EXPECT_EQ(prompt.requests[0].icon, PromptIcon::Warning);
    EXPECT_EQ(prompt.requests[0].text, library.File("Pop/song.cdg") + ": " +
                                           std::strerror(::geteuid() == 0 ? EPERM : EACCES));
    EXPECT_FALSE(fs::exists(library.File("Pop/song.cdg")));
    EXPECT_EQ(list->model()->rowCount(), 4);
}

TEST_F(MainWindowTest, DatesShowTheirTimeAndTypesAreWholeAtStart) {
    test::WriteFile(library.File("slides.pptx"), "");
    auto window = Open();
    CSongFileList* list = window->pane(1);
    const QAbstractItemView& view = *list;  // the content widths, as QTreeView measures them
    for (const int column : {5, 6}) {
        EXPECT_GE(list->columnWidth(column), view.sizeHintForColumn(column)) << column;
    }
}

TEST_F(MainWindowTest, TargetFolderIsSavedAndRestored) {
    {
        auto window = Open();
        ASSERT_TRUE(window->ChangeFolder(CManagerDlg::kTargetPane, library.File("Pop")));
        window->close();
    }
    EXPECT_EQ(settings.GetString("Settings", "PathTarget", ""), library.File("Pop"));
    EXPECT_EQ(settings.GetInt("Settings", "DstFolderCount", 0), 1);
    auto again = Open();
    EXPECT_EQ(again->pane(1)->pane().directory(), library.File("Pop"));
    EXPECT_EQ(again->folderBox(1)->itemText(0), QString::fromStdString(library.path() + "/"));
}

}  // namespace
}  // namespace tunovex
