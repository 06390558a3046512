/*
 * Runs ShopWindows download runs end to end against a loopback HTTP server. The server hands out
 * small zip archives built for each test, plus one download that sends four bytes and then stalls.
 * The fixture wires ShopWindows to in-memory settings, a scripted prompt, a temp program folder, a
 * Songs target folder, and a relist callback. That callback copies the File Download window's
 * state at the moment the target pane is listed again. Tests then check the unpacked files, the
 * archives and DownList.txt kept in FileDown, prompt texts, log lines and that snapshot. The
 * stalling handler waits until TearDown sets released, so a stalled request ends when its test
 * does.
 */
#include <gtest/gtest.h>
#include <httplib.h>

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <map>
#include <thread>

#include "shop/DownList.h"
#include "shop/window/CFileDownloadDlg.h"
#include "shop/window/CSelectDownloadDlg.h"
#include "shop/window/ShopWindows.h"
#include "tests/shop/LoopbackServer.h"
#include "tests/shop/ZipFixture.h"
#include "tests/support/MemorySettingsStore.h"
#include "tests/support/ScriptedPrompt.h"
#include "tests/support/TempDir.h"

namespace tunovex {
namespace {

namespace fs = std::filesystem;

// Takes the first top-level CFileDownloadDlg. nullptr means no download window exists, which the
// tests use to prove a run removes its window when it ends.
CFileDownloadDlg* DownloadWindow() {
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (auto* found = dynamic_cast<CFileDownloadDlg*>(window)) {
            return found;
        }
    }
    return nullptr;
}

// What the File Download window showed when the target pane was listed again.
struct WindowSnapshot {
    bool visible = false;
    QString title;
    int dialogId = 0;
    QString step;
    QStringList lines;
    // progress and maximum stay -1 when Relisted never found a window, so an untaken snapshot
    // cannot pass for a real one.
    int progress = -1;
    int maximum = -1;
};

// Lists the plain names in a folder and sorts them, because directory_iteration order is
// unspecified. The folder must exist, or the iterator throws.
std::vector<std::string> Names(const std::string& dir) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

class ShopDownloadWindowsTest : public testing::Test {
protected:
    void SetUp() override {
        // FileDown and the target are made up front so Names can list them even in tests where a
        // run writes nothing.
        fs::create_directory(program.File("FileDown"));
        fs::create_directory(target);
        // Each song letter gets an archive holding "<letter>-qdx.mp3" (5000 copies of the letter)
        // and "<letter>.CDG". The tests expect only the mp3 in the target; for example, a.zip
        // yields a-qdx.mp3.
        for (const char* song : {"a", "b", "c"}) {
            archives[std::string(song) + ".zip"] =
                test::ZipBytes({{std::string(song) + "-qdx.mp3", std::string(5000, song[0])},
                                {std::string(song) + ".CDG", "graphics"}});
        }
        // The regex captures the name after /files/ and serves the matching archive. Any other
        // name, such as gone.zip, gets a 404, which the failure test relies on.
        server.server().Get(R"(/files/([^/]+))",
                            [this](const httplib::Request& request, httplib::Response& response) {
                                const auto found = archives.find(request.matches[1]);
                                if (found == archives.end()) {
                                    response.status = 404;
                                    return;
                                }
                                response.set_content(found->second, "application/zip");
                            });
        // An archive that starts and then stalls until the test ends.
        server.server().Get("/stall.zip", [this](const httplib::Request&, httplib::Response& r) {
            // Announces 100000 bytes but writes only four at offset 0. The next call waits for
            // released and then returns false, which aborts the response, so the client sees a
            // download that started and never finishes.
            r.set_content_provider(
                100000, "application/zip", [this](size_t offset, size_t, httplib::DataSink& sink) {
                    if (offset == 0) {
                        return sink.write("PK\3\4", 4);
                    }
                    // Polls every 5 ms instead of blocking, so the server thread is freed as soon
                    // as TearDown flips released.
                    while (!released) {
                        std::this_thread::sleep_for(std::chrono::milliseconds(5));
                    }
                    return false;
                });
        });
        server.Start();
        shop.SetDownloadPauseLimit(0);
    }

