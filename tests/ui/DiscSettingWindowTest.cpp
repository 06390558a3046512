// The Disc Setting window and the source pane's disc tracks, in the engine view, over simulated
// drives that TUNOVEX_SCSI names, as the program finds them.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>
#include <QTimer>

#include <unistd.h>

#include <filesystem>
#include <sstream>

#include "disc/CdTextPacks.h"
#include "disc/ScsiManagerLoader.h"
#include "disc/capture/DiscCaptureSession.h"
#include "disc/window/CDiscSettingDlg.h"
#include "encode/LoadMp3Encoder.h"
#include "tests/disc/DiscFixture.h"
#include "tests/support/MemorySettingsStore.h"
#include "tests/support/ScriptedPrompt.h"
#include "tests/support/TempDir.h"
#include "tests/ui/WindowTestSupport.h"
#include "ui/window/CManagerDlg.h"
#include "ui/window/CSongFileList.h"

namespace tunovex {
namespace {

namespace fs = std::filesystem;
using test::Control;

// Two simulated drives share one folder. Image a has CD-Text for two tracks. Image b has one audio
// track on a drive that reads no subcode, and a link named cdrom points at it. Settings start with
// image a as the source, the library as the target and the engine view on, so Open lists drive a's
// tracks.
class DiscSettingWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        CdTextContent content;
        content.titles = {"DEMO DISC", "FIRST SONG", "SECOND SONG"};
        content.performers = {"THE BAND", "THE BAND", "GUEST"};
        std::vector<uint8_t> packs;
        ASSERT_TRUE(BuildCdTextPacks(content, packs).ok());
        DiscImageDescription first = test::PlainAudioDisc();
        first.address = ScsiAddress{0, 0, 0};
        first.product = "FIRST DRIVE";
        test::WriteImage(discs.path(), "a", first, packs);
        DiscImageDescription second;
        second.address = ScsiAddress{0, 1, 0};
        second.product = "SECOND DRIVE";
        second.sessions = {{1, 13500}};
        second.faults.noSubcode = true;  // a drive that reads no graphics
        second.tracks = {{1, 1, 0x0, 0, TrackMode::Audio, ""}};
        test::WriteImage(discs.path(), "b", second);
        // The link lets a test reach drive b through a path that is not the image's own.
        ASSERT_EQ(::symlink(Image(1).c_str(), discs.File("cdrom").c_str()), 0);
        test::WriteFile(source.File("song.cdg"), "cdg");
        settings.SetString("Settings", "PathSource", Image(0));
        settings.SetString("Settings", "PathTarget", library.path());
        settings.SetInt("Settings", "EngineView", 1);
    }
    std::string Image(int index) const { return discs.File(index == 0 ? "a.disc" : "b.disc"); }

    // The main window, its drives found through TUNOVEX_SCSI as the program finds them.
    void Open(const std::string& driveFolder = {}) {
        // scsi holds TUNOVEX_SCSI at "sim:" plus the folder while the window is built and
        // initialised; an empty argument means the fixture's disc folder.
        const test::ScopedEnv scsi(
            "TUNOVEX_SCSI",
            QByteArray::fromStdString("sim:" + (driveFolder.empty() ? discs.path() : driveFolder)));
        window = std::make_unique<CManagerDlg>(MainWindowServices{
            settings, prompt, paths, log, factory, library.path(), nullptr, false, &disc});
        ASSERT_TRUE(window->Initialize());
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        dialog = window->discSetting();
        process = window->encodeProcess();
    }
    QStringList Column(int column) {
        QStringList texts;
        QAbstractItemModel* model = window->pane(CManagerDlg::kSourcePane)->model();
        for (int row = 0; row < model->rowCount(); ++row) {
            texts << model->index(row, column).data().toString();
        }
        return texts;
    }
    // The window must be active first so the keys reach the focused edit. Ctrl+A then typing
    // replaces the whole text, and Return commits it.
    void TypeSource(const std::string& folder) {
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        QComboBox* box = window->folderBox(CManagerDlg::kSourcePane);
        QTest::mouseClick(box->lineEdit(), Qt::LeftButton);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(QApplication::focusWidget(), QString::fromStdString(folder));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    }
    void ShowSettings() {
        // 1009 is the main window's Settings button; the dialog must be both shown and active so
        // that later key clicks land in it.
        QTest::mouseClick(Control(window.get(), 1009), Qt::LeftButton);
        ASSERT_TRUE(dialog->isVisible());
        ASSERT_TRUE(QTest::qWaitForWindowActive(dialog));
    }
    template <typename Widget = QWidget>
    Widget* DialogControl(int id) {
        return Control<Widget>(dialog, id);
    }
    // Chooses a list entry as a user does: the list takes the focus, the keys move to the entry.
    void Choose(QComboBox* box, int position) {
        // Home first makes the number of Down presses an absolute position, so Choose(box, 2)
        // lands on entry 2 whatever was selected before.
        box->setFocus();
        QTest::keyClick(box, Qt::Key_Home);
        for (int k = 0; k < position; ++k) {
            QTest::keyClick(box, Qt::Key_Down);
        }
    }

