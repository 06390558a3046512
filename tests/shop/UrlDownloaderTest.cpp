/*
 * Runs CurlUrlDownloader against a loopback HTTP server whose routes send a whole archive,
 * redirect, hang up early, stay silent, stall, trickle, announce a huge size or stream without
 * end. The fixture registers every route in SetUp. Routes that block wait on the released flag,
 * which TearDown sets. CountingPump stands in for the window's message pump: it counts each Pump
 * call the downloader makes while waiting and can run test code inside a chosen round. The tests
 * check status codes, message text, elapsed time, progress reports and which files are left in the
 * temporary folder.
 */
#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <thread>

#include "shop/CurlUrlDownloader.h"
#include "tests/shop/LoopbackServer.h"
#include "tests/support/TempDir.h"

namespace tunovex {
namespace {

// rounds is incremented before onPump runs, so the first Pump call is round 1.
class CountingPump : public MessagePump {
public:
    void Pump() override {
        ++rounds;
        if (onPump) {
            onPump(rounds);
        }
    }
    int rounds = 0;
    // Plays the window's part: what a click or a message box does inside a round.
    std::function<void(int round)> onPump;
};

struct Report {
    DownloadReport report;
    uint64_t progress;
    uint64_t maximum;
};

// Keeps every report in arrival order and counts OnStop calls, so a test can check the begin, data
// and end sequence and that the stop came exactly once.
class RecordingProgress : public DownloadProgress {
public:
    void OnProgress(DownloadReport report, uint64_t progress, uint64_t maximum) override {
        reports.push_back({report, progress, maximum});
    }
    void OnStop(const Status& result) override {
        ++stops;
        stopped = result;
    }
    std::vector<Report> reports;
    int stops = 0;
    Status stopped;
};

// Sorted so comparisons don't depend on directory order; used to prove no partial or temporary
// file is left behind.
std::vector<std::string> FileNames(const std::string& dir) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

class UrlDownloaderTest : public testing::Test {
protected:
    void SetUp() override {
        // 300000 bytes: one more than the 299999 limit that must fail below, and exactly the
        // 300000 limit that must succeed.
        body.resize(300000);
        for (size_t i = 0; i < body.size(); ++i) {
            // A position-dependent pattern, so a lost, repeated or misplaced chunk changes the
            // downloaded bytes.
            body[i] = static_cast<char>(i * 7 + i / 251);
        }
        server.server().Get("/song.zip", [this](const httplib::Request&, httplib::Response& r) {
            r.set_content(body, "application/zip");
        });
        server.server().Get("/old", [](const httplib::Request&, httplib::Response& r) {
            r.set_redirect("/song.zip");
        });
        server.server().Get("/broken", [](const httplib::Request&, httplib::Response& r) {
            // Announces 100,000 bytes and hangs up after 1,000.
            r.set_content_provider(100000, "application/zip",
                                   [](size_t offset, size_t, httplib::DataSink& sink) {
                                       // The provider is called again at offset 1000 after the
                                       // first write; returning false there aborts the response
                                       // short of its announced length.
                                       if (offset > 0) {
                                           return false;
                                       }
                                       const std::string part(1000, 'p');
                                       sink.write(part.data(), part.size());
                                       return true;
                                   });
        });
        // Answers nothing at all until the test ends.
        server.server().Get("/silent", [this](const httplib::Request&, httplib::Response& r) {
            // Holds the server thread until TearDown; the 204 only lets the handler finish
            // afterwards.
            WaitForRelease();
            r.status = 204;
        });
        // Announces 100,000 bytes, sends 1,000 and then nothing more.
        server.server().Get("/stall", [this](const httplib::Request&, httplib::Response& r) {
            r.set_content_provider(100000, "application/zip",
                                   [this](size_t offset, size_t, httplib::DataSink& sink) {
                                       if (offset == 0) {
                                           const std::string part(1000, 's');
                                           // The first call sends 1000 bytes. The next call parks
                                           // until release and then aborts.
                                           return sink.write(part.data(), part.size());
                                       }
                                       WaitForRelease();
                                       return false;
                                   });
        });
        // 20 small pieces 50 ms apart: slow, never silent for long.
        server.server().Get("/trickle", [](const httplib::Request&, httplib::Response& r) {
            r.set_chunked_content_provider(
                "application/zip", [](size_t offset, httplib::DataSink& sink) {
                    // 20 pieces of 100 bytes make 2000 bytes in about one second, but each gap is
                    // only 50 ms, well under the 400 ms stall limit used with this route.
                    if (offset >= 20 * 100) {
                        sink.done();
                        return true;
                    }
                    std::this_thread::sleep_for(std::chrono::milliseconds(50));
                    const std::string piece(100, 't');
                    return sink.write(piece.data(), piece.size());
                });
        });
        // Claims one byte more than 4 GiB.
        server.server().Get("/huge", [](const httplib::Request&, httplib::Response& r) {
            // 4 GiB plus one byte: the announced length alone exceeds the 4 GiB limit in the size
            // test.
            r.set_content_provider((uint64_t{4} << 30) + 1, "application/zip",
                                   [](size_t, size_t, httplib::DataSink& sink) {
                                       const std::string part(65536, 'h');
                                       return sink.write(part.data(), part.size());
                                   });
        });
        // Streams without announcing a size, for as long as anyone reads.
        server.server().Get("/endless", [](const httplib::Request&, httplib::Response& r) {
            // With no announced length, only a count of received bytes can stop this route.
            r.set_chunked_content_provider("application/zip", [](size_t, httplib::DataSink& sink) {
                const std::string part(65536, 'e');
                return sink.write(part.data(), part.size());
            });
        });
        server.Start();
    }