    // gtest runs TearDown before the fixture's members are destroyed, so a handler still in the
    // stall loop returns before the server is torn down.
    void TearDown() override { released = true; }

    // A name missing from archives gives a link the server answers with 404.
    DownloadLink Link(const std::string& name, const std::string& title) {
        return {title, server.Url("/files/" + name)};
    }

    // Counts each relist and, if a download window is up, records its title, dialogId property,
    // step label, run-list lines and progress bar. lines is appended to, not cleared, so the
    // tests' single expected relist keeps it exact.
    void Relisted() {
        ++relists;
        CFileDownloadDlg* window = DownloadWindow();
        // With no window, the count still rises but snapshot keeps its defaults.
        if (window == nullptr) {
            return;
        }
        snapshot.visible = window->isVisible();
        snapshot.title = window->windowTitle();
        snapshot.dialogId = window->property("dialogId").toInt();
        snapshot.step = window->stepLabel()->text();
        for (int row = 0; row < window->runList()->count(); ++row) {
            snapshot.lines << window->runList()->item(row)->text();
        }
        snapshot.progress = window->progressBar()->value();
        snapshot.maximum = window->progressBar()->maximum();
    }

    // Answers the Select Download File dialog once it is up.
    void AnswerSelection(std::function<void(CSelectDownloadDlg&)> answer) {
        // The zero timer runs the answer at the next pass of the event loop, which the test
        // expects to be the selection dialog's modal loop. It must be queued before the blocking
        // RunOrderHistory call. ASSERT_NE here leaves only the lambda.
        QTimer::singleShot(0, [answer = std::move(answer)] {
            auto* dialog = dynamic_cast<CSelectDownloadDlg*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            answer(*dialog);
        });
    }