    test::TempDir discs;
    test::TempDir source;
    test::TempDir library;
    test::TempDir programDir;
    test::MemorySettingsStore settings;
    test::ScriptedPrompt prompt;
    ProgramPaths paths{programDir.path(), programDir.path()};
    AppLog log{programDir.path() + "/"};
    Mp3EncoderFactory factory = &LoadMp3Encoder;
    SystemClock clock;
    std::ostringstream errors;
    // clock and errors are declared before loader, and loader before disc, so each is built before
    // the member that uses it.
    EnvironmentScsiManagerLoader loader{clock, errors};
    DiscManagerServices disc{loader, clock, DiscLibraryPaths{programDir.path(), {}}, errors};
    std::unique_ptr<CManagerDlg> window;
    CDiscSettingDlg* dialog = nullptr;
    CEncodeProcessDlg* process = nullptr;
};

TEST_F(DiscSettingWindowTest, TheSourcePaneListsTheDiscOfItsDriveWithCdText) {
    Open();
    // Column 0 holds the track file names, 1 and 2 the CD-Text titles and performers, 4 the
    // lengths and 6 the format.
    EXPECT_EQ(Column(0), QStringList({"track01.cda", "track02.cda"}));
    EXPECT_EQ(Column(1), QStringList({"FIRST SONG", "SECOND SONG"}));
    EXPECT_EQ(Column(2), QStringList({"THE BAND", "GUEST"}));
    EXPECT_EQ(Column(4), QStringList({"00:00:10", "00:00:12"}));
    EXPECT_EQ(Column(6), QStringList({"CDDA", "CDDA"}));
    QComboBox* box = window->folderBox(CManagerDlg::kSourcePane);
    EXPECT_EQ(box->currentText(), QString::fromStdString(Image(0)));
    // A long image path is elided in the label and whole in its tooltip.
    QLabel* freeSpace = Control<QLabel>(window.get(), 1069);
    const QString free = QString::fromStdString(" (" + Image(0) + ")  0.00 Gb Free");
    // The label may elide a long path, so either its text or its tooltip must hold the full
    // string, and the free-space suffix must stay visible.
    EXPECT_TRUE(freeSpace->text() == free || freeSpace->toolTip() == free)
        << freeSpace->text().toStdString();
    EXPECT_TRUE(freeSpace->text().endsWith(")  0.00 Gb Free"));
    // The drives are offered after the recent folders, named in their tooltips.
    ASSERT_EQ(box->count(), 2);
    EXPECT_EQ(box->itemText(1), QString::fromStdString(Image(1)));
    EXPECT_EQ(box->itemData(1, Qt::ToolTipRole).toString(), "TUNOVEX SECOND DRIVE 1.00");
    // The Encode Process window shows the disc's CD+G mode.
    QWidget* cdgBox = Control(process, 1096);
    EXPECT_FALSE(cdgBox->isHidden());
    EXPECT_TRUE(static_cast<QAbstractButton*>(cdgBox)->isChecked());
    EXPECT_TRUE(cdgBox->isEnabled());

    // Typing a folder lists its files, and the CD+G box hides because no disc is listed any more.
    TypeSource(source.path());
    EXPECT_EQ(Column(0), QStringList({"..", "song.cdg"}));
    EXPECT_TRUE(cdgBox->isHidden());
    window->close();
    // Closing the window saves the folder now listed as PathSource and keeps only image a, which
    // was listed before, as a recent folder.
    EXPECT_EQ(settings.GetString("Settings", "PathSource", ""), source.path());
    // Recent folders keep the drive that was listed, never the offered entries.
    EXPECT_EQ(settings.GetInt("Settings", "SrcFolderCount", 0), 1);
    EXPECT_EQ(settings.GetString("Settings", "SrcFolder1", ""), Image(0));
    EXPECT_EQ(errors.str(), "");
    EXPECT_TRUE(prompt.requests.empty());
}

