/*
 * Tests the main window's layout rules as plain functions, then the window itself running
 * headless. Controls are found by their controlId property, user input is simulated with QTest,
 * and every message box or folder chooser goes to a ScriptedPrompt that records the requests. The
 * fixture gives each window temporary program and library folders and an in-memory settings store
 * whose PathTarget points the target pane at the library, which holds a Pop folder and song.cdg.
 * Helpers swap environment variables and put a fake xdg-open on PATH to check how help and the log
 * are opened.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include <sys/stat.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <thread>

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

// Searches all descendants, not just direct children, and returns the first one of type Widget
// whose controlId matches. It returns null when nothing matches or when the match is of another
// type.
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
    // 1536000000 bytes show with two decimals as 1.46 and zero bytes as 0.00; the mount name goes
    // in parentheses after a leading space.
    EXPECT_EQ(FreeSpaceText("C:", 1536000000), " (C:)  1.46 Gb Free");
    EXPECT_EQ(FreeSpaceText("/", 0), " (/)  0.00 Gb Free");
    // The minimum client area is 720x522: being one pixel short in either width or height calls
    // for a snap, as 719 and 521 show.
    EXPECT_TRUE(NeedsSnap(719, 600));
    EXPECT_TRUE(NeedsSnap(800, 521));
    EXPECT_FALSE(NeedsSnap(720, 522));
    // At 850x600, list 1001 is 24 pixels narrower than the client (826) and 202 shorter (398).
    // Control 1018 sits 87 from the right and 39 from the bottom, at 763,561.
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

TEST(MainLayout, SnapKeepsTheMinimumClientAreaWhateverTheFrame) {
    struct Case {
        int frameWidth, frameHeight, width, height;
    };
    // Each expected size is 728x549 minus the frame, raised to the 720x522 minimum where it falls
    // short. For example, 0x37 gives 728 by 512, raised to 522 high, and 24x90 gives 704 by 459,
    // raised to both minimums.
    for (const Case& c : {Case{8, 27, 720, 522},      // thin frame: exactly the minimum
                          Case{0, 0, 728, 549},       // no frame at all
                          Case{4, 4, 724, 545},       //
                          Case{0, 37, 728, 522},      // a tall title bar, no side borders
                          Case{24, 90, 720, 522}}) {  // frame and shadows wider than the snap
        const ClientSize client = SnapClientSize(c.frameWidth, c.frameHeight);
        EXPECT_EQ(client.width, c.width) << c.frameWidth << "x" << c.frameHeight;
        EXPECT_EQ(client.height, c.height) << c.frameWidth << "x" << c.frameHeight;
        EXPECT_FALSE(NeedsSnap(client.width, client.height));
    }
}

TEST(MainLayout, StatusLabelsKeepTheirPlaceGrowLeftAndElideLast) {
    struct Case {
        int width, summaryText, freeText;
        LabelSlot summary, freeSpace;
    };
    // The ZokaFile box ends at 102; the labels stay 6 pixels clear of it.
    constexpr int kLeft = 108;
    // Traced for width 720 with a 200-wide summary: the free-space slot keeps its 114 width and
    // ends 12 from the edge (594+114=708), and the summary ends 6 before it (388+200+6=594). When
    // both texts are too long, the summary is cut to 480 and the free space to 114, and both are
    // elided.
    for (const Case& c : {
             Case{850, 100, 100, {503, 215, false}, {724, 114, false}},  // the template's places
             Case{720, 200, 100, {388, 200, false}, {594, 114, false}},  // wider summary
             Case{721, 100, 100, {438, 150, false}, {595, 114, false}},  // odd width
             Case{720, 100, 300, {252, 150, false}, {408, 300, false}},  // long mount point
             Case{720, 200, 500, {108, 200, false}, {314, 394, true}},   // free space gives way
             Case{720, 500, 200, {108, 480, true}, {594, 114, true}},    // both too long
         }) {
        const StatusLabelSlots fitted = FitStatusLabels(c.width, kLeft, c.summaryText, c.freeText);
        const auto same = [](const LabelSlot& a, const LabelSlot& b) {
            return a.x == b.x && a.width == b.width && a.elide == b.elide;
        };
        EXPECT_TRUE(same(fitted.summary, c.summary))
            << c.width << " " << c.summaryText << " " << c.freeText << ": summary "
            << fitted.summary.x << "+" << fitted.summary.width << " " << fitted.summary.elide;
        EXPECT_TRUE(same(fitted.freeSpace, c.freeSpace))
            << c.width << " " << c.summaryText << " " << c.freeText << ": free "
            << fitted.freeSpace.x << "+" << fitted.freeSpace.width << " " << fitted.freeSpace.elide;
        // These hold in every case: the summary stays right of the box edge and 6 pixels clear of
        // the free-space label, which always ends 12 pixels from the right.
        EXPECT_GE(fitted.summary.x, kLeft);
        EXPECT_LE(fitted.summary.x + fitted.summary.width + 6, fitted.freeSpace.x);
        EXPECT_EQ(fitted.freeSpace.x + fitted.freeSpace.width, c.width - 12);
    }
}

// A main window whose frame has a tall title bar, as GNOME draws it; the offscreen platform's
// own frame is 2 pixels thin.
class TallFramedWindow : public CManagerDlg {
public:
    using CManagerDlg::CManagerDlg;

protected:
    // Left, top, right and bottom: 2 pixels of frame across and 65 down, so the snapped client is
    // 726 wide, and 549-65=484 is raised to 522 high.
    QMargins FrameMargins() const override { return {1, 64, 1, 1}; }
};

// Sets an environment variable for the life of the object.
class ScopedEnv {
public:
    // Records whether the variable was set, and its old value, before overwriting it, so the
    // destructor can restore it or remove it.
    ScopedEnv(const char* name, const QByteArray& value)
        : name_(name), had_(qEnvironmentVariableIsSet(name)), old_(qgetenv(name)) {
        qputenv(name, value);
    }
    ~ScopedEnv() {
        if (had_) {
            qputenv(name_, old_);
        } else {
            qunsetenv(name_);
        }
    }

private:
    // Kept as the caller's pointer; the tests pass string literals, which outlive the object.
    const char* name_;
    bool had_;
    QByteArray old_;
};

class MainWindowTest : public ::testing::Test {
protected:
    // PathTarget makes the target pane open on the library at start; Pop and song.cdg, plus the
    // parent entry, give that pane three rows.
    void SetUp() override {
        fs::create_directories(library.File("Pop"));
        test::WriteFile(library.File("song.cdg"), "cdg");
        settings.SetString("Settings", "PathTarget", library.path());
    }
    // Window lets a test open a subclass such as TallFramedWindow, though the result is owned as a
    // CManagerDlg. The window is built from the fixture's members, so a later change to prompt's
    // contents still reaches it.
    template <typename Window = CManagerDlg>
    std::unique_ptr<CManagerDlg> Open() {
        auto window = std::make_unique<Window>(
            MainWindowServices{settings, prompt, paths, log, factory, library.path()});
        EXPECT_TRUE(window->Initialize());
        window->show();
        // Waiting for exposure means sizes and visibility are real before the test reads them.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        return window;
    }
    // Types `text` into the target folder box the way a user does: the window active, a click
    // into the box, everything in it selected, the keys to whatever has the focus, then Enter.
    static void TypeFolder(CManagerDlg& window, const QString& text) {
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        QComboBox* box = window.folderBox(CManagerDlg::kTargetPane);
        QTest::mouseClick(box->lineEdit(), Qt::LeftButton);
        QWidget* focused = QApplication::focusWidget();
        ASSERT_NE(focused, nullptr);
        // After the click, focus may sit on the combo box or on its line edit; either is accepted,
        // and the keys then go to whatever holds the focus.
        ASSERT_TRUE(focused == box || focused == box->lineEdit());
        // Ctrl+A selects the current text, so the typed text replaces it rather than being
        // appended.
        QTest::keyClick(focused, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(QApplication::focusWidget(), text);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    }
    // A program named xdg-open in a folder of its own, which becomes the whole PATH.
    std::string FakeOpener(const std::string& script) {
        // With PATH set to the returned folder, only this xdg-open can be found; mode 0755 makes
        // it executable.
        const std::string opener = openerDir.File("xdg-open");
        test::WriteFile(opener, script);
        ::chmod(opener.c_str(), 0755);
        return openerDir.path();
    }

    test::TempDir programDir;
    test::TempDir library;
    test::TempDir openerDir;
    test::MemorySettingsStore settings;
    test::ScriptedPrompt prompt;
    // Both program paths are the same temporary folder, so a help.htm written there is the one the
    // help button looks for.
    ProgramPaths paths{programDir.path(), programDir.path()};
    // The log lives in programDir; HelpAndLogOpenThroughTheOpener compares the opened path with
    // log.path().
    AppLog log{programDir.path() + "/"};
    Mp3EncoderFactory factory = &LoadMp3Encoder;
};

TEST_F(MainWindowTest, ControlsExistWithTheirVisibility) {
    auto window = Open();
    EXPECT_EQ(window->windowTitle(), "Tunovex");
    EXPECT_EQ(window->property("dialogId").toInt(), 102);
    // These controls must be shown after Initialize; those in the second list must exist but stay
    // hidden.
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

// Every visible control lies inside the client area.
::testing::AssertionResult ControlsInside(const CManagerDlg& window) {
    // Checks only direct children that are visible and carry a controlId; their geometry is in the
    // window's coordinates, so window.rect() is the area to test against.
    for (QWidget* child : window.findChildren<QWidget*>()) {
        if (child->parentWidget() != &window || !child->isVisible() ||
            !child->property("controlId").isValid()) {
            continue;
        }
        if (!window.rect().contains(child->geometry())) {
            return ::testing::AssertionFailure()
                   << child->property("controlId").toInt() << " at " << child->y() << "+"
                   << child->height() << " outside " << window.width() << "x" << window.height();
        }
    }
    return ::testing::AssertionSuccess();
}

TEST_F(MainWindowTest, SnapWithATallTitleBarKeepsTheControlsInside) {
    auto window = Open<TallFramedWindow>();
    // 719 is one below the minimum width, so the window snaps; with this frame the client becomes
    // 726x522 and the controls are laid out for that size.
    window->resize(719, 600);
    QApplication::processEvents();
    EXPECT_GE(window->width(), 720);
    EXPECT_GE(window->height(), 522);
    EXPECT_TRUE(ControlsInside(*window));
    // Control 1018 stays anchored 87 from the right and 39 from the bottom of whatever size the
    // snap produced.
    EXPECT_EQ(Control(window.get(), 1018)->pos(),
              QPoint(window->width() - 87, window->height() - 39));
}

TEST_F(MainWindowTest, SmallClientSnapsBackAndLayoutFollowsTheSize) {
    auto window = Open();
    window->resize(719, 600);
    QApplication::processEvents();
    // With the offscreen platform's thin frame, the outer size is exactly 728x549.
    EXPECT_EQ(window->frameGeometry().size(), QSize(728, 549));
    window->resize(1000, 700);
    QApplication::processEvents();
    // At 1000x700, control 1018 sits at 1000-87 by 700-39, and list 1001 is 1000-24 by 700-202.
    EXPECT_EQ(Control(window.get(), 1018)->pos(), QPoint(913, 661));
    EXPECT_EQ(Control(window.get(), 1001)->size(), QSize(976, 498));
}

TEST_F(MainWindowTest, AMissingStartFolderShowsNoTemplateText) {
    // The stored folder does not exist. The window still opens on it, shows it with a trailing
    // slash, leaves the free-space and other labels empty, and asks nothing.
    settings.SetString("Settings", "PathTarget", library.File("gone"));
    auto window = Open();
    EXPECT_EQ(window->pane(1)->pane().directory(), library.File("gone"));
    EXPECT_EQ(window->folderBox(1)->currentText(), QString::fromStdString(library.File("gone/")));
    EXPECT_EQ(Control<QLabel>(window.get(), 1016)->text(), " 0 file select,  0 byte");
    EXPECT_EQ(Control<QLabel>(window.get(), 1068)->text(), "");
    for (const int id : {1015, 1069}) {
        EXPECT_EQ(Control<QLabel>(window.get(), id)->text(), "") << id;
    }
    EXPECT_TRUE(prompt.requests.empty());
}

// A label shows its whole text, or visibly less of it (with the whole in its tooltip).
::testing::AssertionResult ShowsWholeOrElided(const QLabel& label, const QString& full) {
    // Fails when the drawn text is wider than the label's contents, meaning it is clipped. A
    // shortened text passes only if it carries the elision mark and the full text sits in the
    // tooltip.
    const int room = label.contentsRect().width();
    if (label.fontMetrics().horizontalAdvance(label.text()) > room) {
        return ::testing::AssertionFailure() << "clipped: " << label.text().toStdString();
    }
    if (label.text() == full) {
        return ::testing::AssertionSuccess();
    }
    if (!label.text().contains(QChar(0x2026)) || label.toolTip() != full) {
        return ::testing::AssertionFailure() << "cut silently: " << label.text().toStdString();
    }
    return ::testing::AssertionSuccess();
}

TEST_F(MainWindowTest, StatusLabelsShowTheirWholeTextAtTheMinimumSize) {
    auto window = Open();
    window->resize(719, 600);  // snaps to the minimum
    QApplication::processEvents();
    CSongFileList* list = window->pane(1);
    list->selectAll();
    QLabel* summary = Control<QLabel>(window.get(), 1016);
    QLabel* freeSpace = Control<QLabel>(window.get(), 1068);
    // Three rows are selected, and the only size counted is song.cdg's three bytes of content.
    const QString summaryText = " 3 file select,  3 byte";  // .., Pop and song.cdg
    EXPECT_TRUE(ShowsWholeOrElided(*summary, summaryText));
    EXPECT_EQ(summary->text(), summaryText);

    const std::string longMount = "/media/singer/Karaoke Backup 2019";
    // A long mount name makes the free-space text grow to the left and push the summary, but never
    // past control 1029 or into the 6-pixel gap.
    window->ShowVolumeSpace(1, {true, longMount, 1536000000});
    const QString freeText = QString::fromStdString(" (" + longMount + ")  1.46 Gb Free");
    EXPECT_EQ(freeSpace->text(), freeText);
    EXPECT_TRUE(ShowsWholeOrElided(*freeSpace, freeText));
    EXPECT_TRUE(ShowsWholeOrElided(*summary, summaryText));
    EXPECT_LE(summary->geometry().right() + 6, freeSpace->x());
    EXPECT_GE(summary->x(), Control(window.get(), 1029)->geometry().right() + 1);

    std::string absurd = "/media";
    for (int k = 0; k < 20; ++k) {
        absurd += "/folder" + std::to_string(k);
    }
    // Twenty folders make the text too long for any slot, so it must be shortened in the middle,
    // keeping the start of the path and the last folder with the free space.
    window->ShowVolumeSpace(1, {true, absurd, 1536000000});
    const QString absurdText = QString::fromStdString(" (" + absurd + ")  1.46 Gb Free");
    EXPECT_TRUE(ShowsWholeOrElided(*freeSpace, absurdText));
    EXPECT_TRUE(freeSpace->text().startsWith(" (/media/"));
    EXPECT_TRUE(freeSpace->text().endsWith("/folder19)  1.46 Gb Free"));
    EXPECT_TRUE(ShowsWholeOrElided(*summary, summaryText));
    EXPECT_TRUE(ControlsInside(*window));

    // Back at a roomy size with a short text the labels return to their own places.
    window->ShowVolumeSpace(1, {true, "/", 1536000000});
    window->resize(850, 600);
    QApplication::processEvents();
    // Back at 850 wide, the free-space label returns to 724 (126 from the right) with the 114
    // width from FreeSpaceAndPlacements, and no tooltip is left over from the elided text.
    EXPECT_EQ(freeSpace->geometry(), QRect(window->width() - 126, window->height() - 81, 114, 21));
    EXPECT_EQ(freeSpace->toolTip(), "");
}

TEST_F(MainWindowTest, BrowsingPutsThePreviousFolderOnTopEveryTime) {
    auto window = Open();
    // No answers to questions, and two folder-chooser replies, both Pop.
    test::ScriptedPrompt chooser({}, {library.File("Pop"), library.File("Pop")});
    // The window was given `prompt`; answer its folder choosers from this script.
    prompt = std::move(chooser);
    // The first browse puts the library into the list. The second puts Pop on top even though Pop
    // was chosen again, so the list holds two entries, each with a trailing slash, newest first.
    window->BrowseFolder(CManagerDlg::kTargetPane);
    window->BrowseFolder(CManagerDlg::kTargetPane);
    QComboBox* box = window->folderBox(CManagerDlg::kTargetPane);
    ASSERT_EQ(box->count(), 2);
    EXPECT_EQ(box->itemText(0), QString::fromStdString(library.File("Pop/")));
    EXPECT_EQ(box->itemText(1), QString::fromStdString(library.path() + "/"));
    // The chooser for the target pane opens with this caption.
    EXPECT_EQ(prompt.directoryRequests[0].first, "Target Directory");
    EXPECT_EQ(window->folderTree(1)->folder(), QString::fromStdString(library.File("Pop/")));
}

TEST_F(MainWindowTest, AFolderThatCannotBeOpenedChangesNothing) {
    auto window = Open();
    // The failure shows one message with the program's caption, leaves the folder list empty, and
    // keeps the pane where it was.
    EXPECT_FALSE(window->ChangeFolder(CManagerDlg::kTargetPane, library.File("missing")));
    ASSERT_EQ(prompt.requests.size(), 1u);
    EXPECT_EQ(prompt.requests[0].caption, "Tunovex");
    EXPECT_EQ(window->folderBox(1)->count(), 0);
    EXPECT_EQ(window->pane(1)->pane().directory(), library.path());
}

TEST_F(MainWindowTest, EnterPressesNoButton) {
    auto window = Open();
    // Pressing Enter must not open any dialog.
    QTest::keyClick(window.get(), Qt::Key_Return);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST_F(MainWindowTest, TypedFoldersOpenOnEnter) {
    test::TempDir home;
    fs::create_directories(home.File("Songs"));
    // HOME points at a temporary folder for the whole loop, so ~ and ~/Songs expand there.
    const ScopedEnv homeEnv("HOME", QByteArray::fromStdString(home.path()));
    struct Case {
        std::string typed;
        std::string opened;
    };
    // Relative entries are resolved against the pane's current folder: .. from Pop gives the
    // library, and Pop from the library gives Pop.
    for (const Case& c : {Case{library.File("Pop"), library.File("Pop")},  // absolute
                          Case{"..", library.path()},                      // relative to Pop
                          Case{"Pop", library.File("Pop")},                // relative to library
                          Case{"~", home.path()},                          //
                          Case{"~/Songs", home.File("Songs")}}) {
        auto window = Open();
        // The .. case starts from Pop so that going up lands on the library.
        if (c.typed == "..") {
            ASSERT_TRUE(window->ChangeFolder(CManagerDlg::kTargetPane, library.File("Pop")));
        }
        // The text shown for the folder before typing, which must become the first entry of the
        // folder list.
        const std::string before = window->pane(1)->pane().DirectoryText();
        TypeFolder(*window, QString::fromStdString(c.typed));
        EXPECT_TRUE(prompt.requests.empty()) << c.typed;
        EXPECT_EQ(window->pane(1)->pane().directory(), c.opened) << c.typed;
        QComboBox* box = window->folderBox(CManagerDlg::kTargetPane);
        EXPECT_EQ(box->currentText(), QString::fromStdString(c.opened + "/")) << c.typed;
        EXPECT_EQ(box->itemText(0), QString::fromStdString(before)) << c.typed;
        // Each window is closed and destroyed before the next opens; as
        // TargetFolderIsSavedAndRestored shows, the target folder is then stored, so each case
        // starts where the previous one ended.
        window->close();
    }
}

TEST_F(MainWindowTest, TypingAMissingFolderWarnsAndChangesNothing) {
    auto window = Open();
    TypeFolder(*window, "No Such Folder");
    ASSERT_EQ(prompt.requests.size(), 1u);
    // The warning carries the system's text for a missing entry.
    EXPECT_EQ(prompt.requests[0].text, "No such file or directory");
    EXPECT_EQ(prompt.requests[0].caption, "Tunovex");
    EXPECT_EQ(prompt.requests[0].icon, PromptIcon::Warning);
    EXPECT_EQ(window->pane(1)->pane().directory(), library.path());
    QComboBox* box = window->folderBox(CManagerDlg::kTargetPane);
    EXPECT_EQ(box->count(), 0);
    // The select-all made while typing is not left behind after the warning.
    EXPECT_FALSE(box->lineEdit()->hasSelectedText());
}

TEST_F(MainWindowTest, HelpPageMissingIsReported) {
    auto window = Open();
    // No help.htm exists in the program folder, so clicking 1014 reports that instead of starting
    // the opener.
    QTest::mouseClick(Control(window.get(), 1014), Qt::LeftButton);
    ASSERT_EQ(prompt.requests.size(), 1u);
    EXPECT_EQ(prompt.requests[0].text, "The Help file not found ! (Help.htm)");
    EXPECT_EQ(prompt.requests[0].icon, PromptIcon::Warning);
}

TEST_F(MainWindowTest, HelpAndLogNameTheOpenerThatIsMissing) {
    test::WriteFile(programDir.File("help.htm"), "<html></html>");
    auto window = Open();
    // Set after Open, so only the attempt to start the opener sees the empty PATH.
    const ScopedEnv path("PATH", "");
    for (const int button : {1014, 1099}) {
        // Cleared so that each button's message is checked on its own.
        prompt.requests.clear();
        QTest::mouseClick(Control(window.get(), button), Qt::LeftButton);
        ASSERT_EQ(prompt.requests.size(), 1u) << button;
        const std::string& text = prompt.requests[0].text;
        EXPECT_NE(text.find("xdg-open is not on the PATH"), std::string::npos) << text;
        // 1014 opens help.htm and 1099 the log file; the message names the file that was to be
        // opened.
        EXPECT_NE(text.find(button == 1014 ? "/help.htm: " : "/ZokaLog.txt: "), std::string::npos)
            << text;
        EXPECT_EQ(prompt.requests[0].caption, "Tunovex");
        EXPECT_EQ(prompt.requests[0].icon, PromptIcon::Warning);
    }
}

TEST_F(MainWindowTest, HelpNamesTheOpenerThatCannotStart) {
    test::WriteFile(programDir.File("help.htm"), "<html></html>");
    auto window = Open();
    // The script names an interpreter that does not exist, so the opener is found on PATH but
    // cannot run; the message names its full path.
    const ScopedEnv path("PATH",
                         QByteArray::fromStdString(FakeOpener("#!/nonexistent/interpreter\n")));
    QTest::mouseClick(Control(window.get(), 1014), Qt::LeftButton);
    ASSERT_EQ(prompt.requests.size(), 1u);
    const std::string& text = prompt.requests[0].text;
    EXPECT_NE(text.find(openerDir.File("xdg-open") + " could not be started"), std::string::npos)
        << text;
}

TEST_F(MainWindowTest, HelpAndLogOpenThroughTheOpener) {
    test::WriteFile(programDir.File("help.htm"), "<html></html>");
    const std::string opened = openerDir.File("opened.txt");
    auto window = Open();
    // The fake opener appends its first argument as a line to opened.txt, one line per start.
    const ScopedEnv path("PATH", QByteArray::fromStdString(
                                     FakeOpener("#!/bin/sh\necho \"$1\" >> '" + opened + "'\n")));
    QTest::mouseClick(Control(window.get(), 1014), Qt::LeftButton);
    QTest::mouseClick(Control(window.get(), 1099), Qt::LeftButton);
    EXPECT_TRUE(prompt.requests.empty());
    QStringList lines;
    // Polls up to 100 times at 50 ms, five seconds in all, until both starts have written their
    // lines.
    for (int wait = 0; wait < 100 && lines.size() < 2; ++wait) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        lines = QString::fromStdString(test::ReadFile(opened)).split('\n', Qt::SkipEmptyParts);
    }
    ASSERT_EQ(lines.size(), 2);
    // The two starts run side by side; either may write first.
    if (lines[0].endsWith("ZokaLog.txt")) {
        lines.swapItemsAt(0, 1);
    }
    // fs::equivalent compares the files themselves, not the spelling of the paths.
    EXPECT_TRUE(fs::equivalent(lines[0].toStdString(), programDir.File("help.htm")))
        << lines[0].toStdString();
    EXPECT_TRUE(fs::equivalent(lines[1].toStdString(), log.path())) << lines[1].toStdString();
}

TEST_F(MainWindowTest, AboutBoxOpens) {
    auto window = Open();
    QString title;
    QString version;
    // The About box runs modally, so click() below does not return until the box closes. The
    // zero-delay timer fires inside that modal loop, reads the title and the version label, then
    // closes the box.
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
    // Same pattern for the shop dialog: the timer records the modal dialog's id and clicks its
    // control 2, which must end it for the click below to return.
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
    // The shop's services are wired to the target pane, whose folder is the library.
    EXPECT_EQ(shop.targetFolder(), library.path());
    test::WriteFile(library.File("00001-qdx.mp3"), "song");
    // A file written into the folder appears after relistTarget (four rows instead of three), and
    // the target pane becomes the active one.
    shop.relistTarget();
    EXPECT_EQ(window->pane(1)->model()->rowCount(), 4);
    EXPECT_EQ(window->activePane(), CManagerDlg::kTargetPane);
}

TEST_F(MainWindowTest, DroppingOnAFolderRowCopiesIntoIt) {
    auto window = Open();
    CSongFileList* list = window->pane(1);
    // Row 2 is song.cdg and row 1 the Pop folder, after the parent entry at row 0.
    const QModelIndex song = list->model()->index(2, 0);
    list->selectionModel()->select(song, QItemSelectionModel::Select | QItemSelectionModel::Rows);
    const QPoint onFolder =
        list->viewport()->mapToGlobal(list->visualRect(list->model()->index(1, 0)).center());
    // Highlighting succeeds over a folder row, and the drop then copies the selection into that
    // folder.
    ASSERT_TRUE(list->HighlightDropTarget(onFolder));
    list->DropSelectionFrom(*list);
    EXPECT_EQ(test::ReadFile(library.File("Pop/song.cdg")), "cdg");
    // A file row offers no drop target.
    EXPECT_FALSE(list->HighlightDropTarget(
        list->viewport()->mapToGlobal(list->visualRect(list->model()->index(2, 0)).center())));
}

TEST_F(MainWindowTest, ADropThatCopiesNothingSaysWhyAndListsAgain) {
    auto window = Open();
    CSongFileList* list = window->pane(1);
    ASSERT_EQ(list->model()->rowCount(), 3);        // "..", Pop, song.cdg
    test::WriteFile(library.File("late.cdg"), "");  // shows only when listed again
    // Pop refuses new entries, so the copy into it fails.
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
    // Root gets EPERM from the immutable flag and others get EACCES; the message names the
    // destination path.
    EXPECT_EQ(prompt.requests[0].text, library.File("Pop/song.cdg") + ": " +
                                           std::strerror(::geteuid() == 0 ? EPERM : EACCES));
    EXPECT_FALSE(fs::exists(library.File("Pop/song.cdg")));
    // The file written before the drop now shows, so even a failed drop lists the pane again.
    EXPECT_EQ(list->model()->rowCount(), 4);
}

TEST_F(MainWindowTest, DatesShowTheirTimeAndTypesAreWholeAtStart) {
    test::WriteFile(library.File("slides.pptx"), "");
    auto window = Open();
    CSongFileList* list = window->pane(1);
    const QAbstractItemView& view = *list;  // the content widths, as QTreeView measures them
    // Columns 5 and 6 must be at least as wide as their content needs.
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
    // The library, left behind by the change to Pop, is the one recent folder stored, and it
    // becomes the first entry of the reopened window's list.
    EXPECT_EQ(settings.GetInt("Settings", "DstFolderCount", 0), 1);
    auto again = Open();
    EXPECT_EQ(again->pane(1)->pane().directory(), library.File("Pop"));
    EXPECT_EQ(again->folderBox(1)->itemText(0), QString::fromStdString(library.path() + "/"));
}

}  // namespace
}  // namespace tunovex
