#include <gtest/gtest.h>
#include <httplib.h>

#include <filesystem>

#include "shop/CurlUrlDownloader.h"
#include "tests/shop/LoopbackServer.h"
#include "tests/support/TempDir.h"

namespace tunovex {
namespace {

class CountingPump : public MessagePump {
public:
    void Pump() override { ++rounds; }
    int rounds = 0;
};

struct Report {
    DownloadReport report;
    uint64_t progress;
    uint64_t maximum;
};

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
        body.resize(300000);
        for (size_t i = 0; i < body.size(); ++i) {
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
                                       if (offset > 0) {
                                           return false;
                                       }
                                       const std::string part(1000, 'p');
                                       sink.write(part.data(), part.size());
                                       return true;
                                   });
        });
        server.Start();
    }

    std::string body;
    test::LoopbackServer server;
    test::TempDir dir;
    CountingPump pump;
    CurlUrlDownloader downloader{pump};
};

TEST_F(UrlDownloaderTest, DownloadsWithBeginDataAndEndReports) {
    RecordingProgress progress;
    const Status result =
        downloader.Download(server.Url("/song.zip"), dir.File("a.zip"), &progress);
    ASSERT_TRUE(result.ok()) << result.message();
    EXPECT_EQ(test::ReadFile(dir.File("a.zip")), body);
    EXPECT_EQ(FileNames(dir.path()), std::vector<std::string>{"a.zip"});

    ASSERT_GE(progress.reports.size(), 3u);
    EXPECT_EQ(progress.reports.front().report, DownloadReport::BeginData);
    EXPECT_EQ(progress.reports.back().report, DownloadReport::EndData);
    EXPECT_EQ(progress.reports.back().progress, body.size());
    uint64_t last = 0;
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
        EXPECT_FALSE(downloader.Download(url, dir.File("new.zip"), &fresh).ok());
        EXPECT_EQ(test::ReadFile(dir.File("old.zip")), "an earlier whole archive");
        EXPECT_EQ(FileNames(dir.path()), std::vector<std::string>{"old.zip"}) << url;
    }
    EXPECT_NE(downloader.Download(server.Url("/missing.zip"), dir.File("x"), nullptr)
                  .message()
                  .find("404"),
              std::string::npos);
}

TEST_F(UrlDownloaderTest, RefusedConnectionAndMissingFolderFail) {
    const std::string url = server.Url("/song.zip");
    EXPECT_FALSE(downloader.Download(url, dir.File("no/such/folder/a.zip"), nullptr).ok());
    server.Stop();
    EXPECT_FALSE(downloader.Download(url, dir.File("a.zip"), nullptr).ok());
    EXPECT_TRUE(FileNames(dir.path()).empty());
}

}  // namespace
}  // namespace tunovex
