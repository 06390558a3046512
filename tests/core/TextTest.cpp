/*
 * Tests the text helpers: letter-case folding and comparison of names, conversion between UTF-8
 * and a code page including cuts to a field length, and finding a file by name in any letter case,
 * both directly and through a FolderNameIndex built from one folder listing.
 */
#include <gtest/gtest.h>

#include "core/CodePage.h"
#include "core/FolderNameIndex.h"
#include "core/NameResolver.h"
#include "core/TextCase.h"
#include "tests/support/TempDir.h"

namespace tunovex {
namespace {

TEST(TextCase, LowerNameIsLetterAwareAndKeepsBrokenBytes) {
    EXPECT_EQ(LowerName("SONG.CDG"), "song.cdg");
    // Letters outside ASCII are lowered as well, here Ä to ä.
    EXPECT_EQ(LowerName("ÄRGER-QDX.MP3"), "ärger-qdx.mp3");
    // 0xFF is not valid UTF-8; it passes through unchanged while the letters around it are still
    // lowered.
    EXPECT_EQ(LowerName("A\xFF"
                        "B"),
              "a\xFF"
              "b");
    EXPECT_TRUE(NamesEqual("English.INX", "ENGLISH.inx"));
}

TEST(CodePage, Windows1252BothWays) {
    // With no name given, the code page is Windows-1252, where 0xF6 is ö and 0x80 is the euro
    // sign.
    const CodePage codePage;
    EXPECT_EQ(codePage.ToUtf8("Bj\xF6rk \x80"), "Björk €");
    EXPECT_EQ(codePage.FromUtf8("Björk €"), "Bj\xF6rk \x80");
    // No place in the code page: a question mark, one per character.
    EXPECT_EQ(codePage.FromUtf8("雪 snow ☃"), "? snow ?");
    // A lone lead byte with no continuation byte is broken UTF-8 and becomes a single question
    // mark.
    EXPECT_EQ(codePage.FromUtf8("bad \xC3 byte"), "bad ? byte");
}

// A field cut after the conversion keeps whole characters of the code page.
TEST(CodePage, CutToAFieldKeepsWholeCharacters) {
    const CodePage latin;
    const std::string a28(28, 'a');
    // 28 bytes plus é as one byte, 0xE9, make exactly 29 and fit.
    EXPECT_EQ(latin.FromUtf8(a28 + "é", 29), a28 + "\xE9");
    // 28 a's plus "a" fill 28 bytes of the limit; é would be the 30th byte, so it is dropped
    // whole.
    EXPECT_EQ(latin.FromUtf8(a28 + "aé", 29), a28 + "a");
    // 雪 has no place in the code page and turns into "?", which takes the 29th byte, so "x" does
    // not fit.
    EXPECT_EQ(latin.FromUtf8(a28 + "雪x", 29), a28 + "?");
    const CodePage japanese("CP932");
    ASSERT_TRUE(japanese.valid());
    // Fourteen two-byte characters fill 28 bytes; the fifteenth does not fit in 29.
    std::string snow;
    for (int k = 0; k < 15; ++k) {
        snow += "雪";
    }
    const std::string cut = japanese.FromUtf8(snow, 29);
    EXPECT_EQ(cut.size(), 28u);
    // Each 雪 takes 3 bytes in UTF-8, so 14 characters are 42 bytes of the original.
    EXPECT_EQ(japanese.ToUtf8(cut), snow.substr(0, 14 * 3));
    // One byte for "x" plus 14 two-byte characters is exactly 29, so nothing is lost to rounding.
    EXPECT_EQ(japanese.FromUtf8("x" + snow, 29).size(), 29u);
}

TEST(CodePage, UnknownNameFallsBackToTheDefault) {
    const CodePage codePage("NO-SUCH-CODE-PAGE");
    EXPECT_FALSE(codePage.valid());
    // The failed lookup still converts with Windows-1252, so 0xE9 reads as é.
    EXPECT_EQ(codePage.ToUtf8("\xE9"), "é");
}

TEST(NameResolver, FindsAnExistingFileInAnyLetterCase) {
    test::TempDir dir;
    test::WriteFile(dir.File("English.INX"), "x");
    EXPECT_EQ(ResolveExistingName(dir.path(), "ENGLISH.INX"), dir.File("English.INX"));
    // A name that matches no file comes back joined to the folder as it was asked.
    EXPECT_EQ(ResolveExistingName(dir.path(), "Juke.txt"), dir.File("Juke.txt"));
    EXPECT_EQ(ResolveExistingPath(dir.File("english.inx")), dir.File("English.INX"));
}

// The index an import resolves its names with answers as ResolveExistingName does.
TEST(FolderNameIndex, ResolvesAsTheNameResolverDoes) {
    test::TempDir dir;
    for (const char* name : {"Song.MP3", "song.mp3", "00012-QDX.mp3", "Café.mp3"}) {
        test::WriteFile(dir.File(name), "x");
    }
    // The folder is listed once when the index is built; each Resolve then answers from that
    // listing.
    const FolderNameIndex folder(dir.path());
    for (const char* name :
         {"Song.MP3", "song.mp3", "SONG.mp3", "00012-qdx.mp3", "CAFÉ.MP3", "absent.mp3"}) {
        EXPECT_EQ(folder.Resolve(name), ResolveExistingName(dir.path(), name)) << name;
    }
    EXPECT_EQ(folder.Resolve("00012-qdx.mp3"), dir.File("00012-QDX.mp3"));
    // Two files differ only in letter case, and the one spelled exactly as asked wins.
    EXPECT_EQ(folder.Resolve("song.mp3"), dir.File("song.mp3"));  // the exact spelling first
    EXPECT_EQ(folder.Resolve("absent.mp3"), dir.File("absent.mp3"));
}

}  // namespace
}  // namespace tunovex
