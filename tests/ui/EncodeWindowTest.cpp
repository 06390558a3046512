// The Encode Process window and the main window's ENCODE command, driven by clicks and keys on
// the offscreen platform, with the engine's hidden controls shown as in the full two-pane window.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include <filesystem>

#include "core/TagBlock.h"
#include "encode/LoadMp3Encoder.h"
#include "encode/window/CEncodeProcessDlg.h"
#include "encode/window/QtJobEventLoop.h"
#include "tests/support/FakeDiscCapture.h"
#include "tests/support/MemorySettingsStore.h"
#include "tests/support/RunProcess.h"
#include "tests/support/ScriptedPrompt.h"
#include "tests/support/SubcodeFixture.h"
#include "tests/support/TempDir.h"
#include "ui/window/CManagerDlg.h"
#include "ui/window/CSongFileList.h"

namespace tunovex {
namespace {

namespace fs = std::filesystem;
using test::ReadFile;
using test::WriteFile;

// Searches every descendant of `window` of type `Widget` for the first one whose "controlId"
// property equals `id`, and returns nullptr if none matches. A child without the property reads as
// 0. Asking for a type the control does not have, such as QLabel for a button, also yields
// nullptr.
template <typename Widget = QWidget>
Widget* Control(QWidget* window, int id) {
    for (Widget* child : window->findChildren<Widget*>()) {
        if (child->property("controlId").toInt() == id) {
            return child;
        }
    }
    return nullptr;
}

// 3000 filler bytes followed by a 128-byte block that starts with "TAG", holds `title` from offset
// 3 and is zero after it, 3128 bytes in all. `title` must fit in the 125 bytes after the marker.
std::string Mp3With(const std::string& title) {
    std::string bytes(3000, '\x55');
    std::string tag(128, '\0');
    std::memcpy(tag.data(), "TAG", 3);
    std::memcpy(tag.data() + 3, title.data(), title.size());
    return bytes + tag;
}

// One block per sector, each built from four packs. The first pack's data starts with `s & 15`, so
// it counts 0 to 15 and wraps: sector 17 carries 1.
std::string Subcode(int sectors) {
    std::string subcode;
    for (int s = 0; s < sectors; ++s) {
        subcode +=
            test::MakeBlock(test::MakePack(0x09, 1, {static_cast<uint8_t>(s & 15), 0}),
                            test::EmptyPack(), test::MakePack(0x09, 2, {3}), test::EmptyPack());
    }
    return subcode;
}

// Builds the main window over in-memory settings, a scripted prompt and a fake disc capture. Each
// test writes its files into `source` before calling Open, and the job writes into `target`.
class EncodeWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The built key-qdx.bin is copied into the program directory before any window opens.
        fs::copy_file(test::BuiltProgram("key-qdx.bin"), programDir.File("key-qdx.bin"));
        settings.SetString("Settings", "PathTarget", target.path());
        // Two tracks of length 30 each; the disc tests expect tracks 1 and 2 to be captured in
        // that order.
        capture.trackLengths = {{1, 30}, {2, 30}};
    }
    // Initialize must succeed and the window must be exposed before the hidden controls are shown.
    // `process` is owned by the window and is only valid while `window` lives.
    void Open() {
        window = std::make_unique<CManagerDlg>(
            MainWindowServices{settings, prompt, paths, log, factory, target.path(), &capture});
        ASSERT_TRUE(window->Initialize());
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        // The engine's controls, hidden in this configuration, as the full window shows them.
        for (const int id : {1000, 1003, 1005, 1027, 1028, 1049}) {
            Control(window.get(), id)->show();
        }
        process = window->encodeProcess();
    }
    // The source pane lists `source`, as it does while the target pane is the active one.
    void ListSource() {
        // The directory is set first and then listed. A failed ASSERT here only leaves this
        // helper; the calling test goes on.
        window->pane(CManagerDlg::kSourcePane)->pane().SetDirectory(source.path());
        ASSERT_TRUE(window->pane(CManagerDlg::kSourcePane)->ListDirectory());
    }
    // A click on a hidden or disabled widget would be ignored without error, so both states are
    // asserted first and a wrong state fails the test with the id.
    void Click(QWidget* owner, int id) {
        QWidget* button = Control(owner, id);
        ASSERT_NE(button, nullptr) << id;
        ASSERT_TRUE(button->isVisible() && button->isEnabled()) << id;
        QTest::mouseClick(button, Qt::LeftButton);
    }
    SongRowModel& SourceRows() { return window->pane(CManagerDlg::kSourcePane)->pane().rows(); }
    // Finds the row by its File text, checking rowCount on each pass. An unknown name records a
    // failure and returns false.
    bool Checked(const std::string& name) {
        for (size_t row = 0; row < SourceRows().rowCount(); ++row) {
            if (SourceRows().Text(row, PaneColumn::File) == name) {
                return SourceRows().IsChecked(row);
            }
        }
        ADD_FAILURE() << name;
        return false;
    }
    QString Text(int id) { return Control<QLabel>(process, id)->text(); }

