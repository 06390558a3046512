/*
 * Tests that a download run saves the order's link list, fetches each archive over HTTP from a
 * loopback server, unpacks it into the target folder, and logs and shows each step. The fixture
 * starts one server whose routes serve zip archives from a map and also cover a missing file, a
 * body over 4 GiB and a stalled transfer. Runs are built over a counting message pump, a scripted
 * prompt, a log with a fixed clock and a recording view, so tests check the exact messages and
 * files left behind. The stoppable runs share one StopRequest with their downloader, and tests
 * call Request on it from view or pump callbacks to stop a run midway.
 */
#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <thread>

#include "shop/CurlUrlDownloader.h"
#include "shop/DownList.h"
#include "shop/DownloadRun.h"
#include "shop/OrderHistory.h"
#include "shop/ShopPaths.h"
#include "tests/shop/LoopbackServer.h"
#include "tests/shop/ZipFixture.h"
#include "tests/support/ScriptedPrompt.h"
#include "tests/support/TempDir.h"

namespace tunovex {
namespace {

// Counts each Pump call and can run a hook on it, so a test can act after a set number of rounds
// while a download is waiting.
class CountingPump : public MessagePump {
public:
    void Pump() override {
        ++rounds;
        if (onPump) {
            onPump();
        }
    }
    int rounds = 0;
    std::function<void()> onPump;
};

// Records what the File Download window is told, one string per call.
class RecordingView : public DownloadView {
public:
    // The onStep hook lets a test react at the moment a given step is shown, before the run goes
    // on.
    void ShowStep(const std::string& text) override {
        calls.push_back("step:" + text);
        if (onStep) {
            onStep(text);
        }
    }
    void AddLine(const std::string& text) override { calls.push_back("line:" + text); }
    void SetProgressRange(int maximum) override {
        calls.push_back(std::string("range:").append(std::to_string(maximum)));
    }
    void SetProgress(int value) override {
        progress.push_back(value);
        calls.push_back(std::string("progress:").append(std::to_string(value)));
    }
    void Pause(int milliseconds) override {
        calls.push_back(std::string("pause:").append(std::to_string(milliseconds)));
    }
    void Close() override { calls.push_back("close"); }

    // Returns the recorded calls that start with prefix, with the prefix removed, in call order.
    // For example, Calls("range:") gives {"100", "2"} for the calls "range:100" and "range:2".
    std::vector<std::string> Calls(std::string_view prefix) const {
        std::vector<std::string> found;
        for (const std::string& call : calls) {
            if (call.starts_with(prefix)) {
                found.push_back(call.substr(prefix.size()));
            }
        }
        return found;
    }

    std::vector<std::string> calls;
    std::vector<int> progress;
    std::function<void(const std::string&)> onStep;
};

// A constant clock, so every log line gets the same stamp of fixed width.
std::tm FixedTime() {
    std::tm time{};
    time.tm_year = 124;
    time.tm_mon = 0;
    time.tm_mday = 2;
    time.tm_hour = 3;
    time.tm_min = 4;
    time.tm_sec = 5;
    return time;
}

// Sorted so that comparisons do not depend on the order the directory lists its entries in.
std::vector<std::string> Names(const std::string& dir) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

class DownloadRunTest : public testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directory(program.path() + "/FileDown");
        std::filesystem::create_directory(target);
        // Each archive holds a 70000-byte mp3 and a .cdg. The tests expect only the mp3 name in
        // the target folder.
        for (const char* song : {"a", "b", "c", "d", "e"}) {
            archives[std::string(song) + ".zip"] =
                test::ZipBytes({{std::string(song) + "-qdx.mp3", std::string(70000, song[0])},
                                {std::string(song) + ".cdg", "graphics"}});
        }
        // Not zip data, so a download of it succeeds but unpacking it fails.
        archives["bad.zip"] = "this is no archive";
        // These are served like any archive, so a run that refuses them must do so because of the
        // name, not because of a failed request.
        archives["DownList.txt"] = "a download that would replace the list";
        archives["downlist.TXT"] = "a download that would replace the list";
        // The pattern captures a single path segment, which is then looked up in archives. A name
        // that is not in the map gets a 404. A bare "/files/" matches no route at all.
        server.server().Get(R"(/files/([^/]+))",
                            [this](const httplib::Request& request, httplib::Response& response) {
                                const auto found = archives.find(request.matches[1]);
                                if (found == archives.end()) {
                                    response.status = 404;
                                    return;
                                }
                                response.set_content(found->second, "application/zip");
                            });
        // Claims more than 4 GiB.
        server.server().Get("/huge.zip", [](const httplib::Request&, httplib::Response& r) {
            // The declared length, 4294967297 bytes, is one byte over
            // DownloadRun::kMaxArchiveBytes. The provider keeps sending 64 KiB chunks, so only a
            // size check can end this download.
            r.set_content_provider((uint64_t{4} << 30) + 1, "application/zip",
                                   [](size_t, size_t, httplib::DataSink& sink) {
                                       const std::string part(65536, 'h');
                                       return sink.write(part.data(), part.size());
                                   });
        });
        // Sends part of an archive, then nothing until the test ends.
        server.server().Get("/stall.zip", [this](const httplib::Request&, httplib::Response& r) {
            // The first call sends the 4-byte zip signature. Every later call blocks until
            // released is set, then returns false to end the response.
            r.set_content_provider(
                100000, "application/zip", [this](size_t offset, size_t, httplib::DataSink& sink) {
                    if (offset == 0) {
                        return sink.write("PK\3\4", 4);
                    }
                    while (!released) {
                        std::this_thread::sleep_for(std::chrono::milliseconds(5));
                    }
                    return false;
                });
        });
        server.Start();
    }

