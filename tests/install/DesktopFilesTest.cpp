// The menu entry, AppStream data, icons and manual pages as the build makes them, checked with
// the desktop's own validators and the manual page formatter.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <regex>
#include <set>
#include <sstream>

#include "tests/support/RunProcess.h"
#include "tests/support/TempDir.h"

namespace tunovex {
namespace {

namespace fs = std::filesystem;
using test::ProcessResult;
using test::ReadFile;
using test::RunProcess;

// The application id is the base name of the menu entry, the AppStream file and every icon file
// alike.
const std::string kAppId = "example.tunovex.Tunovex";
const std::string kDesktop = std::string(TUNOVEX_SOURCE_DIR) + "/resources/desktop/";
const std::string kBuild = TUNOVEX_BUILD_DIR;

// Reads four bytes as a big-endian unsigned value, the byte order PNG uses for the image width and
// height.
uint32_t BigEndian(const std::string& bytes, size_t at) {
    return static_cast<uint32_t>(static_cast<uint8_t>(bytes[at])) << 24 |
           static_cast<uint32_t>(static_cast<uint8_t>(bytes[at + 1])) << 16 |
           static_cast<uint32_t>(static_cast<uint8_t>(bytes[at + 2])) << 8 |
           static_cast<uint32_t>(static_cast<uint8_t>(bytes[at + 3]));
}

TEST(DesktopFilesTest, MenuEntryAndAppStreamDataPassTheirValidators) {
    const ProcessResult entry =
        RunProcess("/usr/bin/desktop-file-validate", {kDesktop + kAppId + ".desktop"});
    EXPECT_EQ(entry.exitCode, 0) << entry.out << entry.err;
    // Beyond a zero exit, the menu-entry validator must print nothing at all, so its hints fail
    // the test too.
    EXPECT_EQ(entry.out + entry.err, "");

    const ProcessResult metainfo =
        RunProcess("/usr/bin/appstreamcli",
                   {"validate", "--no-net", "--no-color", kDesktop + kAppId + ".metainfo.xml"});
    EXPECT_EQ(metainfo.exitCode, 0) << metainfo.out << metainfo.err;

    // The menu entry starts the program by its installed name and shows the installed icon.
    const std::string desktop = ReadFile(kDesktop + kAppId + ".desktop");
    // The newlines on both sides make each key match a whole line, so Exec=tunovex-cli or an added
    // argument would not pass.
    EXPECT_NE(desktop.find("\nExec=tunovex\n"), std::string::npos);
    EXPECT_NE(desktop.find("\nIcon=" + kAppId + "\n"), std::string::npos);
    EXPECT_NE(ReadFile(kDesktop + kAppId + ".metainfo.xml")
                  .find("<launchable type=\"desktop-id\">" + kAppId + ".desktop</launchable>"),
              std::string::npos);
}

TEST(DesktopFilesTest, IconIsRenderedAtEverySizeOfTheTheme) {
    for (const int size : {16, 32, 48, 64, 128, 256}) {
        const std::string file = kBuild + "/desktop/icons/" + std::to_string(size) + "x" +
                                 std::to_string(size) + "/apps/" + kAppId + ".png";
        const std::string png = ReadFile(file);
        // 33 bytes cover the 8-byte PNG signature and the whole header chunk, so every offset read
        // below lies inside the file.
        ASSERT_GT(png.size(), 33u) << file;
        // The signature's first byte is not ASCII, so only the three letters after it are
        // compared.
        EXPECT_EQ(png.substr(1, 3), "PNG") << file;
        // Width sits at offset 16 and height at 20, right after the header chunk's length and
        // type.
        EXPECT_EQ(BigEndian(png, 16), static_cast<uint32_t>(size)) << file;
        EXPECT_EQ(BigEndian(png, 20), static_cast<uint32_t>(size)) << file;
        EXPECT_EQ(static_cast<uint8_t>(png[25]), 6) << file << ": RGBA, with transparent corners";
    }
}

TEST(DesktopFilesTest, ManualPagesFormatWithoutWarnings) {
    for (const std::string& page : {std::string(TUNOVEX_SOURCE_DIR) + "/resources/man/tunovex.1",
                                    kBuild + "/man/tunovex-cli.1"}) {
        const ProcessResult result =
            RunProcess("/usr/bin/groff", {"-man", "-Tutf8", "-ww", "-z", page});
        EXPECT_EQ(result.exitCode, 0) << page;
        EXPECT_EQ(result.err, "") << page;
    }
}

// Every verb the tool knows has its entry in the manual page, and the page names no other.
TEST(DesktopFilesTest, ManualPageDescribesEveryVerbOfTheTool) {
    // With no verb the tool exits with 2 and prints its usage on stderr, where each verb's line
    // starts with two spaces and the program name.
    const ProcessResult usage = RunProcess(test::BuiltProgram("tunovex-cli"), {});
    ASSERT_EQ(usage.exitCode, 2);
    std::set<std::string> verbs;
    std::istringstream lines(usage.err);
    const std::regex usageLine(R"(^  tunovex-cli ([a-z0-9-]+))");
    for (std::string line; std::getline(lines, line);) {
        std::smatch match;
        if (std::regex_search(line, match, usageLine)) {
            verbs.insert(match[1]);
        }
    }
    // More than ten verbs shows the regex still reads the usage text; an empty set would let the
    // two checks below pass without testing anything.
    ASSERT_GT(verbs.size(), 10u) << usage.err;

    // In the VERBS section, an entry starts ".TP" (or ".TQ") then ".BI "verb ..." or ".B verb".
    const std::string whole = ReadFile(kBuild + "/man/tunovex-cli.1");
    const size_t start = whole.find(".SH VERBS\n");
    ASSERT_NE(start, std::string::npos);
    // The section ends at the next ".SH "; if none follows, find gives npos and substr keeps the
    // rest of the page.
    const std::string page = whole.substr(start, whole.find(".SH ", start + 1) - start);
    // Roff writes a hyphen as \-, so an entry ".B some\-verb" is captured as some\-verb and turned
    // back into some-verb below.
    const std::regex entry(R"(\.T[PQ]\n\.BI? "?((?:[a-z0-9]|\\-)+))");
    std::set<std::string> described;
    for (auto it = std::sregex_iterator(page.begin(), page.end(), entry);
         it != std::sregex_iterator(); ++it) {
        described.insert(std::regex_replace((*it)[1].str(), std::regex(R"(\\-)"), "-"));
    }
    for (const std::string& verb : verbs) {
        EXPECT_TRUE(described.contains(verb))
            << "tunovex-cli " << verb << " has no entry in resources/man/cli-verbs/ (add " << verb
            << ".roff there)";
    }
    for (const std::string& name : described) {
        EXPECT_TRUE(verbs.contains(name))
            << "the manual page describes a verb " << name << " that the tool does not know";
    }
}

}  // namespace
}  // namespace tunovex
