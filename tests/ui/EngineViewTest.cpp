/*
 * Tests for the main window's engine view. They cover parsing of the --engine option, which of the
 * engine's controls are visible, the layout at several sizes, listing a folder typed into the
 * source box, Refresh, and Print through an opener found on PATH. SetUp writes one source file and
 * one library file and turns the EngineView setting on before a window is opened. Most tests open
 * the window through the fixture's Open; the last one goes through the application object and its
 * event loop.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "encode/LoadMp3Encoder.h"
#include "tests/support/MemorySettingsStore.h"
#include "tests/support/ScriptedPrompt.h"
#include "tests/support/TempDir.h"
#include "tests/ui/WindowTestSupport.h"
#include "ui/ProgramOptions.h"
#include "ui/window/CManagerApp.h"
#include "ui/window/CManagerDlg.h"
#include "ui/window/CSongFileList.h"

namespace tunovex {
namespace {

namespace fs = std::filesystem;
using test::Control;

// The controls the engine view must show; the first test checks each of them for visibility.
constexpr int kEngineIds[] = {1000, 1003, 1005, 1009, 1011, 1012,
                              1015, 1021, 1027, 1028, 1049, 1069};

TEST(ProgramOptions, EngineIsTheOneOption) {
    EXPECT_FALSE(ParseProgramOptions({}).engineView);
    EXPECT_TRUE(ParseProgramOptions({"--engine"}).engineView);
    EXPECT_TRUE(ParseProgramOptions({"--engine"}).error.empty());
    // A near miss, an extra argument and a short form are each rejected. The error names the last
    // argument, e.g. "/tmp" for {"--engine", "/tmp"}, and includes the usage line.
    for (const std::vector<std::string>& wrong :
         {std::vector<std::string>{"--engin"}, {"--engine", "/tmp"}, {"-e"}}) {
        const ProgramOptions options = ParseProgramOptions(wrong);
        EXPECT_NE(options.error.find("unknown option '" + wrong.back() + "'"), std::string::npos)
            << options.error;
        EXPECT_NE(options.error.find("Usage: tunovex [--engine]"), std::string::npos);
    }
}

// The rows' File texts of a pane.
QStringList Names(CSongFileList& list) {
    QStringList names;
    for (int row = 0; row < list.model()->rowCount(); ++row) {
        names << list.model()->index(row, 0).data().toString();
    }
    return names;
}

class EngineViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        test::WriteFile(source.File("song.cdg"), "cdg");
        test::WriteFile(library.File("00001-qdx.mp3"), "mp3");
        settings.SetString("Settings", "PathSource", source.path());
        settings.SetString("Settings", "PathTarget", library.path());
        settings.SetInt("Settings", "EngineView", 1);
    }
    // Uses EXPECT rather than ASSERT because the helper returns a value. No disc capture is
    // passed, and `engineOption` stands for the command-line flag.
    std::unique_ptr<CManagerDlg> Open(bool engineOption = false) {
        auto window = std::make_unique<CManagerDlg>(MainWindowServices{
            settings, prompt, paths, log, factory, library.path(), nullptr, engineOption});
        EXPECT_TRUE(window->Initialize());
        window->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        return window;
    }

    test::TempDir programDir;
    test::TempDir source;
    test::TempDir library;
    test::MemorySettingsStore settings;
    test::ScriptedPrompt prompt;
    ProgramPaths paths{programDir.path(), programDir.path()};
    AppLog log{programDir.path() + "/"};
    Mp3EncoderFactory factory = &LoadMp3Encoder;
};

TEST_F(EngineViewTest, ShowsTheSourcePaneListedBesideTheTargetAndTheEngineButtons) {
    auto window = Open();
    ASSERT_TRUE(window->engineView());
    for (const int id : kEngineIds) {
        EXPECT_TRUE(Control(window.get(), id)->isVisible()) << id;
    }
    for (const int id : {1065, 1066}) {  // no handler: they stay hidden
        EXPECT_FALSE(Control(window.get(), id)->isVisible()) << id;
    }
    for (const auto& [id, text] : {std::pair{1049, "ENCODE"},
                                   {1009, "Settings"},
                                   {1012, "INDEX-TITLE"},
                                   {1021, "Refresh"},
                                   {1011, "Print"},
                                   {1003, "SOURCE"}}) {
        EXPECT_EQ(Control<QPushButton>(window.get(), id)->text(), text);
    }
    // Both panes are already listed when the window opens: pane 0 is the source and pane 1 is the
    // target.
    EXPECT_EQ(Names(*window->pane(0)), QStringList({"..", "song.cdg"}));
    EXPECT_EQ(Names(*window->pane(1)), QStringList({"..", "00001-qdx.mp3"}));
    EXPECT_EQ(window->activePane(), CManagerDlg::kTargetPane);
    EXPECT_EQ(Control<QLabel>(window.get(), 1015)->text(), " 0 file select,  0 byte");
    EXPECT_TRUE(Control<QLabel>(window.get(), 1069)->text().endsWith(" Gb Free"));
    // The source pane ends left of where the target pane begins.
    EXPECT_LT(window->pane(0)->geometry().right(), window->pane(1)->x());
    EXPECT_TRUE(prompt.requests.empty());
}

// The option turns the view on for this window only; closing it leaves the stored setting at 0.
TEST_F(EngineViewTest, TheOptionShowsItForOneRunWithoutTheSetting) {
    settings.SetInt("Settings", "EngineView", 0);
    EXPECT_FALSE(Open()->engineView());
    auto window = Open(true);
    EXPECT_TRUE(window->engineView());
    EXPECT_TRUE(window->pane(0)->isVisible());
    window->close();
    EXPECT_EQ(settings.GetInt("Settings", "EngineView", -1), 0);
}

// Visible controls lie inside the window and none covers another.
::testing::AssertionResult ControlsInsideAndApart(const CManagerDlg& window) {
    std::vector<QWidget*> shown;
    for (QWidget* child : window.findChildren<QWidget*>()) {
        if (child->parentWidget() == &window && child->isVisible() &&
            child->property("controlId").isValid()) {
            shown.push_back(child);
        }
    }
    for (size_t a = 0; a < shown.size(); ++a) {
        const int id = shown[a]->property("controlId").toInt();
        if (!window.rect().contains(shown[a]->geometry())) {
            return ::testing::AssertionFailure()
                   << id << " outside at " << window.width() << "x" << window.height();
        }
        for (size_t b = a + 1; b < shown.size(); ++b) {
            if (shown[a]->geometry().intersects(shown[b]->geometry())) {
                return ::testing::AssertionFailure()
                       << id << " covers " << shown[b]->property("controlId").toInt() << " at "
                       << window.width() << "x" << window.height();
            }
        }
    }
    return ::testing::AssertionSuccess();
}

// Control 1018 stays pinned to the bottom-right corner, e.g. at 1920x1080 it sits at (1833, 1041).
// The panes keep a 12-pixel left margin and a 13-pixel right margin.
TEST_F(EngineViewTest, LayoutKeepsEveryControlInsideAndApartAtAnySize) {
    auto window = Open();
    // A long summary and mount point must give way, not cover the other pane's labels.
    window->ShowVolumeSpace(
        0, {true, "/media/singer/Karaoke Backup 2019 with a long name", 1536000000});
    for (const QSize size :
         {QSize(719, 500), QSize(850, 600), QSize(1000, 700), QSize(1920, 1080)}) {
        window->resize(size);
        // Pending resize and layout events are handled before any geometry is read.
        QApplication::processEvents();
        EXPECT_TRUE(ControlsInsideAndApart(*window));
        EXPECT_EQ(Control(window.get(), 1018)->pos(),
                  QPoint(window->width() - 87, window->height() - 39));
        EXPECT_EQ(window->pane(0)->x(), 12);
        EXPECT_EQ(window->pane(1)->geometry().right(), window->width() - 13);
    }
}

TEST_F(EngineViewTest, ATypedSourceFolderIsListedAtOnce) {
    fs::create_directories(source.File("Disc 2"));
    test::WriteFile(source.File("Disc 2/track.bin"), "raw");
    auto window = Open();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    QComboBox* box = window->folderBox(CManagerDlg::kSourcePane);
    QTest::mouseClick(box->lineEdit(), Qt::LeftButton);
    // Ctrl+A selects the current path so that the typed text replaces it instead of being
    // appended.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(QApplication::focusWidget(), QString::fromStdString(source.File("Disc 2")));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    // Pressing Return makes the source pane active and lists the typed folder at once.
    EXPECT_EQ(window->activePane(), CManagerDlg::kSourcePane);
    EXPECT_EQ(Names(*window->pane(0)), QStringList({"..", "track.bin"}));
    EXPECT_TRUE(prompt.requests.empty());
}

TEST_F(EngineViewTest, RefreshListsBothPanesAgain) {
    auto window = Open();
    // click() checks the box without a mouse event; Refresh must uncheck it again.
    Control<QCheckBox>(window.get(), 1027)->click();  // CheckAll
    test::WriteFile(source.File("new.qdx"), "qdx");
    test::WriteFile(library.File("00002-qdx.mp3"), "mp3");
    QTest::mouseClick(Control(window.get(), 1021), Qt::LeftButton);
    EXPECT_EQ(Names(*window->pane(0)), QStringList({"..", "new.qdx", "song.cdg"}));
    EXPECT_EQ(Names(*window->pane(1)), QStringList({"..", "00001-qdx.mp3", "00002-qdx.mp3"}));
    EXPECT_FALSE(Control<QCheckBox>(window.get(), 1027)->isChecked());
    EXPECT_EQ(window->activePane(), CManagerDlg::kTargetPane);
}

TEST_F(EngineViewTest, PrintOpensTheTargetSongListWithTheOpener) {
    test::TempDir openerDir;
    const std::string opened = openerDir.File("opened.txt");
    test::WriteFile(openerDir.File("xdg-open"), "#!/bin/sh\necho \"$1\" >> '" + opened + "'\n");
    ::chmod(openerDir.File("xdg-open").c_str(), 0755);
    test::WriteFile(library.File("juke.txt"), "00001\tSong\tSinger\r\n");
    auto window = Open();
    const test::ScopedEnv path("PATH", QByteArray::fromStdString(openerDir.path()));
    QTest::mouseClick(Control(window.get(), 1011), Qt::LeftButton);
    std::string line;
    // The opener runs as a separate process, so the file is polled every 50 ms for up to 5
    // seconds.
    for (int wait = 0; wait < 100 && line.empty(); ++wait) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        line = test::ReadFile(opened);
    }
    ASSERT_FALSE(line.empty());
    // Drops the newline that echo appends.
    line.pop_back();
    EXPECT_TRUE(fs::equivalent(line, library.File("juke.txt"))) << line;
    EXPECT_TRUE(prompt.requests.empty());
}

TEST_F(EngineViewTest, PrintWithoutASongListSaysSo) {
    auto window = Open();
    QTest::mouseClick(Control(window.get(), 1011), Qt::LeftButton);
    // Exactly one prompt, and its text names the missing Juke.txt in the library folder.
    ASSERT_EQ(prompt.requests.size(), 1u);
    EXPECT_NE(prompt.requests[0].text.find(library.File("Juke.txt")), std::string::npos)
        << prompt.requests[0].text;
}

TEST_F(EngineViewTest, TheApplicationPassesTheOption) {
    settings.SetInt("Settings", "EngineView", 0);
    CManagerApp app({settings, prompt, paths, factory, library.path(), true});
    bool engine = false;
    // The zero-delay timer runs once Run has started the event loop. It records the window's state
    // and then closes the window, which lets Run return 0.
    QTimer::singleShot(0, [&] {
        engine = app.mainWindow()->engineView() && app.mainWindow()->pane(0)->isVisible();
        app.mainWindow()->close();
    });
    EXPECT_EQ(app.Run(), 0);
    EXPECT_TRUE(engine);
}

}  // namespace
}  // namespace tunovex
