// The player on the offscreen platform without an audio device: the wall clock drives the
// picture, as it does on a machine without sound.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QTest>
#include <filesystem>
#include <set>

#include "core/CodePage.h"
#include "play/CdgRenderer.h"
#include "play/SongGraphics.h"
#include "play/window/CPlayerWindow.h"
#include "play/window/CdgView.h"
#include "tests/play/DemoFolder.h"
#include "tests/support/ScriptedPrompt.h"
#include "tests/support/TempDir.h"
#include "tools/demo/DemoSongs.h"

namespace tunovex {
namespace {

namespace fs = std::filesystem;
using play::CPlayerWindow;

// The picture the song shows at `sector`, rendered apart from the window from the song's .cdg.
QImage Expected(const std::string& cdg, uint32_t sector) {
    // The .cdg is read and rendered on its own, apart from the player.
    play::SongGraphics graphics;
    EXPECT_TRUE(play::ReadSongGraphics(cdg, graphics).ok());
    play::CdgRenderer renderer(graphics.instructions);
    const play::CdgPicture& picture = renderer.RenderAt(sector);
    // The picture is 300x216 at four bytes a pixel, hence 1200 bytes a row. copy() detaches the
    // image from the renderer's memory before the renderer goes away.
    return QImage(reinterpret_cast<const uchar*>(picture.pixels()), 300, 216, 1200,
                  QImage::Format_RGB32)
        .copy();
}

// Both images are converted to one format first, so only pixels decide equality.
bool SameImage(const QImage& a, const QImage& b) {
    return a.convertToFormat(QImage::Format_RGB32) == b.convertToFormat(QImage::Format_RGB32);
}

class PlayerWindowTest : public ::testing::Test {
protected:
    // Open returns null for a file it refuses. Opened windows are held in QPointer, so one the
    // player has already deleted becomes null in TearDown.
    CPlayerWindow* OpenSong(const std::string& path) {
        CPlayerWindow* window = CPlayerWindow::Open(path, services);
        if (window != nullptr) {
            windows.emplace_back(window);
            window->activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(window));
        }
        return window;
    }
    void TearDown() override {
        for (const QPointer<CPlayerWindow>& window : windows) {
            delete window.data();
        }
    }
    template <typename T>
    static T* Control(CPlayerWindow* window, const char* name) {
        // Controls are found by object name.
        return window->findChild<T*>(QString::fromLatin1(name));
    }

    CodePage codePage;
    test::ScriptedPrompt prompt;
    // The factory returns a default QAudioDevice, so the player has no device and keeps time by
    // the wall clock.
    play::PlayerServices services{codePage, prompt, [] { return QAudioDevice(); }};
    std::vector<QPointer<CPlayerWindow>> windows;
    const std::string songs = test::DemoFolder() + "/";
};

TEST_F(PlayerWindowTest, PlaysADemoSongOnTheWallClockWithItsGraphicsInStep) {
    const demo::DemoSong& song = demo::DemoSongs()[2];
    QElapsedTimer sinceOpen;
    sinceOpen.start();
    // DemoSongFile(2) is "00003-qdx.mp3", the song at index 2.
    CPlayerWindow* window = OpenSong(songs + test::DemoSongFile(2));
    ASSERT_NE(window, nullptr);
    // The time spent opening is kept so the lower bound below can leave it out.
    const qint64 openTook = sinceOpen.elapsed();
    EXPECT_EQ(window->windowTitle().toStdString(), std::string(song.title) + " - " + song.singer);
    EXPECT_EQ(window->statusText().toStdString(),
              "Playing. No sound (no audio device): the picture keeps time by the wall clock.");
    EXPECT_FALSE(Control<QSlider>(window, "volume")->isEnabled());

    QTest::qWait(1500);
    const qint64 elapsed = sinceOpen.elapsed();
    const uint32_t sector = window->shownSector();
    // At 75 sectors a second with openTook = 200 and elapsed = 1700, the bounds are 1500*75/1000 -
    // 3 = 109 and 1700*75/1000 + 3 = 130.
    EXPECT_GE(sector, static_cast<uint32_t>((elapsed - openTook) * 75 / 1000) - 3);
    EXPECT_LE(sector, static_cast<uint32_t>(elapsed * 75 / 1000) + 3);
    const std::string cdg = songs + song.fileBase + ".cdg";
    EXPECT_TRUE(SameImage(window->shownImage(), Expected(cdg, sector))) << sector;

    // Drawn 4:3 and sharp: every painted pixel is one of the picture's own colours.
    play::CdgView* view = window->view();
    const QImage painted = view->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QRect area = view->PictureRect();
    // 4:3 within a margin of 4: a 400x300 area gives 1200 - 1200 = 0.
    EXPECT_LE(std::abs(area.width() * 3 - area.height() * 4), 4);
    // The picture fills the view's full width or full height.
    EXPECT_TRUE(area.width() == view->width() || area.height() == view->height());
    std::set<QRgb> colours;
    const QImage shown = window->shownImage().convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < shown.height(); ++y) {
        for (int x = 0; x < shown.width(); ++x) {
            colours.insert(shown.pixel(x, y));
        }
    }
    EXPECT_GE(colours.size(), 2u);
    // Every third pixel is sampled; a smoothed or blended colour would not be in the set.
    for (int y = area.top(); y <= area.bottom(); y += 3) {
        for (int x = area.left(); x <= area.right(); x += 3) {
            ASSERT_TRUE(colours.count(painted.pixel(x, y))) << x << "," << y;
        }
    }

