#include <gtest/gtest.h>

#include "core/CodePage.h"
#include "core/NameResolver.h"
#include "core/TextCase.h"
#include "tests/support/TempDir.h"

namespace tunovex {
namespace {

TEST(TextCase, LowerNameIsLetterAwareAndKeepsBrokenBytes) {
    EXPECT_EQ(LowerName("SONG.CDG"), "song.cdg");
    EXPECT_EQ(LowerName("ÄRGER-QDX.MP3"), "ärger-qdx.mp3");
    EXPECT_EQ(LowerName("A\xFF"
                        "B"),
              "a\xFF"
              "b");
    EXPECT_TRUE(NamesEqual("English.INX", "ENGLISH.inx"));
}

TEST(CodePage, Windows1252BothWays) {
    const CodePage codePage;
    EXPECT_EQ(codePage.ToUtf8("Bj\xF6rk \x80"), "Björk €");
    EXPECT_EQ(codePage.FromUtf8("Björk €"), "Bj\xF6rk \x80");
    // No place in the code page: a question mark, one per character.
    EXPECT_EQ(codePage.FromUtf8("雪 snow ☃"), "? snow ?");
    EXPECT_EQ(codePage.FromUtf8("bad \xC3 byte"), "bad ? byte");
}

TEST(CodePage, UnknownNameFallsBackToTheDefault) {
    const CodePage codePage("NO-SUCH-CODE-PAGE");
    EXPECT_FALSE(codePage.valid());
    EXPECT_EQ(codePage.ToUtf8("\xE9"), "é");
}

TEST(NameResolver, FindsAnExistingFileInAnyLetterCase) {
    test::TempDir dir;
    test::WriteFile(dir.File("English.INX"), "x");
    EXPECT_EQ(ResolveExistingName(dir.path(), "ENGLISH.INX"), dir.File("English.INX"));
    EXPECT_EQ(ResolveExistingName(dir.path(), "Juke.txt"), dir.File("Juke.txt"));
    EXPECT_EQ(ResolveExistingPath(dir.File("english.inx")), dir.File("English.INX"));
}

}  // namespace
}  // namespace tunovex