    // Unblocks the stalled handler before the members are destroyed. The server's destructor joins
    // its thread, which would otherwise wait forever.
    void TearDown() override { released = true; }

    DownloadLink Link(const std::string& name, const std::string& title) {
        return {title, server.Url("/files/" + name)};
    }

    DownloadRun MakeRun() {
        // The program path gets a trailing "/" because the paths the tests expect are joined
        // straight onto it. The callback counts how often the run asks for the song list to be
        // redone.
        return DownloadRun(DownloadRunServices{downloader, prompt, pump, log}, program.path() + "/",
                           target, view, [this] { ++relists; });
    }
    // A run whose window can be asked to stop it.
    DownloadRun MakeStoppableRun() {
        // Same as MakeRun, but the run and its downloader share stop, so one Request ends the
        // download as well as the run.
        return DownloadRun(DownloadRunServices{stoppableDownloader, prompt, pump, log, &stop},
                           program.path() + "/", target, view, [this] { ++relists; });
    }

    // The log's messages, without their time stamps.
    std::vector<std::string> LogMessages() const {
        std::vector<std::string> messages;
        const std::string text = test::ReadFile(log.path());
        size_t start = 0;
        while (start < text.size()) {
            const size_t end = text.find("\r\n", start);
            // Skips the 22-character time stamp at the start of each line and drops the "\r\n".
            messages.push_back(text.substr(start + 22, end - start - 22));
            start = end + 2;
        }
        return messages;
    }

    std::vector<std::string> PromptTexts() const {
        std::vector<std::string> texts;
        for (const PromptRequest& request : prompt.requests) {
            texts.push_back(request.text);
        }
        return texts;
    }

    test::TempDir program;
    // Initialized from program, so it must stay declared after it.
    std::string target = program.File("target");
    std::map<std::string, std::string> archives;
    std::atomic<bool> released{false};
    test::LoopbackServer server;
    CountingPump pump;
    // Members are built in declaration order, so pump must come before the downloaders and stop
    // before stoppableDownloader.
    CurlUrlDownloader downloader{pump};
    StopRequest stop;
    CurlUrlDownloader stoppableDownloader{pump, CurlDownloaderOptions{.stop = &stop}};
    test::ScriptedPrompt prompt;
    AppLog log{program.path() + "/", FixedTime};
    RecordingView view;
    int relists = 0;
};

