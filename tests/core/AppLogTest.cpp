/*
 * Tests AppLog, which appends timestamped lines to ZokaLog.txt in a given directory, taking the
 * time from a function passed to its constructor. FixedTime returns the same moment on every call,
 * so the expected file contents can be spelled out in full.
 */
#include <gtest/gtest.h>

#include "core/AppLog.h"
#include "tests/support/TempDir.h"

namespace tunovex {
namespace {

using test::ReadFile;
using test::TempDir;
using test::WriteFile;

std::tm FixedTime() {
    std::tm time{};
    time.tm_year = 2026 - 1900;
    // tm_mon counts from zero, so 11 is printed as month 12.
    time.tm_mon = 11;
    time.tm_mday = 3;
    time.tm_hour = 9;
    time.tm_min = 5;
    time.tm_sec = 7;
    return time;
}

class AppLogTest : public ::testing::Test {
protected:
    TempDir dir;
    // The directory is passed with a trailing slash.
    AppLog log{dir.path() + "/", FixedTime};
};

TEST_F(AppLogTest, LineFormat) {
    log.Append("%s", "Tunovex Start");
    log.Append("(%d)%s", 3, "x");
    // Each line is the "YYYY:MM:DD HH:MM:SS - " stamp, the formatted message and CRLF.
    EXPECT_EQ(ReadFile(dir.File("ZokaLog.txt")),
              "2026:12:03 09:05:07 - Tunovex Start\r\n2026:12:03 09:05:07 - (3)x\r\n");
}

TEST_F(AppLogTest, EndLineIsFollowedByAnEmptyLine) {
    log.Append("%s", "Tunovex End\r\n");
    // A message that already ends in CRLF still gets one appended, leaving an empty line.
    EXPECT_EQ(ReadFile(dir.File("ZokaLog.txt")), "2026:12:03 09:05:07 - Tunovex End\r\n\r\n");
}

TEST_F(AppLogTest, CapEmptiesOnlyAFileLongerThanOneMebibyte) {
    const std::string path = dir.File("ZokaLog.txt");
    const std::string line = "2026:12:03 09:05:07 - next\r\n";

    // A file of exactly 1048576 bytes is appended to; one byte more and it is emptied before the
    // new line is written.
    WriteFile(path, std::string(1048576, 'x'));
    log.Append("%s", "next");
    EXPECT_EQ(ReadFile(path).size(), 1048576 + line.size());

    WriteFile(path, std::string(1048577, 'x'));
    log.Append("%s", "next");
    EXPECT_EQ(ReadFile(path), line);
}

TEST_F(AppLogTest, LongMessageIsCutNeverOverflows) {
    const std::string huge(5000, 'm');
    log.Append("%s and more", huge.c_str());
    const std::string written = ReadFile(dir.File("ZokaLog.txt"));
    // The formatted message is cut to 1023 bytes, so " and more" is lost entirely.
    EXPECT_EQ(written, "2026:12:03 09:05:07 - " + std::string(1023, 'm') + "\r\n");
}

TEST(AppLog, UnwritableDirectoryDropsTheLineSilently) {
    AppLog log("/nonexistent-dir/for/sure/", FixedTime);
    // Append reports nothing when the file cannot be opened; the test only requires that it
    // returns.
    log.Append("%s", "lost");
    SUCCEED();
}

}  // namespace
}  // namespace tunovex
