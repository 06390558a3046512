/*
 * Runs the demo shop server in-process on a loopback port and drives the client side of a purchase
 * against it with the curl downloader: catalog search, the order and place pages, and the download
 * run that fetches and unpacks the songs. The fixture's Start prepares the shop, binds, serves on
 * its own thread and waits until serving before any fetch; TearDown stops the shop and joins that
 * thread. Views that record or ignore output let the client classes run without a window. A last
 * test starts the built demo-shop program as a child process and uses the address it prints.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <regex>
#include <thread>

#include "core/TagBlock.h"
#include "shop/ArchiveUnpacker.h"
#include "shop/CatalogSearch.h"
#include "shop/CurlUrlDownloader.h"
#include "shop/DownloadRun.h"
#include "shop/ShopAddress.h"
#include "tests/support/RunProcess.h"
#include "tests/support/ScriptedPrompt.h"
#include "tests/support/TempDir.h"
#include "tools/demo-shop/DemoShop.h"

namespace tunovex {
namespace {

using demo::DemoCatalog;
using demo::DemoShop;

class NoPump : public MessagePump {
public:
    void Pump() override {}
};

// Keeps every status line and listed result so tests can inspect what a search showed.
class ListView : public CatalogSearchView {
public:
    void ShowStatus(const std::string& text) override { statuses.push_back(text); }
    void ClearResults() override { results.clear(); }
    void AddResult(const SongRecord& song) override { results.push_back(song); }
    void ActivateResultList() override {}
    std::vector<std::string> statuses;
    std::vector<SongRecord> results;
};

class QuietView : public DownloadView {
public:
    void ShowStep(const std::string&) override {}
    void AddLine(const std::string&) override {}
    void SetProgressRange(int) override {}
    void SetProgress(int) override {}
    void Pause(int) override {}
    void Close() override {}
};

// The song links of a page: the first anchor after each start marker.
std::vector<DownloadLink> SongLinks(const std::string& page) {
    std::vector<DownloadLink> links;
    // Captures the address in group 1 and the anchor text in group 2; DownloadLink takes the text
    // first, so the groups are pushed in swapped order.
    const std::regex link(
        "<!-- QDX MANAGER SONG LINK START -->\\s*<a href=\"([^\"]*)\">([^<]*)</a>");
    for (auto it = std::sregex_iterator(page.begin(), page.end(), link);
         it != std::sregex_iterator(); ++it) {
        links.push_back({(*it)[2].str(), (*it)[1].str()});
    }
    return links;
}

class DemoShopTest : public testing::Test {
protected:
    // Bind(0) lets the system pick a free port, which is returned for building URLs; Serve runs on
    // its own thread, and WaitUntilServing blocks until requests can be answered.
    void Start(std::vector<demo::DemoSong> songs, int generated) {
        shop = std::make_unique<DemoShop>(DemoCatalog(std::move(songs), generated));
        ASSERT_TRUE(shop->Prepare().ok());
        port = shop->Bind(0);
        ASSERT_GT(port, 0);
        serving = std::thread([this] { shop->Serve(); });
        shop->WaitUntilServing();
        base = "http://127.0.0.1:" + std::to_string(port);
    }
    // Only a started shop has a joinable thread, so a test that fails before Start skips the stop.
    void TearDown() override {
        if (serving.joinable()) {
            shop->Stop();
            serving.join();
        }
    }
    // Every fetch overwrites the same file in the temp dir, so the returned content is only the
    // latest response; a failed download is reported, but the file is still read.
    std::string Fetch(const std::string& url) {
        const std::string path = dir.File("fetched");
        EXPECT_TRUE(downloader.Download(url, path, nullptr).ok()) << url;
        return test::ReadFile(path);
    }

    test::TempDir dir;
    NoPump pump;
    CurlUrlDownloader downloader{pump};
    std::unique_ptr<DemoShop> shop;
    std::thread serving;
    int port = 0;
    std::string base;
};

TEST_F(DemoShopTest, WholePurchaseRoadFromSearchToUnpackedSongs) {
    Start(demo::PlaceholderSongs(DemoCatalog::kFirstDemoNumber), 5000);

    ShopRunState runState;
    ListView listView;
    CatalogSearch search(downloader, runState, CatalogFilePath(dir.path() + "/"),
                         ShopUrl(base + "/", kCatalogPath), listView);
    // Search returns Listed even when nothing matches, as the second search shows; the downloaded
    // catalog has 5003 records, yet "demo room" must match only one.
    ASSERT_EQ(search.Search("demo room", ""), SearchOutcome::Listed);
    EXPECT_EQ(search.records().size(), 5003u);
    ASSERT_EQ(listView.results.size(), 1u);
    const SongRecord demoSong = listView.results[0];
    EXPECT_EQ(demoSong.title(), "DANCING IN THE DEMO ROOM");
    ASSERT_EQ(search.Search("no such title", ""), SearchOutcome::Listed);
    EXPECT_TRUE(listView.results.empty());
    ASSERT_EQ(search.Search("love", ""), SearchOutcome::Listed);
    ASSERT_FALSE(listView.results.empty());
    const SongRecord generatedSong = listView.results[0];

    // The order request names both products and asks for confirmation; the confirmation page lists
    // the songs and offers the place action but no download links yet.
    const std::string order = ShopUrl(base, kCartScriptPath) + "?client=5e0d7a31c94b26f8&PRODUCT_" +
                              demoSong.songNo() + "=1&PRODUCT_" + generatedSong.songNo() +
                              "=1&BILL_FNAME=Ann&SUBMIT_ACTION_CONFIRM=++Continue...+";
    const std::string orderPage = Fetch(order);
    EXPECT_NE(orderPage.find(generatedSong.title()), std::string::npos);
    EXPECT_NE(orderPage.find("SUBMIT_ACTION_PLACE"), std::string::npos);
    EXPECT_TRUE(SongLinks(orderPage).empty());

    // Placing the order with an extra unknown product yields links for the two real songs only, in
    // order.
    const std::string placed =
        Fetch(ShopUrl(base, kCartScriptPath) + "?client=x&PRODUCT_" + demoSong.songNo() +
              "=1&PRODUCT_" + generatedSong.songNo() + "=1&PRODUCT_NOSUCH=1&SUBMIT_ACTION_PLACE=1");
    const std::vector<DownloadLink> links = SongLinks(placed);
    ASSERT_EQ(links.size(), 2u);
    EXPECT_EQ(links[0], (DownloadLink{demoSong.title(), base + "/files/100002.zip"}));
    EXPECT_EQ(links[1].text, generatedSong.title());

    const std::string target = dir.File("library");
    std::filesystem::create_directories(target);
    std::filesystem::create_directories(dir.File("FileDown"));
    test::ScriptedPrompt prompt;
    AppLog log(dir.path() + "/");
    QuietView view;
    DownloadRun run(DownloadRunServices{downloader, prompt, pump, log}, dir.path() + "/", target,
                    view, nullptr);
    // Completed with no prompt means the run fetched and unpacked every link without reporting an
    // error.
    ASSERT_EQ(run.RunAfterOrder(links), DownloadRunResult::Completed);
    EXPECT_TRUE(prompt.requests.empty());
    const std::string demoFile = target + "/DEMO100002.mp3";
    const TagInfo tag = ReadTag(demoFile);
    EXPECT_TRUE(tag.found);
    EXPECT_EQ(tag.title, "DANCING IN THE DEMO ROOM");
    EXPECT_TRUE(std::filesystem::exists(target + "/" + generatedSong.songNo() + ".mp3"));
    // Only the audio file of the demo song lands in the library; no graphics file is expected for
    // it.
    EXPECT_FALSE(std::filesystem::exists(target + "/DEMO100002.cdg"));
}

TEST_F(DemoShopTest, SellsTheSongsOfAFolder) {
    const std::string songs = dir.File("songs");
    std::filesystem::create_directories(songs);
    // The folder holds an mp3 with a cdg, a tagged mp3, a cdg alone and a text file; only the two
    // with audio become songs.
    test::WriteFile(songs + "/Track One.mp3", std::string(1000, 'a'));
    test::WriteFile(songs + "/Track One.cdg", std::string(480, 'g'));
    test::WriteFile(songs + "/00007-qdx.mp3", std::string(2000, 'q'));
    ASSERT_TRUE(WriteTag(songs + "/00007-qdx.mp3", "Seventh Song", "Some Singer").ok());
    test::WriteFile(songs + "/Lonely.cdg", "graphics without audio");
    test::WriteFile(songs + "/notes.txt", "not a song");

    std::vector<demo::DemoSong> loaded;
    // Numbering starts at 100001; the tag supplies title and artist in upper case, while the
    // untagged pair gets its title from its file name and, in the catalog below, a default artist.
    ASSERT_TRUE(demo::LoadSongFolder(songs, 100001, loaded).ok());
    ASSERT_EQ(loaded.size(), 2u);
    EXPECT_EQ(loaded[0].title, "SEVENTH SONG");
    EXPECT_EQ(loaded[0].artist, "SOME SINGER");
    EXPECT_EQ(loaded[0].format, "QDX");
    EXPECT_EQ(loaded[1].title, "TRACK ONE");
    EXPECT_EQ(loaded[1].format, "MP3+G");
    std::vector<demo::DemoSong> none;
    EXPECT_FALSE(demo::LoadSongFolder(dir.File("absent"), 1, none).ok());

    Start(loaded, 0);
    // Each catalog row has number, title, artist, format and two further columns separated by
    // bars, and ends with "<br>".
    EXPECT_EQ(Fetch(ShopUrl(base, kCatalogPath)),
              "100001|SEVENTH SONG|SOME SINGER|QDX|1|0.99<br>"
              "100002|TRACK ONE|TUNOVEX DEMO|MP3+G|1|0.99<br>");
    test::WriteFile(dir.File("song.zip"), Fetch(base + "/files/100002.zip"));
    const std::string target = dir.File("unpacked");
    std::filesystem::create_directories(target);
    ArchiveUnpacker unpacker;
    ASSERT_TRUE(unpacker.Unpack(dir.File("song.zip"), target).ok());
    // The archive of the mp3+cdg song holds only the mp3, with its original bytes.
    EXPECT_EQ(unpacker.extracted(), std::vector<std::string>{"Track One.mp3"});
    EXPECT_EQ(test::ReadFile(target + "/Track One.mp3"), std::string(1000, 'a'));
    // An unknown song number must not download.
    EXPECT_FALSE(downloader.Download(base + "/files/999.zip", dir.File("x"), nullptr).ok());
}

// The child's stdout goes to a pipe, and the parent reads it one byte at a time up to the first
// newline, which must be the base address the server listens on.
TEST(DemoShopProgram, ServesOnThePortItPrints) {
    int out[2];
    ASSERT_EQ(::pipe(out), 0);
    const std::string program = test::BuiltProgram("demo-shop");
    const pid_t child = ::fork();
    // _exit(127) runs only when execl fails, so the child never returns into the test code.
    if (child == 0) {
        ::dup2(out[1], 1);
        ::close(out[0]);
        ::execl(program.c_str(), program.c_str(), "--port", "0", "--generated", "10",
                static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(out[1]);
    std::string line;
    char c = 0;
    while (::read(out[0], &c, 1) == 1 && c != '\n') {
        line += c;
    }
    ::close(out[0]);
    ASSERT_TRUE(line.starts_with("http://127.0.0.1:")) << line;

    test::TempDir dir;
    NoPump pump;
    CurlUrlDownloader downloader(pump);
    const Status fetched =
        downloader.Download(ShopUrl(line, kCatalogPath), dir.File("SongTitle.txt"), nullptr);
    ::kill(child, SIGTERM);
    ::waitpid(child, nullptr, 0);
    ASSERT_TRUE(fetched.ok()) << fetched.message();
    SongCatalog catalog;
    ASSERT_TRUE(catalog.Load(dir.File("SongTitle.txt")).ok());
    EXPECT_EQ(catalog.size(), 13u);

    // This argument set must make the program exit with status 2 instead of serving.
    EXPECT_EQ(test::RunProcess(program, {"--songs", "x"}).exitCode, 2);
}

}  // namespace
}  // namespace tunovex
