/*
 * Runs the tunovex-cli shop verbs (catalog search, downlist read, unzip, download) as child
 * processes and checks their output and exit codes. Every run uses the C locale and a config home
 * that does not exist, so no stored settings reach the program. Success exits 0, a missing or bad
 * input exits 1 with a message on stderr, and wrong arguments exit 2.
 */
#include <gtest/gtest.h>
#include <httplib.h>

#include <algorithm>

#include "tests/shop/LoopbackServer.h"
#include "tests/shop/ZipFixture.h"
#include "tests/support/RunProcess.h"
#include "tests/support/TempDir.h"

namespace tunovex {
namespace {

using test::ProcessResult;

// In the plain C locale with the default code page: output is UTF-8.
ProcessResult Cli(const std::vector<std::string>& args) {
    return test::RunProcess(test::BuiltProgram("tunovex-cli"), args,
                            {{"LC_ALL", "C"}, {"XDG_CONFIG_HOME", "/nonexistent/config"}});
}

TEST(ShopCli, CatalogSearchPrintsHitsAsTabSeparatedFields) {
    test::TempDir dir;
    const std::string file = dir.File("SongTitle.txt");
    // Records end in "<br>" and split on '|'; the second record has only three fields and the
    // third has seven, covering short and long records.
    test::WriteFile(file,
                    "1|I LOVE YOU|THE BAND|MP3+G|2|0.99<br>2|NIGHT|SOLO<br>"
                    "3|LOVELY|CAF\xC9|QDX|1|1.99|LATE<br>");
    ProcessResult result = Cli({"catalog", "search", file, "--title", "love"});
    EXPECT_EQ(result.exitCode, 0);
    // "love" matches both LOVE and LOVELY, so the search ignores case. For the seven-field record
    // the printed fields are the first five and the last, and its non-ASCII byte comes out as
    // UTF-8.
    EXPECT_EQ(result.out,
              "1\tI LOVE YOU\tTHE BAND\tMP3+G\t2\t0.99\n3\tLOVELY\tCAFÉ\tQDX\t1\tLATE\n");
    // Both filters must match; the three-field record is padded with empty fields to six.
    result = Cli({"catalog", "search", file, "--artist", "solo", "--title", "nig"});
    EXPECT_EQ(result.out, "2\tNIGHT\tSOLO\t\t\t\n");
    // Without a filter every record is listed, one line each.
    const std::string all = Cli({"catalog", "search", file}).out;
    EXPECT_EQ(std::count(all.begin(), all.end(), '\n'), 3);

    result = Cli({"catalog", "search", dir.File("absent.txt")});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_TRUE(result.err.starts_with("Not found SongTitle Information !\n")) << result.err;
    // An unknown option or an unknown subverb is a usage error.
    EXPECT_EQ(Cli({"catalog", "search", file, "--year", "1999"}).exitCode, 2);
    EXPECT_EQ(Cli({"catalog", "find", file}).exitCode, 2);
}

TEST(ShopCli, DownlistReadPrintsTextTabAddress) {
    test::TempDir dir;
    // The "<eof>" marker ends the list and prints no line.
    test::WriteFile(dir.File("DownList.txt"), "Song A|http://h/a.zip<br>B|http://h/b.zip<br><eof>");
    ProcessResult result = Cli({"downlist", "read", dir.File("DownList.txt")});
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.out, "Song A\thttp://h/a.zip\nB\thttp://h/b.zip\n");
    result = Cli({"downlist", "read", dir.File("absent.txt")});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_TRUE(result.err.starts_with("DownLoad File Information no Exist !\n"));
}

TEST(ShopCli, UnzipUnpacksOrExitsOneWithTheMessage) {
    test::TempDir dir;
    test::WriteZip(dir.File("ok.zip"), {{"s-qdx.mp3", "audio"}, {"s.cdg", "graphics"}});
    ProcessResult result = Cli({"unzip", dir.File("ok.zip"), dir.path()});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(test::ReadFile(dir.File("s-qdx.mp3")), "audio");

    // An entry name that climbs out of the target directory is refused, and the message names both
    // the directory and the entry.
    test::WriteZip(dir.File("bad.zip"), {{"../evil.mp3", "x"}});
    result = Cli({"unzip", dir.File("bad.zip"), dir.path()});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_TRUE(result.err.starts_with("Unzip Error ! : Target Dir( " + dir.path() +
                                       " ), File ( ../evil.mp3 )\n"))
        << result.err;
    // The target directory argument is required.
    EXPECT_EQ(Cli({"unzip", dir.File("ok.zip")}).exitCode, 2);
}

TEST(ShopCli, DownloadReportsProgressAndFailure) {
    test::LoopbackServer server;
    const std::string body(250000, 'z');
    server.server().Get("/a.zip", [&](const httplib::Request&, httplib::Response& response) {
        response.set_content(body, "application/zip");
    });
    server.Start();
    test::TempDir dir;
    ProcessResult result = Cli({"download", server.Url("/a.zip"), dir.File("a.zip")});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(test::ReadFile(dir.File("a.zip")), body);
    // Progress goes to stderr, starting with a begin line at 0 and ending with the byte count over
    // the total.
    EXPECT_TRUE(result.err.starts_with("begin 0")) << result.err;
    EXPECT_TRUE(result.err.ends_with("end 250000/250000 bytes\n")) << result.err;

    result = Cli({"download", server.Url("/missing.zip"), dir.File("m.zip")});
    EXPECT_EQ(result.exitCode, 1);
    // A 404 reply exits 1 with the status code in the error text.
    EXPECT_NE(result.err.find("404"), std::string::npos);
    // The destination path argument is required.
    EXPECT_EQ(Cli({"download", server.Url("/a.zip")}).exitCode, 2);
}

}  // namespace
}  // namespace tunovex
