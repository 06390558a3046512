/*
 * Exercises IniSettingsStore against the file format QSettings reads and writes. It covers
 * case-insensitive section and key names, defaults for absent or non-numeric values, round trips
 * of values with separators, quotes, controls and non-ASCII text, the exact escapes written to
 * disk, the escapes accepted on reading, and the default file location under XDG_CONFIG_HOME. Each
 * test works in its own TempDir, and each Set call writes the file at once, so ReadFile sees the
 * result straight after it.
 */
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

// The second SetInt differs from the first only in letter case, so it replaces the same entry
// instead of adding one, and a third spelling still reads it.
TEST(IniSettingsStore, NamesMatchWithoutRegardToCase) {
    TempDir dir;
    IniSettingsStore store(dir.File("tunovex.ini"));
    ASSERT_TRUE(store.SetInt("Settings", "sync", 5).ok());
    ASSERT_TRUE(store.SetInt("SETTINGS", "Sync", -7).ok());
    EXPECT_EQ(store.GetInt("settings", "SYNC", 0), -7);
    // One value, under the spelling it was first written with.
    EXPECT_EQ(ReadFile(dir.File("tunovex.ini")), "[Settings]\nsync=-7\n");
}

// The file's folder does not exist, yet reads return the given defaults instead of failing; a
// stored string that is not a number reads as the integer default, here 3.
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
    // Each value lands under its own key Value0, Value1 and so on, so a mismatch points to the
    // value by its position in this list.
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

// Escapes are written the way QSettings writes them, so neither reader can take a following
// hex digit into an escape: these lines are what QSettings wrote for the same values.
TEST(IniSettingsStore, WritesEscapesThatCannotRunIntoTheNextCharacter) {
    TempDir dir;
    IniSettingsStore store(dir.File("tunovex.ini"));
    // After a \x escape, any following characters that are hex digits are themselves written as \x
    // escapes. For this value, b, c and d become \x62, \x63 and \x64, so no reader can stretch \x1
    // into \x1bcd.
    const std::string controlThenHex = std::string("a\x01") + "bcd";
    // DEL is written raw, so the digit 1 after it stays plain; the unit separator becomes \x1f,
    // and the g after it is not a hex digit, so it stays plain too.
    const std::string deleteAndUnit = "\1771 x\x1fg";
    // A NUL byte must survive: it is written as \x0, and the 0 and f after it are escaped as \x30
    // and \x66.
    const std::string zeroThenHex = std::string(1, '\0') + "0f";
    ASSERT_TRUE(store.SetString("S", "a", controlThenHex).ok());
    ASSERT_TRUE(store.SetString("S", "f", deleteAndUnit).ok());
    // Characters with a named escape use it, and the digit after each stays plain because a named
    // escape cannot take in more characters.
    ASSERT_TRUE(store.SetString("S", "g", "\t1\n2\r3\a4\b5\f6\v7\"8\\9").ok());
    ASSERT_TRUE(store.SetString("S", "z", zeroThenHex).ok());
    // DEL (octal 177) stands as it is, like any character from 0x20 up.
    EXPECT_EQ(ReadFile(dir.File("tunovex.ini")),
              "[S]\n"
              "a=a\\x1\\x62\\x63\\x64\n"
              "f=\1771 x\\x1fg\n"
              "g=\\t1\\n2\\r3\\a4\\b5\\f6\\v7\\\"8\\\\9\n"
              "z=\\x0\\x30\\x66\n");
    EXPECT_EQ(store.GetString("S", "a", ""), controlThenHex);
    EXPECT_EQ(store.GetString("S", "f", ""), deleteAndUnit);
    EXPECT_EQ(store.GetString("S", "z", ""), zeroThenHex);
}