    // To the end with the keyboard on the seek bar: the song finishes on its last picture.
    QSlider* seek = Control<QSlider>(window, "seek");
    seek->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), seek);
    QTest::keyClick(seek, Qt::Key_End);
    QTest::qWait(100);
    EXPECT_EQ(window->statusText().left(8), "Finished");
    EXPECT_FALSE(window->playing());
    const uint32_t last = window->shownSector();
    // The slider's maximum is read as milliseconds, so 180000 would give sector 13500.
    EXPECT_EQ(last, static_cast<uint32_t>(seek->maximum()) * 75 / 1000);
    EXPECT_TRUE(SameImage(window->shownImage(), Expected(cdg, last)));
}

TEST_F(PlayerWindowTest, SpacePausesAndResumesStopAndTheSeekBarMove) {
    CPlayerWindow* window = OpenSong(songs + test::DemoSongBases()[0] + ".cdg");
    ASSERT_NE(window, nullptr);
    QTest::qWait(300);
    // Focus is on the picture once the player opens, so Space reaches it.
    ASSERT_EQ(QApplication::focusWidget(), window->view());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    EXPECT_EQ(window->statusText().left(6), "Paused");
    EXPECT_EQ(Control<QPushButton>(window, "play")->text(), "Play");
    const uint32_t paused = window->shownSector();
    QTest::qWait(300);
    // While paused, the shown sector stays fixed.
    EXPECT_EQ(window->shownSector(), paused);

    // A click on the bar's groove right of the handle moves on by ten seconds.
    QSlider* seek = Control<QSlider>(window, "seek");
    QTest::mouseClick(seek, Qt::LeftButton, {}, QPoint(seek->width() - 5, seek->height() / 2));
    QTest::qWait(50);
    // Ten seconds is 750 sectors, allowed to differ by 1.
    EXPECT_NEAR(window->shownSector(), paused + 750, 1);
    const std::string cdg = songs + test::DemoSongBases()[0] + ".cdg";
    EXPECT_TRUE(SameImage(window->shownImage(), Expected(cdg, window->shownSector())));

    window->view()->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Left);  // five seconds back
    // Five seconds back from +750 leaves +375.
    EXPECT_NEAR(window->shownSector(), paused + 375, 1);

    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    EXPECT_EQ(window->statusText().left(7), "Playing");
    QTest::qWait(300);
    // 300 ms of play is about 22 sectors, so more than 10 shows that time runs again.
    EXPECT_GT(window->shownSector(), paused + 375 + 10);

    QTest::mouseClick(Control<QPushButton>(window, "stop"), Qt::LeftButton);
    EXPECT_EQ(window->statusText().left(7), "Stopped");
    // Stop returns to sector 0 and stays there.
    EXPECT_EQ(window->shownSector(), 0u);
    QTest::qWait(200);
    EXPECT_EQ(window->shownSector(), 0u);
}

TEST_F(PlayerWindowTest, F11ShowsThePictureAloneOnTheWholeScreen) {
    // A .qdx opens as well; F11 hides the controls while play goes on.
    CPlayerWindow* window = OpenSong(songs + test::DemoSongBases()[1] + ".qdx");
    ASSERT_NE(window, nullptr);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F11);
    EXPECT_TRUE(window->isFullScreen());
    EXPECT_FALSE(Control<QPushButton>(window, "play")->isVisible());
    EXPECT_FALSE(Control<QLabel>(window, "status")->isVisible());
    EXPECT_TRUE(window->playing());
    // Escape leaves full screen and brings the controls back without closing the window.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_FALSE(window->isFullScreen());
    EXPECT_TRUE(Control<QPushButton>(window, "play")->isVisible());
    EXPECT_TRUE(window->isVisible());
}

TEST_F(PlayerWindowTest, SongsWithoutSoundOrGraphicsSayWhy) {
    test::TempDir dir;
    const std::string base = test::DemoSongBases()[0];
    // alone.cdg has no alone.mp3 beside it, so it plays without sound.
    fs::copy_file(songs + base + ".cdg", dir.File("alone.cdg"));
    // An mp3 named like a song file that carries no graphics.
    fs::copy_file(songs + base + ".mp3", dir.File("plain-qdx.mp3"));
    test::WriteFile(dir.File("bad.qdx"), "not graphics");
    test::WriteFile(dir.File("notes.txt"), "words");

    CPlayerWindow* alone = OpenSong(dir.File("alone.cdg"));
    ASSERT_NE(alone, nullptr);
    EXPECT_EQ(alone->windowTitle(), "alone.cdg");
    EXPECT_EQ(alone->statusText().toStdString(),
              "Playing. No sound (its audio alone.mp3 is missing): the picture keeps time by the "
              "wall clock.");

    CPlayerWindow* plain = OpenSong(dir.File("plain-qdx.mp3"));
    ASSERT_NE(plain, nullptr);
    EXPECT_NE(plain->statusText().indexOf("plain-qdx.mp3 holds no graphics"), -1)
        << plain->statusText().toStdString();

    // Only the two refused files may prompt, one each, in the order they were opened.
    EXPECT_TRUE(prompt.requests.empty());
    EXPECT_EQ(OpenSong(dir.File("bad.qdx")), nullptr);
    EXPECT_EQ(OpenSong(dir.File("notes.txt")), nullptr);
    ASSERT_EQ(prompt.requests.size(), 2u);
    EXPECT_NE(prompt.requests[0].text.find("bad.qdx is not a graphics file"), std::string::npos);
    EXPECT_NE(prompt.requests[1].text.find("notes.txt is not a song the player plays"),
              std::string::npos);
    EXPECT_EQ(prompt.requests[1].caption, "Tunovex");
}

}  // namespace
}  // namespace tunovex