    // Lets handlers parked in WaitForRelease return. TearDown runs before the fixture's members,
    // the server among them, are destroyed.
    void TearDown() override { released = true; }

    // Polls every 5 ms. released is atomic because handlers run on server threads.
    void WaitForRelease() const {
        while (!released) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }

    // A download through a downloader that gives up after `stallLimit` of silence.
    Status Fetch(const std::string& path, std::chrono::milliseconds stallLimit,
                 uint64_t maxBytes = UrlDownloader::kNoSizeLimit,
                 const StopRequest* stop = nullptr) {
        // A fresh downloader for each call with its own options. It shares the fixture's pump, so
        // rounds keep counting across calls unless a test resets them.
        CurlUrlDownloader quick(pump, CurlDownloaderOptions{stallLimit, stop});
        return quick.Download(server.Url(path), dir.File("out.zip"), nullptr, maxBytes);
    }

    std::string body;
    std::atomic<bool> released{false};
    test::LoopbackServer server;
    test::TempDir dir;
    CountingPump pump;
    // Uses default options, whose stall limit the first test checks is 30 seconds.
    CurlUrlDownloader downloader{pump};
};

using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

TEST_F(UrlDownloaderTest, ADownloadThatReceivesNothingForTheStallLimitFails) {
    // /silent sends no response at all and /stall stops after 1000 bytes. Both must fail with the
    // stall message after at least 0.4 s and well before 5 s, leaving no file.
    for (const char* path : {"/silent", "/stall"}) {
        const Clock::time_point start = Clock::now();
        const Status result = Fetch(path, std::chrono::milliseconds(400));
        EXPECT_EQ(result.code(), StatusCode::IoError) << path;
        EXPECT_NE(result.message().find("nothing received for 0.4 seconds"), std::string::npos)
            << result.message();
        EXPECT_GE(SecondsSince(start), 0.4) << path;
        EXPECT_LT(SecondsSince(start), 5.0) << path;
        EXPECT_TRUE(FileNames(dir.path()).empty()) << path;
    }
    EXPECT_EQ(CurlDownloaderOptions().stallLimit, std::chrono::seconds(30));
}

TEST_F(UrlDownloaderTest, SlowButSteadyIsNoStallAndTheWindowsTimeIsNoSilence) {
    ASSERT_TRUE(Fetch("/trickle", std::chrono::milliseconds(400)).ok());
    EXPECT_EQ(test::ReadFile(dir.File("out.zip")), std::string(2000, 't'));

    // A message box held open for a second in the middle of a round: the data that came
    // meanwhile is there, and the download goes on.
    pump.rounds = 0;
    // Round 3 sleeps a full second, longer than the 400 ms limit, yet the download must succeed.
    // Time spent inside the pump is expected not to count as silence.
    pump.onPump = [](int round) {
        if (round == 3) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1000));
        }
    };
    const Status held = Fetch("/trickle", std::chrono::milliseconds(400));
    EXPECT_TRUE(held.ok()) << held.message();
}

TEST_F(UrlDownloaderTest, SizesPastTheLimitFailAndLeaveNoFile) {
    // This earlier archive must survive every failing case unchanged.
    test::WriteFile(dir.File("out.zip"), "an earlier whole archive");
    const struct {
        const char* path;
        uint64_t limit;
    } cases[] = {{"/huge", uint64_t{4} << 30}, {"/endless", 1 << 20}, {"/song.zip", 299999}};
    for (const auto& [path, limit] : cases) {
        const Clock::time_point start = Clock::now();
        const Status result = Fetch(path, std::chrono::seconds(30), limit);
        EXPECT_EQ(result.code(), StatusCode::IoError) << path;
        EXPECT_NE(result.message().find("larger than " + std::to_string(limit) + " bytes"),
                  std::string::npos)
            << result.message();
        // Staying under 10 s shows the huge and endless downloads stop early instead of reading
        // everything.
        EXPECT_LT(SecondsSince(start), 10.0) << path;
        EXPECT_EQ(FileNames(dir.path()), std::vector<std::string>{"out.zip"}) << path;
        EXPECT_EQ(test::ReadFile(dir.File("out.zip")), "an earlier whole archive");
    }
    ASSERT_TRUE(Fetch("/song.zip", std::chrono::seconds(30), 300000).ok());
    EXPECT_EQ(test::ReadFile(dir.File("out.zip")), body);
}

