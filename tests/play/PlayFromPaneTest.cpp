// The player opens from the library pane: Space on a selected song, or "Play" in the pane's
// menu.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <filesystem>

#include "encode/LoadMp3Encoder.h"
#include "play/window/CPlayerWindow.h"
#include "tests/play/DemoFolder.h"
#include "tests/support/MemorySettingsStore.h"
#include "tests/support/ScriptedPrompt.h"
#include "tests/support/TempDir.h"
#include "tools/demo/DemoSongs.h"
#include "ui/window/CManagerDlg.h"
#include "ui/window/CSongFileList.h"

namespace tunovex {
namespace {

namespace fs = std::filesystem;

// Only visible players are collected, so a player that has been closed no longer counts.
std::vector<play::CPlayerWindow*> Players() {
    std::vector<play::CPlayerWindow*> players;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* player = dynamic_cast<play::CPlayerWindow*>(widget);
            player != nullptr && player->isVisible()) {
            players.push_back(player);
        }
    }
    return players;
}

// Each test gets a fresh library holding demo song 1's .cdg and .mp3, 00001-qdx.mp3 and an empty
// folder "Pop". The target pane is pointed at it through PathTarget, and the manager dialog is
// shown and made active, because the keyboard steps need focus.
class PlayFromPaneTest : public ::testing::Test {
protected:
    void SetUp() override {
        // This is the same index the Space test takes from DemoSongs(), so its .cdg is the row
        // that test selects.
        const std::string base = test::DemoSongBases()[1];
        for (const std::string& name :
             {base + ".cdg", base + ".mp3", std::string("00001-qdx.mp3")}) {
            fs::copy_file(test::DemoFolder() + "/" + name, library.File(name));
        }
        fs::create_directories(library.File("Pop"));
        settings.SetString("Settings", "PathTarget", library.path());
        window = std::make_unique<CManagerDlg>(
            MainWindowServices{settings, prompt, paths, log, factory, library.path()});
        ASSERT_TRUE(window->Initialize());
        window->show();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }
    void TearDown() override {
        // Any player still visible is deleted, so none is left over for the next test.
        for (play::CPlayerWindow* player : Players()) {
            delete player;
        }
    }

    // Walks to the row of `name` in the target pane with the arrow keys, as a user selects a
    // song from the keyboard.
    CSongFileList* SelectRow(const QString& name) {
        CSongFileList* pane = window->pane(CManagerDlg::kTargetPane);
        window->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(window.get()));
        pane->setFocus(Qt::TabFocusReason);
        EXPECT_EQ(QApplication::focusWidget(), pane);
        QTest::keyClick(pane, Qt::Key_Home);
        // The walk starts at Home and presses Down at most rowCount times, checking the text of
        // column 0 each time.
        for (int step = 0; step < pane->model()->rowCount(); ++step) {
            if (pane->currentIndex().siblingAtColumn(0).data().toString() == name) {
                return pane;
            }
            QTest::keyClick(pane, Qt::Key_Down);
        }
        // The pane is still returned, so the caller's own asserts report the wrong row.
        ADD_FAILURE() << "no row " << name.toStdString();
        return pane;
    }

    test::TempDir programDir;
    test::TempDir library;
    test::MemorySettingsStore settings;
    test::ScriptedPrompt prompt;
    ProgramPaths paths{programDir.path(), programDir.path()};
    AppLog log{programDir.path() + "/"};
    Mp3EncoderFactory factory = &LoadMp3Encoder;
    std::unique_ptr<CManagerDlg> window;
};

// Space on the selected .cdg must open exactly one player. It must be titled "title - singer", be
// playing, and raise no prompt.
TEST_F(PlayFromPaneTest, SpaceOnASelectedSongOpensThePlayer) {
    const demo::DemoSong& song = demo::DemoSongs()[1];
    CSongFileList* pane = SelectRow(QString::fromStdString(std::string(song.fileBase) + ".cdg"));
    ASSERT_EQ(QApplication::focusWidget(), pane);
    ASSERT_EQ(pane->SelectedRows().size(), 1u);
    EXPECT_TRUE(Players().empty());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    const std::vector<play::CPlayerWindow*> players = Players();
    ASSERT_EQ(players.size(), 1u);
    EXPECT_EQ(players[0]->windowTitle().toStdString(),
              std::string(song.title) + " - " + song.singer);
    EXPECT_TRUE(players[0]->playing());
    EXPECT_TRUE(prompt.requests.empty());

    // A folder is no song: Space leaves it to the list.
    players[0]->close();
    // Lets the close take effect, so the hidden player drops out of Players().
    QApplication::processEvents();
    pane = SelectRow(QStringLiteral("Pop"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    EXPECT_TRUE(Players().empty());
}

TEST_F(PlayFromPaneTest, PlayInThePanesMenuOpensThePlayer) {
    CSongFileList* pane = SelectRow(QStringLiteral("00001-qdx.mp3"));
    ASSERT_EQ(QApplication::focusWidget(), pane);
    QString chosen;
    // The context menu runs its own event loop inside mouseClick. This timer fires inside that
    // loop, takes the menu's first action and presses Return on it. Its ASSERTs leave only the
    // lambda.
    QTimer::singleShot(100, [&chosen] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr);
        QAction* play = menu->actions().value(0);
        ASSERT_NE(play, nullptr);
        chosen = play->text();
        EXPECT_TRUE(play->isEnabled());
        menu->setActiveAction(play);
        QTest::keyClick(menu, Qt::Key_Return);
    });
    // A right click on the selected row opens the pane's menu.
    const QModelIndex row = pane->currentIndex().siblingAtColumn(0);
    // The row centre is mapped from the viewport to window coordinates, because the click goes to
    // the window's handle.
    const QPoint at = pane->viewport()->mapTo(window.get(), pane->visualRect(row).center());
    QTest::mouseClick(window->windowHandle(), Qt::RightButton, {}, at);
    EXPECT_EQ(chosen, "Play");
    const std::vector<play::CPlayerWindow*> players = Players();
    ASSERT_EQ(players.size(), 1u);
    // 00001-qdx.mp3 belongs to song index 0, so the player takes its title and singer.
    EXPECT_EQ(players[0]->windowTitle().toStdString(),
              demo::DemoSongs()[0].title + std::string(" - ") + demo::DemoSongs()[0].singer);
}

}  // namespace
}  // namespace tunovex