    test::TempDir program;
    // Depends on program being declared above it, since members are initialised in declaration
    // order.
    std::string target = program.File("Songs");
    std::map<std::string, std::string> archives;
    // Written by the test thread in TearDown and read by the server thread in the stall loop,
    // hence atomic.
    std::atomic<bool> released{false};
    test::LoopbackServer server;
    test::MemorySettingsStore settings;
    test::ScriptedPrompt prompt;
    AppLog log{program.path() + "/"};
    CodePage codePage;
    ShopRunState runState;
    int relists = 0;
    WindowSnapshot snapshot;
    // Declared last because it holds the services above, and its lambdas capture this to read
    // target and call Relisted; those members must already be built.
    ShopWindows shop{ShopServices{settings, prompt, log, codePage, runState, program.path() + "/",
                                  [this] { return target; }, [this] { Relisted(); }}};
};

TEST_F(ShopDownloadWindowsTest, RunAfterOrderUnpacksIntoTheTargetWithTheWindowAndRelists) {
    const std::vector<DownloadLink> links = {Link("a.zip", "Song A"), Link("b.zip", "Song B")};
    // The call returns only when the run is over, so everything below inspects the finished state.
    EXPECT_EQ(shop.StartDownloadRunA(links, nullptr), DownloadRunResult::Completed);

    EXPECT_TRUE(prompt.requests.empty());
    EXPECT_EQ(Names(target), (std::vector<std::string>{"a-qdx.mp3", "b-qdx.mp3"}));
    // The run records exactly the links it was given, in DownList's own format, for Order History
    // to offer later.
    EXPECT_EQ(test::ReadFile(shop.downListPath()), DownList::Format(links));
    EXPECT_EQ(Names(program.File("FileDown")),
              (std::vector<std::string>{"DownList.txt", "a.zip", "b.zip"}));

    // The one relist happens while the window is still visible. At that point the step label and
    // progress already show the last unzip, 2 of 2.
    EXPECT_EQ(relists, 1);
    EXPECT_TRUE(snapshot.visible);
    EXPECT_EQ(snapshot.title, "File Download");
    EXPECT_EQ(snapshot.dialogId, 175);
    const QString folder = QString::fromStdString(target);
    EXPECT_EQ(
        snapshot.lines,
        (QStringList{"<< Down Load Start >>", "  (1) Down Load Complete --> " + folder + "/a.zip",
                     "  (2) Down Load Complete --> " + folder + "/b.zip", "<< Down Load End >>"}));
    // The step line carries the position over the total and the target folder; here the second of
    // two archives was the last one unpacked.
    EXPECT_EQ(snapshot.step, " [2/2] Unzip Compress File --> b.zip : " + folder);
    EXPECT_EQ(snapshot.progress, 2);
    EXPECT_EQ(snapshot.maximum, 2);
    EXPECT_EQ(DownloadWindow(), nullptr);  // removed at the end of the run
}

// DownList holds three links, and the dialog answer checks all of them then unchecks b.zip. Only a
// and c are fetched, yet the log numbering keeps each link's place in the list of three.
TEST_F(ShopDownloadWindowsTest, OrderHistoryDownloadsTheCheckedLinksAgain) {
    ASSERT_TRUE(
        DownList::Write(shop.downListPath(),
                        {Link("a.zip", "Song A"), Link("b.zip", "Song B"), Link("c.zip", "Song C")})
            .ok());
    // Checks the dialog's title, id, column headings, widths and the row for the second link
    // before answering.
    AnswerSelection([](CSelectDownloadDlg& dialog) {
        EXPECT_EQ(dialog.windowTitle(), "Select Downlaod File");
        EXPECT_EQ(dialog.property("dialogId").toInt(), 180);
        QTableWidget* list = dialog.linkList();
        EXPECT_EQ(list->property("controlId").toInt(), 1172);
        EXPECT_TRUE(list->showGrid());
        EXPECT_EQ(list->horizontalHeaderItem(0)->text(), "Song No");
        EXPECT_EQ(list->horizontalHeaderItem(1)->text(), "Title");
        EXPECT_EQ(list->columnWidth(0), 120);
        EXPECT_EQ(list->columnWidth(1), 430);
        ASSERT_EQ(list->rowCount(), 3);
        EXPECT_EQ(list->item(1, 0)->text(), "b.zip");
        EXPECT_EQ(list->item(1, 1)->text(), "Song B");
        EXPECT_EQ(dialog.checkAllBox()->text(), "CheckAll");
        // A click on CheckAll checks every row; unchecking row 1 afterwards leaves a.zip and
        // c.zip.
        QTest::mouseClick(dialog.checkAllBox(), Qt::LeftButton);
        EXPECT_EQ(dialog.Checks(), (std::vector<bool>{true, true, true}));
        list->item(1, 0)->setCheckState(Qt::Unchecked);
        dialog.accept();
    });
    const std::optional<DownloadRunResult> result = shop.RunOrderHistory(nullptr);
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(*result, DownloadRunResult::Completed);

    EXPECT_EQ(Names(target), (std::vector<std::string>{"a-qdx.mp3", "c-qdx.mp3"}));
    const std::string logText = test::ReadFile(log.path());
    // c.zip logs as [3/3] and no [2/3] line exists, so skipped rows keep their numbers rather than
    // being renumbered.
    EXPECT_NE(logText.find(" [1/3] Downloading --> a.zip : Song A"), std::string::npos);
    EXPECT_NE(logText.find(" [3/3] Downloading --> c.zip : Song C"), std::string::npos);
    EXPECT_EQ(logText.find("[2/3]"), std::string::npos);
    EXPECT_EQ(snapshot.step,
              " [3/3] Unzip Compress File --> c.zip : " + QString::fromStdString(target));
    // The progress maximum is 3, the whole list, not the two checked links.
    EXPECT_EQ(snapshot.maximum, 3);
    EXPECT_EQ(relists, 1);
    EXPECT_EQ(DownloadWindow(), nullptr);
}

// With no DownList.txt, the selection dialog still opens with zero rows. OK with nothing checked
// then reports no selection. Both messages are shown in that order, and no run starts.
TEST_F(ShopDownloadWindowsTest, OrderHistoryWithoutAListOrAChoiceDownloadsNothing) {
    AnswerSelection([](CSelectDownloadDlg& dialog) {
        EXPECT_EQ(dialog.linkList()->rowCount(), 0);
        // The OK button is found by object name, not by control id.
        QTest::mouseClick(dialog.findChild<QPushButton*>("okButton"), Qt::LeftButton);
    });
    // nullopt means no run was started, as opposed to a run that returned an outcome.
    EXPECT_FALSE(shop.RunOrderHistory(nullptr).has_value());
    EXPECT_EQ(prompt.texts(), (std::vector<std::string>{"DownLoad File Information no Exist !",
                                                        "No File Select !    "}));
    EXPECT_EQ(relists, 0);
    EXPECT_TRUE(Names(target).empty());
}

// a.zip downloads but gone.zip gets 404. The run reports the connection message and stops before
// any unpacking, so even the good archive never reaches the target.
TEST_F(ShopDownloadWindowsTest, AFailedDownloadStopsTheRunBeforeUnpacking) {
    const std::vector<DownloadLink> links = {Link("a.zip", "Song A"), Link("gone.zip", "Gone")};
    EXPECT_EQ(shop.StartDownloadRunA(links, nullptr), DownloadRunResult::DownloadFailed);
    EXPECT_EQ(
        prompt.texts(),
        (std::vector<std::string>{"DownLoad File Processing Fail ! : Internet not Connect  "}));
    EXPECT_TRUE(Names(target).empty());
    EXPECT_EQ(relists, 0);
    EXPECT_EQ(DownloadWindow(), nullptr);
}

}  // namespace
}  // namespace tunovex

