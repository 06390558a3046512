#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>

#include "core/IniSettingsStore.h"
#include "tests/support/TempDir.h"

namespace tunovex {
namespace {

using test::ReadFile;
using test::TempDir;
using test::WriteFile;

TEST(IniSettingsStore, NamesMatchWithoutRegardToCase) {
    TempDir dir;
    IniSettingsStore store(dir.File("tunovex.ini"));
    ASSERT_TRUE(store.SetInt("Settings", "sync", 5).ok());
    ASSERT_TRUE(store.SetInt("SETTINGS", "Sync", -7).ok());
    EXPECT_EQ(store.GetInt("settings", "SYNC", 0), -7);
    // One value, under the spelling it was first written with.
    EXPECT_EQ(ReadFile(dir.File("tunovex.ini")), "[Settings]\nsync=-7\n");
}

TEST(IniSettingsStore, DefaultsForAbsentOrMalformedValues) {
    TempDir dir;
    IniSettingsStore store(dir.File("missing/tunovex.ini"));
    EXPECT_EQ(store.GetString("Settings", "PathTarget", "/home"), "/home");
    EXPECT_EQ(store.GetInt("Settings", "DstFolderCount", 3), 3);
    ASSERT_TRUE(store.SetString("Settings", "DstFolderCount", "many").ok());
    EXPECT_EQ(store.GetInt("Settings", "DstFolderCount", 3), 3);
}

TEST(IniSettingsStore, AwkwardValuesRoundTrip) {
    TempDir dir;
    IniSettingsStore store(dir.File("tunovex.ini"));
    const char* values[] = {"C:\\Music\\",
                            "a, b; c=d",
                            "  padded  ",
                            "say \"hi\"",
                            "line\r\nbreak\ttab",
                            "@home",
                            "Björk ☃",
                            "#hash",
                            ""};
    const auto name = [](int n) { return std::string("Value").append(std::to_string(n)); };
    int n = 0;
    for (const char* value : values) {
        ASSERT_TRUE(store.SetString("CustomInfo", name(n++), value).ok());
    }
    n = 0;
    for (const char* value : values) {
        EXPECT_EQ(store.GetString("CustomInfo", name(n++), "?"), value);
    }
}

TEST(IniSettingsStore, UnreadableFileIsNeverReplaced) {
    TempDir dir;
    const std::string path = dir.File("tunovex.ini");
    ASSERT_EQ(::mkdir(path.c_str(), 0755), 0);  // a directory where the file should be
    IniSettingsStore store(path);
    EXPECT_FALSE(store.SetString("Settings", "version", "1.0").ok());
}

TEST(IniSettingsStore, DefaultFileIsWhereQSettingsKeepsIt) {
    const char* saved = std::getenv("XDG_CONFIG_HOME");
    const std::string restore = saved != nullptr ? saved : "";
    ::setenv("XDG_CONFIG_HOME", "/tmp/cfg", 1);
    EXPECT_EQ(IniSettingsStore::DefaultFilePath(), "/tmp/cfg/ZOKA Tunovex/tunovex.ini");
    if (saved != nullptr) {
        ::setenv("XDG_CONFIG_HOME", restore.c_str(), 1);
    } else {
        ::unsetenv("XDG_CONFIG_HOME");
    }
}

}  // namespace
}  // namespace tunovex
