/*
 * Tests CatalogSearch. On the first search of a run it downloads the song catalogue to a file
 * through a UrlDownloader; on every search it reads that file and lists matches into a
 * CatalogSearchView. ShopRunState carries catalogFetched between searches and between search
 * objects of the same run, so a later search or dialog reads the file without downloading.
 * FakeDownloader records each address and size cap and plays the progress calls of a download, and
 * RecordingView keeps every status line and result. The last test covers how the shop address is
 * read from settings.
 */
#include <gtest/gtest.h>

#include "shop/CatalogSearch.h"
#include "shop/ShopAddress.h"
#include "tests/support/MemorySettingsStore.h"
#include "tests/support/TempDir.h"

namespace tunovex {
namespace {

// Serves a body, or fails, the way the downloader reports to its caller.
class FakeDownloader : public UrlDownloader {
public:
    using UrlDownloader::Download;
    // Failure reports Cancelled when stopped and IoError otherwise, through OnStop and the return
    // value. Success writes body to path and reports begin, data and, unless reportEnd is false,
    // end, then a successful stop.
    Status Download(const std::string& url, const std::string& path, DownloadProgress* progress,
                    uint64_t maxBytes) override {
        urls.push_back(url);
        limits.push_back(maxBytes);
        if (fail || stopped) {
            const Status failure(stopped ? StatusCode::Cancelled : StatusCode::IoError, "refused");
            progress->OnStop(failure);
            return failure;
        }
        test::WriteFile(path, body);
        progress->OnProgress(DownloadReport::BeginData, 0, body.size());
        progress->OnProgress(DownloadReport::Data, body.size(), body.size());
        if (reportEnd) {
            progress->OnProgress(DownloadReport::EndData, body.size(), body.size());
        }
        progress->OnStop(Status::Success());
        return Status::Success();
    }

    std::string body;
    bool fail = false;
    bool stopped = false;
    bool reportEnd = true;
    std::vector<std::string> urls;
    std::vector<uint64_t> limits;
};

class RecordingView : public CatalogSearchView {
public:
    void ShowStatus(const std::string& text) override { statuses.push_back(text); }
    // clears counts resets, so a test can tell whether the list was touched at all.
    void ClearResults() override {
        results.clear();
        ++clears;
    }
    void AddResult(const SongRecord& song) override { results.push_back(song); }
    void ActivateResultList() override { ++activations; }

    std::vector<std::string> statuses;
    std::vector<SongRecord> results;
    int clears = 0;
    int activations = 0;
};

class CatalogSearchTest : public testing::Test {
protected:
    // Each call builds a new search sharing the downloader, run state and view, like a new dialog
    // in the same run.
    CatalogSearch MakeSearch() {
        return CatalogSearch(downloader, runState, CatalogFilePath(dir.path() + "/"),
                             "http://127.0.0.1:9/vedovidavod/Total_Songs.php", view);
    }

