// The engine view's road, as a new user walks it: the demo disc in a simulated drive, its
// tracks in the source pane with their CD-Text, CheckAll, ENCODE and Start, and the songs in the
// library.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QTest>

#include <filesystem>
#include <sstream>

#include "core/TagBlock.h"
#include "disc/ScsiManagerLoader.h"
#include "disc/capture/DiscCaptureSession.h"
#include "encode/LoadMp3Encoder.h"
#include "tests/play/DemoFolder.h"
#include "tests/support/MemorySettingsStore.h"
#include "tests/support/RunProcess.h"
#include "tests/support/ScriptedPrompt.h"
#include "tests/support/TempDir.h"
#include "tests/ui/WindowTestSupport.h"
#include "tools/disc-image/DiscImageBuilder.h"
#include "ui/window/CManagerDlg.h"
#include "ui/window/CSongFileList.h"

namespace tunovex {
namespace {

namespace fs = std::filesystem;
using test::Control;

// Two demo songs are burnt and run through the window.
constexpr size_t kSongs = 2;

TEST(EngineRoadTest, TheDemoDiscBecomesLibrarySongs) {
    test::TempDir discs;
    test::TempDir songs;
    test::TempDir library;
    test::TempDir programDir;
    std::vector<TagInfo> tags;
    for (size_t k = 0; k < kSongs; ++k) {
        const std::string base = test::DemoFolder() + "/" + test::DemoSongBases()[k];
        fs::copy_file(base + ".cdg", songs.File(test::DemoSongBases()[k] + ".cdg"));
        fs::copy_file(base + ".mp3", songs.File(test::DemoSongBases()[k] + ".mp3"));
        // Each mp3's tag goes into the disc's CD-Text, and the source pane must show it.
        tags.push_back(ReadTag(base + ".mp3"));
    }
    std::ostringstream progress;
    discimage::DiscImageOptions options;
    options.library = songs.path();
    options.outputDir = discs.path();
    ASSERT_TRUE(discimage::BuildDiscImage(options, progress).ok());
    // The window's program folder needs key-qdx.bin from the build output. The same folder serves
    // as both program paths and holds the log.
    fs::copy_file(test::BuiltProgram("key-qdx.bin"), programDir.File("key-qdx.bin"));
    // The image is named after the songs' folder.
    const std::string image = discs.File(fs::path(songs.path()).filename().string() + ".disc");
    ASSERT_TRUE(fs::exists(image));

    test::MemorySettingsStore settings;
    // PathSource points the source pane at the disc image, and PathTarget points the target pane
    // at the empty library.
    settings.SetString("Settings", "PathSource", image);
    settings.SetString("Settings", "PathTarget", library.path());
    test::ScriptedPrompt prompt;
    ProgramPaths paths{programDir.path(), programDir.path()};
    AppLog log{programDir.path() + "/"};
    Mp3EncoderFactory factory = &LoadMp3Encoder;
    SystemClock clock;
    std::ostringstream errors;
    EnvironmentScsiManagerLoader loader{clock, errors};
    const DiscManagerServices disc{loader, clock, DiscLibraryPaths{programDir.path(), {}}, errors};
    // TUNOVEX_SCSI stays set to "sim:" plus the images' folder until the test returns, so it is in
    // force while the window is built and the job runs.
    const test::ScopedEnv scsi("TUNOVEX_SCSI", QByteArray::fromStdString("sim:" + discs.path()));
    // The disc services are passed by address and declared before the window, so they outlive it.
    CManagerDlg window(
        {settings, prompt, paths, log, factory, library.path(), nullptr, true, &disc});
    ASSERT_TRUE(window.Initialize());
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    QAbstractItemModel* source = window.pane(CManagerDlg::kSourcePane)->model();
    // One row per track: column 0 is the .cda name, column 1 the CD-Text title and column 2 the
    // singer.
    ASSERT_EQ(source->rowCount(), static_cast<int>(kSongs));
    for (size_t k = 0; k < kSongs; ++k) {
        const int row = static_cast<int>(k);
        EXPECT_EQ(source->index(row, 0).data().toString(),
                  QString::asprintf("track%02d.cda", row + 1));
        EXPECT_EQ(source->index(row, 1).data().toString().toStdString(), tags[k].title);
        EXPECT_EQ(source->index(row, 2).data().toString().toStdString(), tags[k].singer);
    }

    QTest::mouseClick(Control(&window, 1027), Qt::LeftButton);  // CheckAll
    QTest::mouseClick(Control(&window, 1049), Qt::LeftButton);  // ENCODE
    CEncodeProcessDlg* process = window.encodeProcess();
    ASSERT_TRUE(process->isVisible());
    // The encode window opens on the first checked track, whose name label 1097 shows.
    EXPECT_EQ(Control<QLabel>(process, 1097)->text(), "track01.cda");
    EXPECT_TRUE(Control<QCheckBox>(process, 1096)->isChecked());  // a CD+G disc
    QTest::mouseClick(Control(process, 1086), Qt::LeftButton);    // Start
    // Waits up to 120 seconds for capture and encoding, with the event loop running meanwhile.
    QTRY_VERIFY_WITH_TIMEOUT(!process->JobRunning(), 120000);

    EXPECT_EQ(Control<QLabel>(process, 1084)->text(), "Status : Completed.");
    ASSERT_FALSE(prompt.requests.empty());
    // The last prompt must report the finished capture. An empty list would mean the job never
    // reported its end.
    EXPECT_EQ(prompt.requests.back().text, "Capture Completed.");
    for (size_t k = 0; k < kSongs; ++k) {
        const std::string song = library.File(test::DemoSongFile(k));
        SCOPED_TRACE(song);
        ASSERT_TRUE(fs::exists(song));
        const std::string bytes = test::ReadFile(song);
        const std::string graphics =
            test::ReadFile(test::DemoFolder() + "/" + test::DemoSongBases()[k] + ".qdx");
        // Each library song must contain the demo's .qdx bytes and keep the disc's title and
        // singer.
        EXPECT_NE(bytes.find(graphics), std::string::npos) << "the graphics the demo's .qdx holds";
        EXPECT_EQ(ReadTag(song).title, tags[k].title);
        EXPECT_EQ(ReadTag(song).singer, tags[k].singer);
    }
    // The job also writes English.inx and Juke.txt, and Juke.txt lists the second song's title.
    EXPECT_TRUE(fs::exists(library.File("English.inx")));
    EXPECT_NE(test::ReadFile(library.File("Juke.txt")).find(tags[1].title), std::string::npos);
    // The target pane lists the new songs; the tracks are unchecked.
    QAbstractItemModel* target = window.pane(CManagerDlg::kTargetPane)->model();
    QStringList names;
    for (int row = 0; row < target->rowCount(); ++row) {
        names << target->index(row, 0).data().toString();
    }
    EXPECT_TRUE(names.contains(QString::fromStdString(test::DemoSongFile(1))))
        << names.join(" ").toStdString();
    // Once the job is done, the first track's check is cleared.
    EXPECT_EQ(source->index(0, 0).data(Qt::CheckStateRole).toInt(), Qt::Unchecked);
    // Nothing may reach the disc loader's and services' error stream during the whole run.
    EXPECT_EQ(errors.str(), "");
    window.close();
}

}  // namespace
}  // namespace tunovex
