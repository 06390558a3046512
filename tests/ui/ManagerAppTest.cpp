/*
 * Drives CManagerApp from start to exit with injected services: an in-memory settings store, a
 * scripted prompt that records each request, a temporary program folder and an encoder factory.
 * The first test lets Run start the event loop, inspects and closes the main window from a
 * zero-delay timer, then checks the settings, log and folders left behind. The second passes a
 * factory that fails and checks that the warning comes before any window and that Run returns 1
 * with almost nothing written.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QTimer>

#include <filesystem>

#include "encode/BlockingEventQueue.h"
#include "encode/LoadMp3Encoder.h"
#include "tests/support/MemorySettingsStore.h"
#include "tests/support/ScriptedPrompt.h"
#include "tests/support/TempDir.h"
#include "ui/window/CManagerApp.h"
#include "ui/window/CManagerDlg.h"

namespace tunovex {
namespace {

// Encoder factory that always fails: it reports NotFound through status and returns no encoder.
std::unique_ptr<Mp3Encoder> MissingEncoder(EventPoster&, Status& status) {
    status = Status::Failure(StatusCode::NotFound, "no encoder here");
    return nullptr;
}

class ManagerAppTest : public ::testing::Test {
protected:
    // Both program paths point at the temporary folder, so the log and the created subfolders land
    // there; the fixed home path is what the first test later finds stored as PathSource.
    AppServices Services(Mp3EncoderFactory factory) {
        return {settings, prompt, ProgramPaths(programDir.path(), programDir.path()),
                std::move(factory), "/home/someone"};
    }
    std::string LogText() const { return test::ReadFile(programDir.File("ZokaLog.txt")); }

    test::TempDir programDir;
    test::MemorySettingsStore settings;
    test::ScriptedPrompt prompt;
};

TEST_F(ManagerAppTest, StartsAndClosesLeavingSettingsAndLog) {
    settings.SetInt("Settings", "sync", 12);
    settings.SetString("Settings", "PathTarget", programDir.path());
    CManagerApp app(Services(&LoadMp3Encoder));
    bool sawWindow = false;
    // A zero-delay timer fires only once Run has entered the event loop, so the window already
    // exists; closing it at the end is what lets Run return.
    QTimer::singleShot(0, [&] {
        CManagerDlg* window = app.mainWindow();
        ASSERT_NE(window, nullptr);
        sawWindow = window->isVisible();
        EXPECT_EQ(window->windowTitle(), "Tunovex");
        EXPECT_EQ(window->size(), QSize(850, 600));
        EXPECT_NE(LogText().find(" - Tunovex Start\r\n"), std::string::npos);
        // Esc is ignored until the window closes.
        QTest::keyClick(window, Qt::Key_Escape);
        EXPECT_TRUE(window->isVisible());
        window->close();
    });
    EXPECT_EQ(app.Run(), 0);
    EXPECT_TRUE(sawWindow);
    EXPECT_TRUE(prompt.requests.empty());

    EXPECT_EQ(settings.GetString("settings", "VERSION", ""), "1.0");
    EXPECT_EQ(settings.GetString("Settings", "PathTarget", ""), programDir.path());
    EXPECT_EQ(settings.GetString("Settings", "PathSource", ""), "/home/someone");
    // The value written as "sync" is read back as "Sync", so keys are expected to match without
    // regard to case.
    EXPECT_EQ(settings.GetInt("Settings", "Sync", 0), 12);
    const std::string log = LogText();
    // The start line must be the log's first, preceded by exactly 19 characters.
    EXPECT_EQ(log.find(" - Tunovex Start\r\n"), 19u);
    EXPECT_TRUE(log.ends_with(" - Tunovex End\r\n\r\n"));
    EXPECT_TRUE(std::filesystem::is_directory(programDir.File("FileDown")));
    EXPECT_TRUE(std::filesystem::is_directory(programDir.File("temp")));
}

TEST_F(ManagerAppTest, MissingEncoderWarnsAndExitsWithOneBeforeAnythingElse) {
    bool windowShownBeforeMessage = false;
    // Runs when the prompt is asked, recording whether any top-level widget was visible at that
    // moment.
    prompt.onAsk = [&](const PromptRequest&) {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            windowShownBeforeMessage |= widget->isVisible();
        }
    };
    CManagerApp app(Services(&MissingEncoder));
    EXPECT_EQ(app.Run(), 1);
    EXPECT_FALSE(windowShownBeforeMessage);
    ASSERT_EQ(prompt.requests.size(), 1u);
    EXPECT_EQ(prompt.requests[0].text, "Mp3Enc.ocx not found in '\\WINDOWS\\SYSTEM' Directory !");
    EXPECT_EQ(prompt.requests[0].caption, "Tunovex");
    EXPECT_EQ(prompt.requests[0].icon, PromptIcon::Warning);
    EXPECT_EQ(prompt.requests[0].buttons, PromptButtons::Ok);
    // Only the version stamp was written: no folder settings, no log line, no sync value.
    EXPECT_EQ(settings.GetString("Settings", "version", ""), "1.0");
    EXPECT_EQ(settings.size(), 1u);
    EXPECT_FALSE(std::filesystem::exists(programDir.File("ZokaLog.txt")));
}

}  // namespace
}  // namespace tunovex