TEST_F(DownloadRunTest, RunAfterOrderSavesTheListDownloadsUnpacksAndLogs) {
    const std::vector<DownloadLink> links = {Link("a.zip", "Song A"), Link("b.zip", "Song B")};
    DownloadRun run = MakeRun();
    EXPECT_EQ(run.RunAfterOrder(links), DownloadRunResult::Completed);

    // A run that completes asks the user nothing.
    EXPECT_TRUE(prompt.requests.empty());
    EXPECT_EQ(LogMessages(), (std::vector<std::string>{
                                 "<< Down Load Start >>",
                                 " [1/2] Downloading --> a.zip : Song A",
                                 "  (1) Down Load Complete --> " + target + "/a.zip",
                                 " [2/2] Downloading --> b.zip : Song B",
                                 "  (2) Down Load Complete --> " + target + "/b.zip",
                                 "<< Down Load End >>",
                             }));
    EXPECT_EQ(view.Calls("line:"),
              (std::vector<std::string>{
                  "<< Down Load Start >>", "  (1) Down Load Complete --> " + target + "/a.zip",
                  "  (2) Down Load Complete --> " + target + "/b.zip", "<< Down Load End >>"}));
    EXPECT_EQ(view.Calls("step:"),
              (std::vector<std::string>{" [1/2] Downloading --> a.zip : Song A",
                                        " [2/2] Downloading --> b.zip : Song B",
                                        " [1/2] Unzip Compress File --> a.zip : " + target,
                                        " [2/2] Unzip Compress File --> b.zip : " + target}));
    // The three range calls recorded in order: 100, then 100, then 2, the number of links.
    EXPECT_EQ(view.Calls("range:"), (std::vector<std::string>{"100", "100", "2"}));
    // The window is paused for 2000 ms and then closed, as its last two calls.
    EXPECT_EQ(std::vector<std::string>(view.calls.end() - 2, view.calls.end()),
              (std::vector<std::string>{"pause:2000", "close"}));
    for (const int value : view.progress) {
        EXPECT_GE(value, 0);
        EXPECT_LE(value, 100);
    }
    EXPECT_NE(std::find(view.progress.begin(), view.progress.end(), 100), view.progress.end());

    EXPECT_EQ(Names(target), (std::vector<std::string>{"a-qdx.mp3", "b-qdx.mp3"}));
    EXPECT_EQ(Names(program.path() + "/FileDown"),
              (std::vector<std::string>{"DownList.txt", "a.zip", "b.zip"}));
    // Each link is stored as title|address, entries are joined by "<br>", and the list ends with
    // "<eof>".
    EXPECT_EQ(test::ReadFile(run.downListPath()),
              "Song A|" + links[0].address + "<br>Song B|" + links[1].address + "<br><eof>");
    EXPECT_EQ(relists, 1);
    // The floor adds up to 310 pump rounds, so the run must have kept the message loop going while
    // it worked.
    EXPECT_GE(pump.rounds, 100 + 2 * 30 + 2 * 30 + 2 * 30 + 30);
}

TEST_F(DownloadRunTest, FailedDownloadStopsTheRunBeforeAnyUnpacking) {
    DownloadRun run = MakeRun();
    // The second link gets a 404. B and the nameless link are never tried, nothing is unpacked,
    // and a.zip stays in FileDown.
    EXPECT_EQ(run.RunAfterOrder({Link("a.zip", "A"),
                                 Link("gone.zip", "Gone"),
                                 Link("b.zip", "B"),
                                 {"No name", server.Url("/files/")}}),
              DownloadRunResult::DownloadFailed);
    EXPECT_EQ(PromptTexts(),
              std::vector<std::string>{"DownLoad File Processing Fail ! : Internet not Connect  "});
    EXPECT_EQ(prompt.requests[0].caption, "tunovex");
    EXPECT_EQ(prompt.requests[0].icon, PromptIcon::Warning);
    const std::vector<std::string> messages = LogMessages();
    EXPECT_EQ(messages.back(), " [2/4] Downloading --> gone.zip : Gone");
    EXPECT_TRUE(Names(target).empty());
    EXPECT_EQ(Names(program.path() + "/FileDown"),
              (std::vector<std::string>{"DownList.txt", "a.zip"}));
    EXPECT_EQ(relists, 0);
    // A failed run leaves the window open and does not redo the list.
    EXPECT_TRUE(view.Calls("close").empty());

    // A link without a file name fails the same way.
    prompt.requests.clear();
    // The path ends in "/", so the link has no file name to save under.
    EXPECT_EQ(run.RunAfterOrder({{"No name", server.Url("/files/")}}),
              DownloadRunResult::DownloadFailed);
    EXPECT_EQ(PromptTexts(),
              std::vector<std::string>{"DownLoad File Processing Fail ! : Internet not Connect  "});
}