    test::TempDir programDir;
    test::TempDir source;
    test::TempDir target;
    test::MemorySettingsStore settings;
    test::ScriptedPrompt prompt;
    ProgramPaths paths{programDir.path() + "/", programDir.path() + "/"};
    AppLog log{programDir.path() + "/"};
    Mp3EncoderFactory factory = &LoadMp3Encoder;
    QtJobEventLoop captureEvents;
    test::FakeDiscCapture capture{prompt, captureEvents, [] { return 0; }};
    std::unique_ptr<CManagerDlg> window;
    CEncodeProcessDlg* process = nullptr;
};

// Escape and close() both leave the window open; only control 2 hides it.
TEST_F(EncodeWindowTest, TheWindowHasItsControlsAndOnlyCloseHidesIt) {
    Open();
    EXPECT_FALSE(process->isVisible());
    EXPECT_EQ(process->windowTitle(), "Encode Process");
    EXPECT_EQ(process->property("dialogId").toInt(), 144);
    for (const int id : {1097, 1079, 1080, 1084, 1081, 1082, 1002, 1089, 1096, 1086, 1091, 2}) {
        EXPECT_NE(Control(process, id), nullptr) << id;
    }
    EXPECT_EQ(Control<QRadioButton>(process, 1079)->text(), "Create ENGLISH.INX");
    EXPECT_TRUE(Control<QRadioButton>(process, 1079)->isChecked());
    EXPECT_EQ(Control<QRadioButton>(process, 1080)->text(), "Not create ENGLISH.INX");
    EXPECT_EQ(Control<QCheckBox>(process, 1096)->text(), "CD+G Disc");
    EXPECT_FALSE(Control(process, 1096)->isEnabled());

    Click(window.get(), 1049);
    ASSERT_TRUE(process->isVisible());
    EXPECT_FALSE(Control(process, 1080)->isVisible());
    EXPECT_FALSE(Control(process, 1002)->isVisible());
    // The window must be active so that Escape goes to its focused widget.
    ASSERT_TRUE(QTest::qWaitForWindowActive(process));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_TRUE(process->isVisible());
    EXPECT_FALSE(process->close());
    EXPECT_TRUE(process->isVisible());

    // Another window taking the activation resets the status line.
    process->ShowStatus("Status : Completed.");
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    // The reset arrives through window activation events, so the text is polled until it matches.
    QTRY_COMPARE(Text(1084), QString("Status : "));

    Click(process, 2);
    EXPECT_FALSE(process->isVisible());
}

