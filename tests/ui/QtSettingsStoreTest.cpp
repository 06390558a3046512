#include <gtest/gtest.h>

#include "core/IniSettingsStore.h"
#include "tests/support/TempDir.h"
#include "ui/window/QtSettingsStore.h"

namespace tunovex {
namespace {

const char* const kAwkwardValues[] = {
    "C:\\Music\\", "a, b; c=d", "  padded  ", "say \"hi\"", "line\r\nbreak\ttab",
    "@home",       "Björk ☃",   "#hash",      "",           "[section]"};

std::string ValueName(int n) {
    return std::string("Value").append(std::to_string(n));
}

TEST(QtSettingsStore, NamesMatchWithoutRegardToCase) {
    test::TempDir dir;
    auto store = QtSettingsStore::ForFile(QString::fromStdString(dir.File("t.ini")));
    ASSERT_TRUE(store->SetInt("Settings", "sync", 5).ok());
    ASSERT_TRUE(store->SetInt("settings", "Sync", 9).ok());
    EXPECT_EQ(store->GetInt("SETTINGS", "SYNC", 0), 9);
    EXPECT_EQ(store->GetString("Settings", "absent", "dflt"), "dflt");
    EXPECT_EQ(test::ReadFile(dir.File("t.ini")), "[Settings]\nsync=9\n");
}

// The program writes its settings through QSettings and the command-line tool through its own
// INI reader and writer: each must read what the other wrote.
TEST(QtSettingsStore, SharesItsFileWithTheCommandLineStore) {
    test::TempDir dir;
    const std::string path = dir.File("tunovex.ini");
    {
        auto qt = QtSettingsStore::ForFile(QString::fromStdString(path));
        int n = 0;
        for (const char* value : kAwkwardValues) {
            ASSERT_TRUE(qt->SetString("CustomInfo", ValueName(n++), value).ok());
        }
        qt->SetInt("Settings", "Sync", -75);
    }
    IniSettingsStore ini(path);
    int n = 0;
    for (const char* value : kAwkwardValues) {
        EXPECT_EQ(ini.GetString("customInfo", ValueName(n++), "?"), value);
    }
    EXPECT_EQ(ini.GetInt("settings", "sync", 0), -75);

    ASSERT_TRUE(ini.SetString("Settings", "PathTarget", "/music, new").ok());
    n = 0;
    for (const char* value : kAwkwardValues) {
        ASSERT_TRUE(ini.SetString("CustomInfo", ValueName(n++), value).ok());
    }
    auto qt = QtSettingsStore::ForFile(QString::fromStdString(path));
    EXPECT_EQ(qt->GetString("Settings", "pathtarget", ""), "/music, new");
    // A change the tool makes while the program runs is seen at the next read.
    ASSERT_TRUE(ini.SetString("CustomInfo", "FirstName", "Ann").ok());
    EXPECT_EQ(qt->GetString("CustomInfo", "FirstName", ""), "Ann");
    EXPECT_EQ(qt->GetInt("Settings", "SYNC", 0), -75);
    n = 0;
    for (const char* value : kAwkwardValues) {
        EXPECT_EQ(qt->GetString("CustomInfo", ValueName(n++), "?"), value);
    }
}

// Characters U+0001 to U+00FF, each followed by hex digits that an escape before them could
// swallow; written by one store and read by the other, across a rewrite of the whole file.
TEST(QtSettingsStore, EveryCharacterBeforeHexDigitsCrossesBetweenTheStores) {
    const auto valueOf = [](unsigned code) {
        return QString(QChar(static_cast<char16_t>(code))).toStdString() + "0aF9" +
               QString(QChar(static_cast<char16_t>(code))).toStdString() + "e";
    };
    const auto nameOf = [](unsigned code) { return "v" + std::to_string(code); };
    test::TempDir dir;
    const std::string path = dir.File("tunovex.ini");
    {
        auto qt = QtSettingsStore::ForFile(QString::fromStdString(path));
        for (unsigned code = 0x01; code <= 0xFF; ++code) {
            ASSERT_TRUE(qt->SetString("CustomInfo", nameOf(code), valueOf(code)).ok());
        }
    }
    IniSettingsStore ini(path);
    for (unsigned code = 0x01; code <= 0xFF; ++code) {
        EXPECT_EQ(ini.GetString("CustomInfo", nameOf(code), ""), valueOf(code)) << code;
    }
    // The tool rewrites the file at every change, the program's values included.
    ASSERT_TRUE(ini.SetString("Settings", "version", "1.0").ok());
    auto qt = QtSettingsStore::ForFile(QString::fromStdString(path));
    for (unsigned code = 0x01; code <= 0xFF; ++code) {
        EXPECT_EQ(qt->GetString("CustomInfo", nameOf(code), ""), valueOf(code)) << code;
    }

    for (unsigned code = 0x01; code <= 0xFF; ++code) {
        ASSERT_TRUE(ini.SetString("Other", nameOf(code), valueOf(code)).ok());
    }
    auto reread = QtSettingsStore::ForFile(QString::fromStdString(path));
    for (unsigned code = 0x01; code <= 0xFF; ++code) {
        EXPECT_EQ(reread->GetString("Other", nameOf(code), ""), valueOf(code)) << code;
    }
}

}  // namespace
}  // namespace tunovex