TEST_F(DiscSettingWindowTest, ALinkToTheSecondDriveSelectsSlotOne) {
    Open();
    // Through the link the program reaches drive b, and slot 1 is selected in the process window,
    // its session and the dialog's drive list.
    TypeSource(discs.File("cdrom"));
    EXPECT_EQ(Column(0), QStringList({"track01.cda"}));
    // Image b's session gives 13500 blocks, which at 75 a second is 180 s, shown as 03:00:00.
    EXPECT_EQ(Column(4), QStringList({"03:00:00"}));
    EXPECT_EQ(Column(1), QStringList({""}));  // no CD-Text on this disc
    EXPECT_EQ(process->DriveIndex(), 1);
    EXPECT_EQ(process->session()->selectedDrive(), 1);
    EXPECT_EQ(DialogControl<QComboBox>(1031)->currentIndex(), 1);
    EXPECT_TRUE(prompt.requests.empty());
}

TEST_F(DiscSettingWindowTest, TheSourceButtonOffersTheDrivesThenFolders) {
    Open();
    QString offered;
    // The menu runs inside mouseClick, so the checks and key presses are queued to run once it is
    // up.
    QTimer::singleShot(0, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr);
        for (QAction* action : menu->actions()) {
            offered += action->text() + "|";
        }
        // The second entry: the second drive.
        QTest::keyClick(menu, Qt::Key_Down);
        QTest::keyClick(menu, Qt::Key_Down);
        QTest::keyClick(menu, Qt::Key_Return);
    });
    QTest::mouseClick(Control(window.get(), 1003), Qt::LeftButton);
    // The drives come first, each with its image path, then a separator with empty text, then
    // Folder....
    EXPECT_EQ(offered, QString::fromStdString("TUNOVEX FIRST DRIVE 1.00  (" + Image(0) +
                                              ")|TUNOVEX SECOND DRIVE 1.00  (" + Image(1) +
                                              ")||Folder...|"));
    EXPECT_EQ(Column(4), QStringList({"03:00:00"}));

    // A fresh prompt whose first file choice answers the folder chooser that Folder... opens.
    prompt = test::ScriptedPrompt({}, {source.path()});
    QTimer::singleShot(0, [] {
        QWidget* menu = QApplication::activePopupWidget();
        ASSERT_NE(menu, nullptr);
        QTest::keyClick(menu, Qt::Key_Up);  // from the top round to the last entry
        QTest::keyClick(menu, Qt::Key_Return);
    });
    QTest::mouseClick(Control(window.get(), 1003), Qt::LeftButton);
    ASSERT_EQ(prompt.directoryRequests.size(), 1u);
    EXPECT_EQ(prompt.directoryRequests[0].first, "Source Directory");
    EXPECT_EQ(Column(0), QStringList({"..", "song.cdg"}));
}