namespace tunovex {
namespace {

// The File Download window's close box or Esc during a stalled download stops the run: no
// message, no partial archive, nothing unpacked, the window gone; the next run works as ever.
TEST_F(ShopDownloadWindowsTest, ClosingTheWindowDuringARunStopsIt) {
    // Two ways to close the window: close(), and Esc sent to whichever widget has focus.
    const std::function<void(CFileDownloadDlg&)> closers[] = {
        [](CFileDownloadDlg& window) { window.close(); },
        [](CFileDownloadDlg& window) {
            QWidget* focused = window.focusWidget();
            // Key events go to the focused widget, so Esc is sent there, falling back to the
            // window itself when nothing has focus.
            QTest::keyClick(focused != nullptr ? focused : &window, Qt::Key_Escape);
        },
    };
    for (const auto& closeWindow : closers) {
        bool closedWhileRunning = false;
        // After 400 ms the run is stuck on the stalled second link. The timer records that the
        // shop is busy with the window showing, then closes it. Capturing by reference is sound
        // because StartDownloadRunA does not return until the run stops.
        QTimer::singleShot(400, [&] {
            CFileDownloadDlg* window = DownloadWindow();
            ASSERT_NE(window, nullptr);
            closedWhileRunning = shop.busy() && window->isVisible();
            closeWindow(*window);
        });
        QElapsedTimer took;
        took.start();
        // a.zip completes first, then the stalled link holds the run until the window is closed.
        EXPECT_EQ(shop.StartDownloadRunA(
                      {Link("a.zip", "Song A"), {"Stalls", server.Url("/stall.zip")}}, nullptr),
                  DownloadRunResult::Stopped);
        EXPECT_TRUE(closedWhileRunning);
        // Finishing well under 5 s shows that closing stopped the run rather than waiting on the
        // server.
        EXPECT_LT(took.elapsed(), 5000);
        EXPECT_TRUE(prompt.requests.empty());
        // a.zip stays in FileDown, but no partial archive from the stalled link is left behind.
        EXPECT_EQ(Names(program.File("FileDown")),
                  (std::vector<std::string>{"DownList.txt", "a.zip"}));
        EXPECT_TRUE(Names(target).empty());
        EXPECT_EQ(DownloadWindow(), nullptr);
        EXPECT_FALSE(shop.busy());
    }
    // After both stopped runs a fresh one completes, so a stop leaves no busy state behind.
    EXPECT_EQ(shop.StartDownloadRunA({Link("b.zip", "Song B")}, nullptr),
              DownloadRunResult::Completed);
    EXPECT_EQ(Names(target), std::vector<std::string>{"b-qdx.mp3"});
}

}  // namespace
}  // namespace tunovex