// The list was written first; a link named like it must not replace it.
TEST_F(DownloadRunTest, ALinkNamingTheProgramsOwnFileOrAFolderIsAFailedDownload) {
    // Both cases of the list's own name, a parent-folder path and a subfolder path, each tried
    // after a good link.
    for (const std::string& bad : {std::string("DownList.txt"), std::string("downlist.TXT"),
                                   std::string("..\\x.zip"), std::string("a\\b.zip")}) {
        prompt.requests.clear();
        const std::vector<DownloadLink> links = {Link("a.zip", "A"), Link(bad, "Bad")};
        DownloadRun run = MakeRun();
        EXPECT_EQ(run.RunAfterOrder(links), DownloadRunResult::DownloadFailed) << bad;
        EXPECT_EQ(
            PromptTexts(),
            std::vector<std::string>{"DownLoad File Processing Fail ! : Internet not Connect  "})
            << bad;
        // The list written at the start is still exactly what DownList::Format gives, so the bad
        // link did not overwrite it.
        EXPECT_EQ(test::ReadFile(run.downListPath()), DownList::Format(links)) << bad;
        EXPECT_EQ(Names(program.path() + "/FileDown"),
                  (std::vector<std::string>{"DownList.txt", "a.zip"}))
            << bad;
        EXPECT_TRUE(Names(target).empty()) << bad;
    }
    // Only the list's exact name is refused, in any case. A longer name that merely starts with it
    // is still an archive name.
    EXPECT_TRUE(IsArchiveFileName("DownList.txt.zip"));
    EXPECT_TRUE(IsArchiveFileName("100001.zip"));
    for (const char* name : {"", ".", "..", "DOWNLIST.TXT", "a/b.zip", "a\\b.zip"}) {
        EXPECT_FALSE(IsArchiveFileName(name)) << name;
    }
}

TEST_F(DownloadRunTest, AnArchiveLargerThan4GiBIsAFailedDownloadAndLeavesNoFile) {
    DownloadRun run = MakeRun();
    // The a.zip download completes. The huge one fails on size, and no partial file of it is left
    // in FileDown.
    EXPECT_EQ(run.RunAfterOrder({Link("a.zip", "A"), {"Huge", server.Url("/huge.zip")}}),
              DownloadRunResult::DownloadFailed);
    EXPECT_EQ(PromptTexts(),
              std::vector<std::string>{"DownLoad File Processing Fail ! : Internet not Connect  "});
    EXPECT_EQ(Names(program.path() + "/FileDown"),
              (std::vector<std::string>{"DownList.txt", "a.zip"}));
    EXPECT_TRUE(Names(target).empty());
    EXPECT_EQ(DownloadRun::kMaxArchiveBytes, uint64_t{4} << 30);
}

TEST_F(DownloadRunTest, AStopDuringADownloadEndsTheRunWithoutAMessageOrPartialFile) {
    DownloadRun run = MakeStoppableRun();
    view.onStep = [&](const std::string& step) {
        if (step.find("stall.zip") != std::string::npos) {
            // The user's click arrives while the stalled download waits: after the 30 rounds
            // before it and some of its own.
            pump.onPump = [&, start = pump.rounds] {
                if (pump.rounds > start + 40) {
                    stop.Request();
                }
            };
        }
    };
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(run.RunAfterOrder(
                  {Link("a.zip", "A"), {"Stalls", server.Url("/stall.zip")}, Link("b.zip", "B")}),
              DownloadRunResult::Stopped);
    // Ending well within 10 seconds shows the stop does not wait for the stalled server, which
    // would never finish.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
    EXPECT_TRUE(prompt.requests.empty());
    EXPECT_EQ(Names(program.path() + "/FileDown"),
              (std::vector<std::string>{"DownList.txt", "a.zip"}));
    EXPECT_TRUE(Names(target).empty());
    EXPECT_EQ(relists, 0);
    // The log stops at the stalled step, with no end marker.
    EXPECT_EQ(LogMessages().back(), " [2/3] Downloading --> stall.zip : Stalls");
}

TEST_F(DownloadRunTest, AStopWhileUnpackingKeepsWhatIsUnpackedAndListsIt) {
    DownloadRun run = MakeStoppableRun();
    view.onStep = [&](const std::string& step) {
        // Stops as the first archive's unpack step is shown. The test then expects that archive
        // unpacked and the other two not.
        if (step.starts_with(" [1/3] Unzip")) {
            stop.Request();
        }
    };
    EXPECT_EQ(run.RunAfterOrder({Link("a.zip", "A"), Link("b.zip", "B"), Link("c.zip", "C")}),
              DownloadRunResult::Stopped);
    EXPECT_TRUE(prompt.requests.empty());
    EXPECT_EQ(Names(target), std::vector<std::string>{"a-qdx.mp3"});
    // The list is redone once, because something was unpacked before the stop.
    EXPECT_EQ(relists, 1);
    EXPECT_NE(LogMessages().back(), "<< Down Load End >>");
    EXPECT_TRUE(view.Calls("close").empty());
}