// What QSettings may find in a file it reads: long and octal escapes, escaped surrogate pairs,
// unknown escapes.
TEST(IniSettingsStore, ReadsEscapesAsQSettingsDoes) {
    TempDir dir;
    WriteFile(dir.File("tunovex.ini"),
              "[S]\n"
              "hex=\\x41\\x0042g\n"
              "wide=\\x10041\\xe9\\x65e5\n"
              "octal=\\101\\1012\\08\n"
              "pair=\\xd83d\\xde00!\n"
              "lone=\\xd83dz\n"
              "unknown=a\\qb\\xg\n"
              "named=\\a\\b\\f\\v\\'\\?\n"
              "utf8=Jos\xc3\xa9\n");
    IniSettingsStore store(dir.File("tunovex.ini"));
    // A \x escape reads every hex digit that follows, so \x0042 gives B and stops at g.
    EXPECT_EQ(store.GetString("S", "hex", ""), "ABg");
    // The value of \x10041 is cut to its low 16 bits, 0x41, giving A. \xe9 and \x65e5 come back as
    // their UTF-8 bytes C3 A9 and E6 97 A5.
    EXPECT_EQ(store.GetString("S", "wide", ""), "A\xc3\xa9\xe6\x97\xa5");
    // Octal escapes take up to three digits: \101 is A, and \1012 is octal 101 followed by a plain
    // 2. \0 is a NUL, and the 8 after it is not an octal digit.
    EXPECT_EQ(store.GetString("S", "octal", ""), std::string("A\xc8\x8a") + '\0' + "8");
    // Two escaped UTF-16 surrogates combine into one code point, 0x1F600, written as the four
    // UTF-8 bytes F0 9F 98 80.
    EXPECT_EQ(store.GetString("S", "pair", ""), "\xf0\x9f\x98\x80!");
    // A high surrogate with no low half after it becomes a question mark.
    EXPECT_EQ(store.GetString("S", "lone", ""), "?z");
    // An unknown escape is dropped together with its letter, and \x with no hex digit after it
    // yields nothing, leaving abg.
    EXPECT_EQ(store.GetString("S", "unknown", ""), "abg");
    EXPECT_EQ(store.GetString("S", "named", ""), "\a\b\f\v'?");
    // Raw UTF-8 bytes in the file pass through unchanged.
    EXPECT_EQ(store.GetString("S", "utf8", ""), "Jos\xc3\xa9");
}

// Every write rewrites the whole file, so values written earlier must come back unchanged.
TEST(IniSettingsStore, EveryCharacterFollowedByHexDigitsSurvivesRewrites) {
    TempDir dir;
    IniSettingsStore store(dir.File("tunovex.ini"));
    // Encodes code points up to 0xFF as UTF-8, using two bytes from 0x80 up, then appends hex
    // digits and a space, so every character is followed by text that an escape could swallow.
    const auto valueOf = [](unsigned code) {
        std::string text;
        if (code < 0x80) {
            text += static_cast<char>(code);
        } else {
            text += static_cast<char>(0xC0 | (code >> 6));
            text += static_cast<char>(0x80 | (code & 0x3F));
        }
        return text + "0aF9 b";
    };
    for (unsigned code = 0x01; code <= 0xFF; ++code) {
        ASSERT_TRUE(store.SetString("CustomInfo", "v" + std::to_string(code), valueOf(code)).ok());
    }
    // A write to another section rewrites the whole file again, so the reads below see values that
    // went through one more round of writing and parsing.
    ASSERT_TRUE(store.SetString("Settings", "version", "1.0").ok());
    for (unsigned code = 0x01; code <= 0xFF; ++code) {
        EXPECT_EQ(store.GetString("CustomInfo", "v" + std::to_string(code), ""), valueOf(code))
            << code;
    }
}

TEST(IniSettingsStore, UnreadableFileIsNeverReplaced) {
    TempDir dir;
    const std::string path = dir.File("tunovex.ini");
    // With a directory at the file's path the store cannot read it, and the write must fail rather
    // than put a file in its place.
    ASSERT_EQ(::mkdir(path.c_str(), 0755), 0);  // a directory where the file should be
    IniSettingsStore store(path);
    EXPECT_FALSE(store.SetString("Settings", "version", "1.0").ok());
}

TEST(IniSettingsStore, DefaultFileIsWhereQSettingsKeepsIt) {
    // The variable is saved and restored afterwards, so later tests in the same process see the
    // environment unchanged.
    const char* saved = std::getenv("XDG_CONFIG_HOME");
    const std::string restore = saved != nullptr ? saved : "";
    ::setenv("XDG_CONFIG_HOME", "/tmp/cfg", 1);
    // The path is the config home, then an organization folder, then tunovex.ini.
    EXPECT_EQ(IniSettingsStore::DefaultFilePath(), "/tmp/cfg/ZOKA Tunovex/tunovex.ini");
    if (saved != nullptr) {
        ::setenv("XDG_CONFIG_HOME", restore.c_str(), 1);
    } else {
        ::unsetenv("XDG_CONFIG_HOME");
    }
}

}  // namespace
}  // namespace tunovex