TEST_F(UrlDownloaderTest, AStopRequestedInARoundEndsTheDownloadAtOnce) {
    StopRequest stop;
    // The stop is requested inside round 5. Expecting exactly 5 rounds means the downloader must
    // end without pumping again, even though /stall would otherwise hold it for the 30 s limit.
    pump.onPump = [&](int round) {
        if (round == 5) {
            stop.Request();
        }
    };
    const Clock::time_point start = Clock::now();
    const Status result =
        Fetch("/stall", std::chrono::seconds(30), UrlDownloader::kNoSizeLimit, &stop);
    EXPECT_EQ(result.code(), StatusCode::Cancelled);
    EXPECT_LT(SecondsSince(start), 5.0);
    EXPECT_EQ(pump.rounds, 5);
    EXPECT_TRUE(FileNames(dir.path()).empty());
}

TEST_F(UrlDownloaderTest, DownloadsWithBeginDataAndEndReports) {
    RecordingProgress progress;
    const Status result =
        downloader.Download(server.Url("/song.zip"), dir.File("a.zip"), &progress);
    ASSERT_TRUE(result.ok()) << result.message();
    EXPECT_EQ(test::ReadFile(dir.File("a.zip")), body);
    EXPECT_EQ(FileNames(dir.path()), std::vector<std::string>{"a.zip"});

    // At least a begin report, one data report and an end report.
    ASSERT_GE(progress.reports.size(), 3u);
    EXPECT_EQ(progress.reports.front().report, DownloadReport::BeginData);
    EXPECT_EQ(progress.reports.back().report, DownloadReport::EndData);
    EXPECT_EQ(progress.reports.back().progress, body.size());
    uint64_t last = 0;
    // Every report between the first and last must be Data, with nondecreasing progress and a
    // maximum equal to the announced body size.
    for (size_t i = 1; i + 1 < progress.reports.size(); ++i) {
        EXPECT_EQ(progress.reports[i].report, DownloadReport::Data);
        EXPECT_GE(progress.reports[i].progress, last);
        EXPECT_EQ(progress.reports[i].maximum, body.size());
        last = progress.reports[i].progress;
    }
    EXPECT_EQ(progress.stops, 1);
    EXPECT_TRUE(progress.stopped.ok());
    EXPECT_GT(pump.rounds, 0);
}

TEST_F(UrlDownloaderTest, FollowsRedirects) {
    ASSERT_TRUE(downloader.Download(server.Url("/old"), dir.File("b.zip"), nullptr).ok());
    EXPECT_EQ(test::ReadFile(dir.File("b.zip")), body);
}

TEST_F(UrlDownloaderTest, FailuresLeaveTheDestinationAsItWas) {
    test::WriteFile(dir.File("old.zip"), "an earlier whole archive");
    // A 404, a body cut short, a non-HTTP scheme and a malformed URL.
    for (const std::string& url : {server.Url("/missing.zip"), server.Url("/broken"),
                                   std::string("file:///etc/hostname"), std::string("nonsense")}) {
        RecordingProgress progress;
        const Status result = downloader.Download(url, dir.File("old.zip"), &progress);
        EXPECT_FALSE(result.ok()) << url;
        EXPECT_EQ(progress.stops, 1);
        EXPECT_FALSE(progress.stopped.ok());
        for (const Report& report : progress.reports) {
            EXPECT_NE(report.report, DownloadReport::EndData) << url;
        }
        RecordingProgress fresh;
        // A failing download to a destination that doesn't exist yet must not create it either.
        EXPECT_FALSE(downloader.Download(url, dir.File("new.zip"), &fresh).ok());
        EXPECT_EQ(test::ReadFile(dir.File("old.zip")), "an earlier whole archive");
        EXPECT_EQ(FileNames(dir.path()), std::vector<std::string>{"old.zip"}) << url;
    }
    // The HTTP status code is expected to appear in the failure message.
    EXPECT_NE(downloader.Download(server.Url("/missing.zip"), dir.File("x"), nullptr)
                  .message()
                  .find("404"),
              std::string::npos);
}

TEST_F(UrlDownloaderTest, RefusedConnectionAndMissingFolderFail) {
    const std::string url = server.Url("/song.zip");
    // A missing folder fails while the server is up; after Stop, the refused connection fails too,
    // and neither leaves a file.
    EXPECT_FALSE(downloader.Download(url, dir.File("no/such/folder/a.zip"), nullptr).ok());
    server.Stop();
    EXPECT_FALSE(downloader.Download(url, dir.File("a.zip"), nullptr).ok());
    EXPECT_TRUE(FileNames(dir.path()).empty());
}

}  // namespace
}  // namespace tunovex