TEST_F(DiscSettingWindowTest, SettingsShowsTheDialogWithDriveSpeedBitRateAndSync) {
    // A stored Sync of 5 must show in the spin box.
    settings.SetInt("Settings", "Sync", 5);
    Open();
    ASSERT_NE(dialog, nullptr);
    EXPECT_FALSE(dialog->isVisible());
    ShowSettings();
    EXPECT_EQ(dialog->windowTitle(), "Disc Setting");
    EXPECT_EQ(dialog->property("dialogId").toInt(), 130);
    auto* drives = DialogControl<QComboBox>(1031);
    ASSERT_EQ(drives->count(), 2);
    EXPECT_EQ(drives->itemText(0), "TUNOVEX FIRST DRIVE 1.00");
    EXPECT_EQ(drives->currentIndex(), 0);
    auto* speeds = DialogControl<QComboBox>(1023);
    ASSERT_EQ(speeds->count(), 25);
    EXPECT_EQ(speeds->itemText(0), "SPEED_1X ");
    EXPECT_EQ(speeds->currentText(), "SPEED_16X");  // an MMC drive's fastest read
    auto* rates = DialogControl<QComboBox>(1024);
    ASSERT_EQ(rates->count(), 14);
    EXPECT_EQ(rates->currentText(), "128Kbps");
    EXPECT_EQ(DialogControl<QSpinBox>(1025)->value(), 5);
    EXPECT_EQ(DialogControl<QSpinBox>(1025)->minimum(), -75);
    EXPECT_EQ(DialogControl<QSpinBox>(1025)->maximum(), 75);
    auto* indicator = DialogControl<QRadioButton>(1098);
    // The indicator is checked and enabled because drive a reads subcode; drive b, which reads
    // none, shows it off and disabled.
    EXPECT_TRUE(indicator->isChecked());
    EXPECT_TRUE(indicator->isEnabled());
    QTest::mouseClick(indicator, Qt::LeftButton);  // an indicator only
    EXPECT_TRUE(indicator->isChecked());
    for (const auto& [id, text] : {std::pair{1092, "Eject"}, {1093, "Load"}, {1, "OK"}}) {
        EXPECT_EQ(DialogControl<QPushButton>(id)->text(), text);
    }

    // Entry 24 is SPEED_MAX. It is stored as speed index 255 in both the session and the process
    // window as soon as the list changes, without OK.
    Choose(speeds, 24);
    EXPECT_EQ(process->session()->speedIndex(), 255);
    EXPECT_EQ(process->speedIndex(), 255);
    // Escape to the widget that has the dialog's focus: the speed list.
    ASSERT_EQ(dialog->focusWidget(), speeds);
    QTest::keyClick(dialog->focusWidget(), Qt::Key_Escape);
    EXPECT_FALSE(dialog->isVisible());
    speeds->setCurrentIndex(0);  // what shows again comes from the session
    ShowSettings();
    EXPECT_EQ(speeds->currentIndex(), 24);
    EXPECT_EQ(speeds->currentText(), "SPEED_MAX");
    EXPECT_TRUE(prompt.requests.empty());
}

TEST_F(DiscSettingWindowTest, OkTakesTheSyncValueAndEscapePutsItBack) {
    Open();
    ShowSettings();
    // Bit-rate entry 0 is 32000 and is taken at once, like the speed, while the sync value waits
    // for OK.
    Choose(DialogControl<QComboBox>(1024), 0);
    EXPECT_EQ(process->bitRate(), 32000);
    EXPECT_EQ(process->BitRateIndex(), 0);
    QSpinBox* sync = DialogControl<QSpinBox>(1025);
    sync->setFocus();
    sync->selectAll();
    QTest::keyClicks(sync, "-20");
    EXPECT_EQ(process->discSlots().sync, 0);  // not before OK
    QTest::mouseClick(DialogControl(1), Qt::LeftButton);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(process->discSlots().sync, -20);

    ShowSettings();
    sync->setFocus();
    sync->selectAll();
    QTest::keyClicks(sync, "40");
    // Escape closes the dialog and puts the spin box back to -20, the last value OK took, so the
    // 40 typed here is lost.
    QTest::keyClick(sync, Qt::Key_Escape);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(sync->value(), -20);
    EXPECT_EQ(process->discSlots().sync, -20);
    window->close();
    // Closing the window stores the sync value that OK accepted.
    EXPECT_EQ(settings.GetInt("Settings", "Sync", 0), -20);
}

