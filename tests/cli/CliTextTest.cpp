#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "core/TagBlock.h"
#include "tests/support/RunProcess.h"
#include "tests/support/TempDir.h"

namespace tunovex {
namespace {

using Environment = std::vector<std::pair<std::string, std::string>>;
using test::ProcessResult;

// The tool as a user runs it: in a locale, with a settings folder of its own.
class CliTextTest : public ::testing::Test {
protected:
    ProcessResult Cli(const std::vector<std::string>& args, const std::string& locale = "C") {
        Environment environment = {{"XDG_CONFIG_HOME", config.path()}, {"LC_ALL", locale}};
        if (!localeDir.empty()) {
            environment.emplace_back("LOCPATH", localeDir);
        }
        return test::RunProcess(test::BuiltProgram("tunovex-cli"), args, environment);
    }

    std::string Song() {
        const std::string path = dir.File("s-qdx.mp3");
        test::WriteFile(path, std::string(300, 'a'));
        return path;
    }

    test::TempDir dir;
    test::TempDir config;
    test::TempDir locales;
    std::string localeDir;
};

// Under the plain C locale arguments are UTF-8; tags hold Windows-1252 by default.
TEST_F(CliTextTest, TagWriteStoresCodePageTextAndReadPrintsItBack) {
    const std::string song = Song();
    for (const char* locale : {"C", "C.UTF-8"}) {
        ASSERT_EQ(Cli({"tag", "write", song, "José", "Björk ☃"}, locale).exitCode, 0);
        const TagInfo tag = ReadTag(song);
        EXPECT_EQ(tag.title, "Jos\xE9");
        EXPECT_EQ(tag.singer, "Bj\xF6rk ?");  // the snowman has no place in the code page
        EXPECT_EQ(Cli({"tag", "read", song}, locale).out,
                  "found=1\ntitle=José\nsinger=Björk ?\nformat=\n");
    }
}

// The 29-byte cut counts code-page bytes and never keeps half of a character.
TEST_F(CliTextTest, TheFieldCutFallsBetweenCharacters) {
    const std::string song = Song();
    const std::string a27(27, 'a');
    const struct {
        std::string argument;
        std::string stored;
    } cases[] = {
        {a27 + "aé", a27 + "a\xE9"},  // 29 characters, 30 bytes of UTF-8: all of them fit
        {a27 + "éé", a27 + "\xE9\xE9"},
        {a27 + "aaé", a27 + "aa"},  // the 30th character is cut whole
        {a27 + "a雪", a27 + "a?"},
    };
    for (const auto& c : cases) {
        ASSERT_EQ(Cli({"tag", "write", song, c.argument, c.argument}).exitCode, 0);
        EXPECT_EQ(ReadTag(song).title, c.stored) << c.argument;
        EXPECT_EQ(ReadTag(song).singer, c.stored) << c.argument;
    }

    // A double-byte code page: fourteen characters fill 28 bytes, the fifteenth stays out.
    ASSERT_EQ(Cli({"settings", "set", "Settings", "CodePage", "CP932"}).exitCode, 0);
    std::string snow;
    for (int k = 0; k < 15; ++k) {
        snow += "雪";
    }
    ASSERT_EQ(Cli({"tag", "write", song, snow, "x"}).exitCode, 0);
    EXPECT_EQ(ReadTag(song).title.size(), 28u);
    EXPECT_EQ(Cli({"tag", "read", song}).out,
              "found=1\ntitle=" + snow.substr(0, 14 * 3) + "\nsinger=x\nformat=\n");
}

// A terminal in another encoding gets its own bytes, both ways.
TEST_F(CliTextTest, ALatin1LocaleReadsAndWritesLatin1) {
    localeDir = locales.path();
    const ProcessResult made = test::RunProcess(
        "/usr/bin/localedef", {"-i", "C", "-f", "ISO-8859-1", localeDir + "/C.ISO-8859-1"});
    if (made.exitCode != 0) {
        GTEST_SKIP() << "localedef cannot make a Latin-1 locale here: " << made.err;
    }
    const std::string song = Song();
    ASSERT_EQ(Cli({"tag", "write", song, "Jos\xE9", "x"}, "C.ISO-8859-1").exitCode, 0);
    EXPECT_EQ(ReadTag(song).title, "Jos\xE9");
    // The euro sign is in Windows-1252 (0x80) but not in Latin-1.
    ASSERT_EQ(Cli({"tag", "write", song, "5 €", "x"}).exitCode, 0);
    EXPECT_EQ(ReadTag(song).title, "5 \x80");
    EXPECT_EQ(Cli({"tag", "read", song}, "C.ISO-8859-1").out,
              "found=1\ntitle=5 ?\nsinger=x\nformat=\n");
    // The settings store keeps UTF-8, as the program reads it.
    ASSERT_EQ(Cli({"settings", "set", "CustomInfo", "City", "Z\xFCrich"}, "C.ISO-8859-1").exitCode,
              0);
    EXPECT_EQ(Cli({"settings", "get", "CustomInfo", "City"}).out, "Zürich\n");
    EXPECT_EQ(Cli({"settings", "get", "CustomInfo", "City"}, "C.ISO-8859-1").out, "Z\xFCrich\n");
}

// Library, catalogue and download-list text reaches the terminal in its encoding.
TEST_F(CliTextTest, DumpSearchAndDownlistPrintInTheLocalesEncoding) {
    const std::string library = dir.File("lib");
    ASSERT_EQ(test::RunProcess("/bin/mkdir", {library}).exitCode, 0);
    test::WriteFile(library + "/00001-qdx.mp3", std::string(300, 'a'));
    ASSERT_TRUE(WriteTag(library + "/00001-qdx.mp3", "Caf\xE9", "Bj\xF6rk").ok());
    ASSERT_EQ(Cli({"index", "rebuild", library}).exitCode, 0);
    EXPECT_EQ(Cli({"index", "dump", library}).out, "00001\tCafé\tBjörk\n");

    const std::string catalog = dir.File("SongTitle.txt");
    test::WriteFile(catalog, "7|CAF\xC9 SONG|BJ\xD6RK|MP3+G|1|0.99<br>8|OTHER|X<br>");
    const ProcessResult search = Cli({"catalog", "search", catalog, "--title", "CAFÉ S"});
    EXPECT_EQ(search.exitCode, 0) << search.err;
    EXPECT_EQ(search.out, "7\tCAFÉ SONG\tBJÖRK\tMP3+G\t1\t0.99\n");

    const std::string list = dir.File("DownList.txt");
    test::WriteFile(list, "Caf\xE9|http://h/a.zip<br><eof>");
    EXPECT_EQ(Cli({"downlist", "read", list}).out, "Café\thttp://h/a.zip\n");
}

}  // namespace
}  // namespace tunovex