// ENCODE unchecks the rows a job does not take. Here a.cdg and b-qdx.mp3 stay checked, and control
// 1097 names the first of them.
TEST_F(EncodeWindowTest, EncodeKeepsTheSongsAJobTakes) {
    for (const char* name : {"a.cdg", "a.mp3", "notes.txt", "take.wav", "b-qdx.mp3"}) {
        WriteFile(source.File(name), "x");
    }
    Open();
    ListSource();
    Click(window.get(), 1027);  // CheckAll
    Click(window.get(), 1049);
    EXPECT_TRUE(Checked("a.cdg"));
    EXPECT_TRUE(Checked("b-qdx.mp3"));
    EXPECT_FALSE(Checked("a.mp3"));
    EXPECT_FALSE(Checked("notes.txt"));
    EXPECT_EQ(Text(1097), "a.cdg");
    EXPECT_EQ(Text(1084), "Status : ");
    EXPECT_TRUE(Control(process, 1086)->isEnabled());
    EXPECT_TRUE(Control(process, 2)->isEnabled());
    EXPECT_FALSE(Control(process, 1091)->isEnabled());

    // Only a ".wav" checked: nothing to start.
    Click(window.get(), 1027);
    Click(window.get(), 1027);
    for (size_t row = 0; row < SourceRows().rowCount(); ++row) {
        SourceRows().SetChecked(row, SourceRows().Text(row, PaneColumn::File) == "take.wav");
    }
    Click(window.get(), 1049);
    EXPECT_FALSE(Checked("take.wav"));
    EXPECT_EQ(Text(1097), "No song checked");
    EXPECT_FALSE(Control(process, 1086)->isEnabled());

    // Start with nothing checked only says so.
    process->EnableStart(true);
    Click(process, 1086);
    EXPECT_EQ(Text(1097), "No File Selected.");
    EXPECT_EQ(Text(1084), "Status : ");
}

// Every source kind in one job. b.bin has no tag, so its title is typed into the Title cell.
TEST_F(EncodeWindowTest, StartRunsAJobOfEveryFileKind) {
    WriteFile(source.File("a.cdg"), Subcode(20));
    WriteFile(source.File("a.mp3"), Mp3With("Song A"));
    std::string bin;
    for (int s = 0; s < 20; ++s) {
        bin += test::MakeSector(static_cast<uint32_t>(s), Subcode(1));
    }
    WriteFile(source.File("b.bin"), bin);
    WriteFile(source.File("c-qdx.mp3"), Mp3With("Song C"));
    Open();
    ListSource();
    for (size_t row = 0; row < SourceRows().rowCount(); ++row) {
        if (SourceRows().Text(row, PaneColumn::File) == "b.bin") {
            SourceRows().SetText(row, PaneColumn::Title, "Song B");
        }
    }
    Click(window.get(), 1027);
    Click(window.get(), 1049);
    // The file job finishes before the click returns, so JobRunning is asserted at once with no
    // polling.
    Click(process, 1086);
    ASSERT_FALSE(process->JobRunning());
    // On failure, the count of prompt texts and the first text are streamed to help diagnosis.
    EXPECT_EQ(Text(1084), "Status : Completed.") << prompt.texts().size();
    EXPECT_TRUE(prompt.requests.empty()) << prompt.texts().front();
    // One CRLF line per song, numbered from 00001 in list order: a.cdg/a.mp3, then b.bin, then
    // c-qdx.mp3.
    EXPECT_EQ(ReadFile(target.File("Juke.txt")),
              "00001#Song A#\r\n00002#Song B#\r\n00003#Song C#\r\n");
    EXPECT_EQ(ReadTag(target.File("00002-qdx.mp3")).title, "Song B");
    EXPECT_TRUE(Control<QCheckBox>(process, 1096)->isChecked()) << "a raw capture is CD+G";
    EXPECT_FALSE(Checked("a.cdg"));
    EXPECT_FALSE(Control<QCheckBox>(window.get(), 1027)->isChecked());
    EXPECT_EQ(Control<QProgressBar>(process, 1082)->value(), 0);
    EXPECT_TRUE(Control(process, 1086)->isEnabled());
    // The target pane shows the new songs.
    EXPECT_GE(window->pane(CManagerDlg::kTargetPane)->model()->rowCount(), 6);
}

