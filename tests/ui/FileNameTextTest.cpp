#include <gtest/gtest.h>

#include "ui/FileNameText.h"

namespace tunovex {
namespace {

TEST(FileNameText, InvalidBytesShowAsReplacementCharactersOneEach) {
    struct Case {
        std::string name;
        std::string shown;
    };
    const Case cases[] = {
        {"plain.mp3", "plain.mp3"},
        {"caf\xC3\xA9.mp3", "caf\xC3\xA9.mp3"},                    // valid UTF-8 as it is
        {"caf\xE9.mp3", "caf\xEF\xBF\xBD.mp3"},                    // Latin-1 byte
        {"\xE9\xE9", "\xEF\xBF\xBD\xEF\xBF\xBD"},                  // one per byte
        {"\xC0\xAF", "\xEF\xBF\xBD\xEF\xBF\xBD"},                  // overlong "/"
        {"\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},  // a surrogate
        {"end\xE2\x82", "end\xEF\xBF\xBD\xEF\xBF\xBD"},            // cut sequence
        {"\xF0\x9F\x8E\xA4 mic", "\xF0\x9F\x8E\xA4 mic"},          // four bytes
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DisplayFileName(c.name), c.shown) << c.name;
    }
}

TEST(FileNameText, EditsKeepTheBytesTheyDidNotTouch) {
    struct Case {
        std::string name;
        std::string edited;
        std::string result;
    };
    const std::string shown = DisplayFileName("caf\xE9.mp3");
    const Case cases[] = {
        // Unchanged: the name itself, undecodable byte and all.
        {"caf\xE9.mp3", shown, "caf\xE9.mp3"},
        // A change elsewhere keeps the byte.
        {"caf\xE9.mp3", "caf\xEF\xBF\xBD.MP3", "caf\xE9.MP3"},
        {"caf\xE9.mp3", "My caf\xEF\xBF\xBD.mp3", "My caf\xE9.mp3"},
        // Typing over the byte replaces it with what was typed.
        {"caf\xE9.mp3", "caf\xC3\xA9.mp3", "caf\xC3\xA9.mp3"},
        // Removing characters, and a repeated letter where the edit could be either one.
        {"a\xE9\xE9z", "a\xEF\xBF\xBDz", "a\xE9z"},
        {"aa", "aaa", "aaa"},
        {"abc", "", ""},
        {"plain.txt", "other.txt", "other.txt"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(EditedFileName(c.name, c.edited), c.result) << c.edited;
    }
}

}  // namespace
}  // namespace tunovex