    test::TempDir dir;
    FakeDownloader downloader;
    ShopRunState runState;
    RecordingView view;
};

// Records end in "<br>" and split into number, title and artist at "|".
constexpr const char* kCatalog = "1|I LOVE YOU|THE BAND<br>2|NIGHT|SOLO<br>3|LOVELY|ANOTHER<br>";

TEST_F(CatalogSearchTest, FirstSearchOfTheRunDownloadsThenEverySearchReadsTheFile) {
    downloader.body = kCatalog;
    CatalogSearch search = MakeSearch();
    // The first argument matches titles in any letter case: "love" finds 1 and 3, not NIGHT.
    EXPECT_EQ(search.Search("love", ""), SearchOutcome::Listed);
    const std::string size = std::to_string(std::string(kCatalog).size());
    // The progress line shows 0 at begin and the body size at both data and end, before the
    // success and reading lines.
    EXPECT_EQ(view.statuses,
              (std::vector<std::string>{" Search Progress = 0", " Search Progress = " + size,
                                        " Search Progress = " + size,
                                        " Song List Download Success.", " Title reading ...",
                                        " Title output (please wait) ...", " Search Result = 2"}));
    ASSERT_EQ(view.results.size(), 2u);
    EXPECT_EQ(view.results[0], (SongRecord{{"1", "I LOVE YOU", "THE BAND", "", "", ""}}));
    EXPECT_EQ(view.results[1].songNo(), "3");
    EXPECT_EQ(view.activations, 1);
    EXPECT_EQ(downloader.urls,
              std::vector<std::string>{"http://127.0.0.1:9/vedovidavod/Total_Songs.php"});
    // The download is capped at 256 MiB.
    EXPECT_EQ(downloader.limits, std::vector<uint64_t>{256u << 20});
    EXPECT_TRUE(runState.catalogFetched);

    // A new dialog in the same run: no download, a fresh result list.
    view.statuses.clear();
    // New file content shows that the second search reads the file rather than downloading.
    test::WriteFile(dir.File("SongTitle.txt"), "9|NEW|SONG<br>");
    CatalogSearch again = MakeSearch();
    EXPECT_EQ(again.Search("", ""), SearchOutcome::Listed);
    EXPECT_EQ(downloader.urls.size(), 1u);
    EXPECT_EQ(view.statuses,
              (std::vector<std::string>{" Title reading ...", " Title output (please wait) ...",
                                        " Search Result = 1"}));
    ASSERT_EQ(view.results.size(), 1u);
    EXPECT_EQ(view.results[0].songNo(), "9");
}

TEST_F(CatalogSearchTest, FailedFirstDownloadSearchesNothingAndIsNotRetried) {
    test::WriteFile(dir.File("SongTitle.txt"), kCatalog);  // left from an earlier run
    downloader.fail = true;
    CatalogSearch search = MakeSearch();
    EXPECT_EQ(search.Search("", ""), SearchOutcome::DownloadFailed);
    // On failure only one status is shown, and the list is neither cleared nor activated.
    EXPECT_EQ(view.statuses,
              std::vector<std::string>{" Song List Download Fail ! : Internet not Connected.  "});
    EXPECT_EQ(view.clears, 0);
    EXPECT_EQ(view.activations, 0);

    // The failed download is not tried again, and the search reads the file left from the earlier
    // run; the second argument matches the artist.
    EXPECT_EQ(search.Search("", "solo"), SearchOutcome::Listed);
    EXPECT_EQ(downloader.urls.size(), 1u);
    ASSERT_EQ(view.results.size(), 1u);
    EXPECT_EQ(view.results[0].title(), "NIGHT");
}

TEST_F(CatalogSearchTest, DownloadWithoutEndReportStopsSilently) {
    downloader.body = kCatalog;
    downloader.reportEnd = false;
    CatalogSearch search = MakeSearch();
    EXPECT_EQ(search.Search("", ""), SearchOutcome::Stopped);
    // With no end report the search stops after the last progress line and leaves the list alone.
    EXPECT_EQ(view.statuses.back(), " Search Progress = " + std::to_string(downloader.body.size()));
    EXPECT_EQ(view.clears, 0);
}

TEST_F(CatalogSearchTest, ADownloadTheUserStoppedIsAskedForAgainByTheNextSearch) {
    downloader.body = kCatalog;
    downloader.stopped = true;
    CatalogSearch search = MakeSearch();
    EXPECT_EQ(search.Search("", ""), SearchOutcome::Stopped);
    EXPECT_TRUE(view.statuses.empty());
    EXPECT_EQ(view.clears, 0);
    // A stopped download leaves catalogFetched false, so the next search downloads again and lists
    // all three songs.
    EXPECT_FALSE(runState.catalogFetched);

    downloader.stopped = false;
    EXPECT_EQ(search.Search("", ""), SearchOutcome::Listed);
    EXPECT_EQ(downloader.urls.size(), 2u);
    EXPECT_EQ(view.results.size(), 3u);
}

TEST_F(CatalogSearchTest, MissingCatalogueFileListsNothing) {
    // Marked as fetched, but no file exists: a not-found status, then the list is still cleared
    // and shows zero results.
    runState.catalogFetched = true;
    CatalogSearch search = MakeSearch();
    EXPECT_EQ(search.Search("", ""), SearchOutcome::Listed);
    EXPECT_EQ(view.statuses,
              (std::vector<std::string>{"Not found SongTitle Information !",
                                        " Title output (please wait) ...", " Search Result = 0"}));
    EXPECT_EQ(view.clears, 1);
    EXPECT_TRUE(downloader.urls.empty());
}

TEST(ShopAddress, ComesFromTheSettingsWithAnExampleDefault) {
    test::MemorySettingsStore settings;
    // With no setting the default address is used; a stored address loses its trailing slashes
    // when joined to a path.
    EXPECT_EQ(ShopUrl(ShopServerAddress(settings), kCatalogPath),
              "http://shop.tunovex.example/vedovidavod/Total_Songs.php");
    ASSERT_TRUE(settings.SetString("Settings", "ShopServer", "http://127.0.0.1:8080//").ok());
    EXPECT_EQ(ShopUrl(ShopServerAddress(settings), kCartScriptPath),
              "http://127.0.0.1:8080/cgi-bin2/hazel.cgi");
    // The key matches in any letter case, and an empty value falls back to the default.
    ASSERT_TRUE(settings.SetString("Settings", "shopserver", "").ok());
    EXPECT_EQ(ShopServerAddress(settings), "http://shop.tunovex.example");
}

}  // namespace
}  // namespace tunovex