TEST_F(DownloadRunTest, UnpackFailureIsShownAndTheOtherArchivesStillUnpack) {
    DownloadRun run = MakeRun();
    EXPECT_EQ(run.RunAfterOrder({Link("bad.zip", "Bad"), Link("c.zip", "C")}),
              DownloadRunResult::Completed);
    // The unpack error names the archive's full path. The run still completes, and c.zip is
    // unpacked after the failure.
    EXPECT_EQ(PromptTexts(), std::vector<std::string>{"Unzip Error ! : ( " + program.path() +
                                                      "/FileDown/bad.zip ) not found !"});
    EXPECT_EQ(Names(target), std::vector<std::string>{"c-qdx.mp3"});
    EXPECT_EQ(LogMessages().back(), "<< Down Load End >>");
    EXPECT_EQ(relists, 1);
}

TEST_F(DownloadRunTest, UnwritableDownloadListIsReportedAndTheDownloadGoesOn) {
    DownloadRun run = MakeRun();
    // A folder at the list's path makes writing the list fail. The test expects a prompt, and the
    // download still runs to completion.
    std::filesystem::create_directory(run.downListPath());
    EXPECT_EQ(run.RunAfterOrder({Link("a.zip", "A")}), DownloadRunResult::Completed);
    EXPECT_EQ(PromptTexts(), std::vector<std::string>{"File Create Error ! : " + program.path() +
                                                      "/FileDown/DownList.txt"});
    EXPECT_EQ(Names(target), std::vector<std::string>{"a-qdx.mp3"});
}

TEST_F(DownloadRunTest, OrderHistoryFetchesTheCheckedLinksAtTheirPlacesInTheList) {
    const std::vector<DownloadLink> links = {Link("a.zip", "A"), Link("b.zip", "B"),
                                             Link("c.zip", "C"), Link("d.zip", "D"),
                                             Link("e.zip", "E")};
    DownloadRun run = MakeRun();
    // Writes the list, which OrderHistory then reads back unchanged.
    ASSERT_TRUE(DownList::Write(run.downListPath(), links).ok());

    OrderHistory history(prompt, run.downListPath());
    history.Load();
    EXPECT_EQ(history.links(), links);
    // Selects B and D, the second and fourth links.
    ASSERT_TRUE(history.Confirm({false, true, false, true, false}));
    EXPECT_EQ(run.RunOrderHistory(history.links(), history.selected()),
              DownloadRunResult::Completed);

    // The step numbers keep each link's place in the whole list, [2/5] and [4/5], and the last
    // range is 5, not 2.
    EXPECT_EQ(view.Calls("step:"),
              (std::vector<std::string>{" [2/5] Downloading --> b.zip : B",
                                        " [4/5] Downloading --> d.zip : D",
                                        " [2/5] Unzip Compress File --> b.zip : " + target,
                                        " [4/5] Unzip Compress File --> d.zip : " + target}));
    EXPECT_EQ(view.Calls("range:").back(), "5");
    EXPECT_EQ(Names(target), (std::vector<std::string>{"b-qdx.mp3", "d-qdx.mp3"}));
    // The test expects two close calls on the view for this run.
    EXPECT_EQ(view.Calls("close").size(), 2u);
    EXPECT_TRUE(prompt.requests.empty());
}

TEST_F(DownloadRunTest, OrderHistoryWithoutAListOrWithoutAChoice) {
    // The file path does not exist. Load ends with no links, and confirming with no selection
    // returns false. Each case shows its own prompt.
    OrderHistory history(prompt, program.path() + "/FileDown/DownList.txt");
    history.Load();
    EXPECT_TRUE(history.links().empty());
    EXPECT_FALSE(history.Confirm({}));
    EXPECT_EQ(PromptTexts(), (std::vector<std::string>{"DownLoad File Information no Exist !",
                                                       "No File Select !    "}));
}

}  // namespace
}  // namespace tunovex