TEST_F(DiscSettingWindowTest, EjectEmptiesTheTrackListAndLoadBringsItBack) {
    Open();
    ShowSettings();
    // 1092 is Eject and 1093 is Load. The list changes only after Refresh; with no disc the pane
    // shows its placeholder row and the process has no table of contents.
    QTest::mouseClick(DialogControl(1092), Qt::LeftButton);
    QTest::mouseClick(Control(window.get(), 1021), Qt::LeftButton);  // Refresh
    EXPECT_EQ(Column(0), QStringList({"No Zoka Files"}));
    EXPECT_EQ(process->Toc(), nullptr);
    QTest::mouseClick(DialogControl(1093), Qt::LeftButton);
    QTest::mouseClick(Control(window.get(), 1021), Qt::LeftButton);
    EXPECT_EQ(Column(0), QStringList({"track01.cda", "track02.cda"}));
    EXPECT_TRUE(prompt.requests.empty());
}

TEST_F(DiscSettingWindowTest, AnotherDriveChosenInTheDialogIsListedInTheSourcePane) {
    Open();
    ShowSettings();
    // Choosing drive 1 moves the source pane to image b at once. The graphics indicator and the
    // CD+G box turn off because that drive reads no subcode.
    Choose(DialogControl<QComboBox>(1031), 1);
    EXPECT_EQ(process->DriveIndex(), 1);
    EXPECT_EQ(window->pane(CManagerDlg::kSourcePane)->pane().directory(), Image(1));
    EXPECT_EQ(window->folderBox(CManagerDlg::kSourcePane)->currentText(),
              QString::fromStdString(Image(1)));
    EXPECT_EQ(Column(4), QStringList({"03:00:00"}));
    auto* indicator = DialogControl<QRadioButton>(1098);
    EXPECT_FALSE(indicator->isChecked());
    EXPECT_FALSE(indicator->isEnabled());
    EXPECT_FALSE(static_cast<QAbstractButton*>(Control(process, 1096))->isChecked());
    QTest::mouseClick(DialogControl(1), Qt::LeftButton);  // OK keeps it
    EXPECT_EQ(process->DriveIndex(), 1);
    EXPECT_EQ(Column(4), QStringList({"03:00:00"}));
}

TEST_F(DiscSettingWindowTest, WithoutDrivesEverythingIsEmptyAndNothingBreaks) {
    // An empty folder gives no drives, so the stored /dev/sr0 is not offered, and every control
    // must still work without raising a prompt.
    test::TempDir none;
    settings.SetString("Settings", "PathSource", "/dev/sr0");
    Open(none.path());
    EXPECT_EQ(window->folderBox(CManagerDlg::kSourcePane)->count(), 0);
    ShowSettings();
    EXPECT_EQ(DialogControl<QComboBox>(1031)->count(), 0);
    EXPECT_EQ(DialogControl<QComboBox>(1023)->currentIndex(), -1);
    EXPECT_FALSE(DialogControl<QRadioButton>(1098)->isChecked());
    // Eject, Load and OK are pressed with no drive; OK closes the dialog.
    for (const int id : {1092, 1093, 1}) {
        QTest::mouseClick(DialogControl(id), Qt::LeftButton);
    }
    EXPECT_FALSE(dialog->isVisible());
    prompt = test::ScriptedPrompt({}, {source.path()});
    QTest::mouseClick(Control(window.get(), 1003), Qt::LeftButton);  // straight to folders
    ASSERT_EQ(prompt.directoryRequests.size(), 1u);
    EXPECT_EQ(Column(0), QStringList({"..", "song.cdg"}));
    EXPECT_TRUE(prompt.requests.empty());
}

}  // namespace
}  // namespace tunovex