TEST_F(EncodeWindowTest, ADiscJobGoesOnByTheEncodersEventsAndStops) {
    WriteFile(source.File("track01.cda"), "");
    WriteFile(source.File("track02.cda"), "");
    Open();
    ListSource();
    for (size_t row = 0; row < SourceRows().rowCount(); ++row) {
        // Index numbers and titles as the user types them into the Format and Title cells.
        const std::string& name = SourceRows().Text(row, PaneColumn::File);
        if (name.ends_with(".cda")) {
            // Index 6 of "track01.cda" is '1', so the Format cell gets "1" and the title "Track
            // 1"; track02 gives "2".
            SourceRows().SetText(row, PaneColumn::Format, name.substr(6, 1));
            SourceRows().SetText(row, PaneColumn::Title, "Track " + name.substr(6, 1));
        }
    }
    Click(window.get(), 1027);
    Click(window.get(), 1049);

    // Without a CD+G disc the tracks are captured to MP3 files alone.
    Click(process, 1086);
    // A disc job goes on through the event loop after Start returns, so the test polls for up to
    // 30 seconds.
    QTRY_VERIFY_WITH_TIMEOUT(!process->JobRunning(), 30000);
    EXPECT_EQ(prompt.texts(),
              (std::vector<std::string>{"Do you want only MP3 capture (not include qdx) ?",
                                        "Capture Completed."}));
    EXPECT_EQ(ReadTag(target.File("track02.mp3")).title, "Track 2");
    EXPECT_EQ(Text(1084), "Status : Completed.");
    EXPECT_EQ(capture.captured, (std::vector<int>{1, 2}));

    // A CD+G disc, stopped while its first track is read.
    prompt = test::ScriptedPrompt();
    process->job()->SetCdgMode(true);
    EXPECT_TRUE(Control<QCheckBox>(process, 1096)->isChecked());
    Click(window.get(), 1027);
    Click(window.get(), 1049);
    // A zero-delay timer queues the Stop click. It only runs once the event loop turns inside the
    // job that Click(process, 1086) starts, so Stop lands while the job is running.
    QTimer::singleShot(0, process, [this] { Click(process, 1091); });
    Click(process, 1086);
    QTRY_VERIFY_WITH_TIMEOUT(!process->JobRunning(), 30000);
    EXPECT_EQ(prompt.texts(), std::vector<std::string>{"Do you really want to cancel ?"});
    EXPECT_EQ(Text(1084), "Status : Cancel by User.");
    EXPECT_FALSE(fs::exists(target.File("00001-qdx.mp3")));
    // Cancelling leaves no partial output in the temporary directory.
    EXPECT_TRUE(fs::is_empty(paths.tempDirectory()));
    EXPECT_TRUE(Control(process, 1086)->isEnabled());
    EXPECT_FALSE(Control(process, 1091)->isEnabled());
}

TEST_F(EncodeWindowTest, TheMainWindowStaysOpenWhileAJobRuns) {
    WriteFile(source.File("track01.cda"), "");
    Open();
    ListSource();
    for (size_t row = 0; row < SourceRows().rowCount(); ++row) {
        if (SourceRows().Text(row, PaneColumn::File) == "track01.cda") {
            SourceRows().SetText(row, PaneColumn::Format, "1");
        }
    }
    Click(window.get(), 1027);
    Click(window.get(), 1049);
    // The main window's close box while the job asks its first question.
    bool closed = true;
    // The close is tried from inside the prompt's first question, while the job is certainly
    // running.
    prompt.onAsk = [&](const PromptRequest& request) {
        if (request.text.starts_with("Do you want only MP3")) {
            closed = window->close();
        }
    };
    Click(process, 1086);
    EXPECT_FALSE(closed);
    // Entry 1 is the refusal; entry 0 is the question that triggered the close.
    EXPECT_EQ(prompt.texts().at(1),
              "An encode job is running.\n\nStop it before you close Tunovex.");
    QTRY_VERIFY_WITH_TIMEOUT(!process->JobRunning(), 30000);
    // The hook is cleared so that the final close does not run it again.
    prompt.onAsk = nullptr;
    EXPECT_TRUE(window->close());
}

}  // namespace
}  // namespace tunovex
