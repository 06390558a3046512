/*
 * Tests the 128-byte tag block in the ID3v1 layout at the end of a file: reading it with ReadTag,
 * writing it with WriteTag, deriving a format label from its comment with FormatLabel, and
 * choosing which file's tag SongTagsForPane shows. Each test builds files in a TempDir with
 * WriteFile, calls the function under test, then checks the returned TagInfo or the raw bytes from
 * ReadFile. FullBlock supplies a block with every field set, so a write can be checked for the
 * bytes it must leave alone.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstring>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/SongFileItem.h"
#include "core/TagBlock.h"
#include "tests/support/TempDir.h"

namespace tunovex {
namespace {

using test::ReadFile;
using test::TempDir;
using test::WriteFile;

// 128 bytes in the ID3v1 layout with every field filled, so that tests can see what is kept.
std::string FullBlock(const char* title, const char* singer, const char* comment) {
    // Field offsets: marker at 0, title at 3, singer at 33, album at 63, year at 93, comment at
    // 97, each text field 30 bytes except the 4-byte year.
    std::string block(128, '\0');
    std::memcpy(block.data(), "TAG", 3);
    // At most 30 bytes are copied, so a shorter text is followed by zeros and a 30-byte text has
    // no terminator.
    std::memcpy(block.data() + 3, title, std::min<size_t>(30, std::strlen(title)));
    std::memcpy(block.data() + 33, singer, std::min<size_t>(30, std::strlen(singer)));
    std::memcpy(block.data() + 63, "Album of thirty bytes exactly!", 30);
    std::memcpy(block.data() + 93, "1999", 4);
    std::memcpy(block.data() + 97, comment, std::min<size_t>(30, std::strlen(comment)));
    // Offset 127 is the genre byte; a nonzero value lets a rewrite be checked for keeping it.
    block[127] = 17;
    return block;
}

TEST(TagBlock, ReadsTitleSingerAndFormatLabel) {
    TempDir dir;
    const std::string path = dir.File("a-qdx.mp3");
    // 1000 bytes of audio come first, so the block is found in the last 128 bytes and not at the
    // start of the file.
    WriteFile(path,
              std::string(1000, 'x') + FullBlock("Title", "Singer", "Karaoke MULTIPLEX version"));
    const TagInfo tag = ReadTag(path);
    EXPECT_TRUE(tag.found);
    EXPECT_EQ(tag.title, "Title");
    EXPECT_EQ(tag.singer, "Singer");
    // The label comes from the comment field, "Karaoke MULTIPLEX version", matched without regard
    // to letter case.
    EXPECT_EQ(tag.format, "Multiplex");
}

TEST(TagBlock, FormatLabels) {
    EXPECT_EQ(FormatLabel("Karaoke MULTIPLEX version"), "Multiplex");
    EXPECT_EQ(FormatLabel("minus one"), "Minus one");
    // With both words present, Multiplex is chosen over Minus one.
    EXPECT_EQ(FormatLabel("Minus one, multiplex"), "Multiplex");
    EXPECT_EQ(FormatLabel("plain"), "");
}

TEST(TagBlock, AFullWidthFieldEndsAtTheFieldEnd) {
    TempDir dir;
    const std::string path = dir.File("a.mp3");
    // The title fills all 30 bytes with no zero, so the reader must stop at offset 33 and not run
    // on into the singer.
    WriteFile(path, FullBlock("123456789012345678901234567890", "S", ""));
    EXPECT_EQ(ReadTag(path).title, "123456789012345678901234567890");
}

TEST(TagBlock, NoTagWithoutMarkerOrWhenShortOrMissing) {
    TempDir dir;
    WriteFile(dir.File("plain.mp3"), std::string(500, 'x'));
    // "TAG short" is only 9 bytes, under a full block, so its marker does not count as a tag.
    WriteFile(dir.File("short.mp3"), "TAG short");
    for (const char* name : {"plain.mp3", "short.mp3", "missing.mp3"}) {
        const TagInfo tag = ReadTag(dir.File(name));
        EXPECT_FALSE(tag.found) << name;
        EXPECT_TRUE(tag.title.empty() && tag.singer.empty() && tag.format.empty()) << name;
    }
    // opened tells a missing file apart from a file that exists but has no tag.
    EXPECT_FALSE(ReadTag(dir.File("missing.mp3")).opened);
}

TEST(TagBlock, WriteAppendsOnceThenRewritesInPlace) {
    TempDir dir;
    const std::string path = dir.File("song.mp3");
    const std::string audio(3000, 'a');
    WriteFile(path, audio);

    ASSERT_TRUE(WriteTag(path, "A title of forty characters, for the cut", "Singer").ok());
    std::string bytes = ReadFile(path);
    // The first write appends one block: 3000 bytes become 3128, and the audio before it is
    // unchanged.
    ASSERT_EQ(bytes.size(), audio.size() + 128);
    EXPECT_EQ(bytes.substr(0, audio.size()), audio);
    // 29 bytes of text and a zero: a reader always finds the end of the field.
    EXPECT_EQ(bytes.substr(audio.size() + 3, 30),
              std::string("A title of forty characters, ") + '\0');
    EXPECT_EQ(ReadTag(path).title, "A title of forty characters, ");

    ASSERT_TRUE(WriteTag(path, "New", "Other").ok());
    bytes = ReadFile(path);
    // The second write finds the existing marker and overwrites the block, so the size stays 3128.
    EXPECT_EQ(bytes.size(), audio.size() + 128);
    const TagInfo tag = ReadTag(path);
    EXPECT_EQ(tag.title, "New");
    EXPECT_EQ(tag.singer, "Other");
    // "New" takes 3 bytes and the other 27 bytes of the title field are zeroed, so nothing of the
    // old 29-byte title is left.
    EXPECT_EQ(bytes.substr(audio.size() + 3 + 3, 27), std::string(27, '\0'));
}

TEST(TagBlock, WriteKeepsAlbumYearCommentAndGenre) {
    TempDir dir;
    const std::string path = dir.File("song-qdx.mp3");
    const std::string before = FullBlock("Old title", "Old singer", "minus one");
    WriteFile(path, std::string(200, 'a') + before);
    ASSERT_TRUE(WriteTag(path, "T", "S").ok());
    const std::string after = ReadFile(path).substr(200);
    // Bytes 63 to 127 of the block (album, year, comment, genre) must match the block that was
    // there before.
    EXPECT_EQ(after.substr(63), before.substr(63));
    EXPECT_EQ(ReadTag(path).format, "Minus one");
}

TEST(TagBlock, WriteToAFileShorterThanABlockAppends) {
    TempDir dir;
    const std::string path = dir.File("tiny.mp3");
    WriteFile(path, "abc");
    // A 3-byte file cannot already hold a 128-byte block, so the write appends and gives 131
    // bytes.
    ASSERT_TRUE(WriteTag(path, "Tiny", "One").ok());
    EXPECT_EQ(ReadFile(path).size(), 3u + 128u);
    EXPECT_EQ(ReadFile(path).substr(0, 3), "abc");
    EXPECT_EQ(ReadTag(path).title, "Tiny");
}

TEST(TagBlock, WriteFailsWithoutTouchingAnUnwritableFile) {
    TempDir dir;
    // A missing file is an error, not a new file.
    EXPECT_FALSE(WriteTag(dir.File("missing.mp3"), "T", "S").ok());
    // The root user can write a file with mode 0444, so the read-only half of the test cannot run
    // as root.
    if (::geteuid() == 0) {
        GTEST_SKIP() << "root writes read-only files";
    }
    const std::string path = dir.File("locked.mp3");
    WriteFile(path, "audio");
    ::chmod(path.c_str(), 0444);
    EXPECT_FALSE(WriteTag(path, "T", "S").ok());
    // The failed write leaves the contents exactly as they were.
    EXPECT_EQ(ReadFile(path), "audio");
}

TEST(SongTagsForPane, PartnerOwnAndNone) {
    TempDir dir;
    WriteFile(dir.File("Song.MP3"),
              std::string(10, 'a') + FullBlock("Line one\nline two", "Singer\nx", "minus"));
    // The graphics file's partner has the same base name in a different letter case, "Song.MP3".
    WriteFile(dir.File("Song.cdg"), "");
    WriteFile(dir.File("Lonely.qdx"), "");
    WriteFile(dir.File("Own-qdx.mp3"), FullBlock("Own", "Me", ""));
    WriteFile(dir.File("Gone.qdx"), "");

    // The folder as a listing read it; "gone.mp3" was listed but has vanished since.
    const std::string songPath = dir.File("Song.MP3");
    const std::string gonePath = dir.File("gone.mp3");
    // The listing is keyed by lower-case name; "gone.mp3" is listed with a size but does not exist
    // on disk.
    const std::map<std::string, ListedFile> listed = {
        {"song.mp3", {songPath, static_cast<int64_t>(ReadFile(songPath).size())}},
        {"gone.mp3", {gonePath, 300}}};
    std::vector<std::string> asked;
    // Records every name looked up, so the test can check which kinds of file search for a
    // partner.
    const FindListedFile find = [&](const std::string& lowerName) -> std::optional<ListedFile> {
        asked.push_back(lowerName);
        const auto found = listed.find(lowerName);
        return found == listed.end() ? std::nullopt : std::optional<ListedFile>(found->second);
    };
    const auto tagsOf = [&](const std::string& name, SongKind kind) {
        const std::string path = dir.File(name);
        return SongTagsForPane({path, static_cast<int64_t>(ReadFile(path).size())}, kind, find);
    };

    const TagInfo partner = tagsOf("Song.cdg", SongKind::CdgGraphics);
    EXPECT_EQ(partner.title, "Line one");
    EXPECT_EQ(partner.singer, "Singer");
    EXPECT_EQ(partner.format, "Minus one");
    // The lookup is made once, with the partner name lower-cased.
    EXPECT_EQ(asked, std::vector<std::string>{"song.mp3"});

    // Lonely.qdx has no listed partner, and Gone.qdx has a listed partner that cannot be read;
    // both get the same placeholder title and an empty singer.
    for (const char* name : {"Lonely.qdx", "Gone.qdx"}) {
        const TagInfo missing = tagsOf(name, SongKind::GraphicsFile);
        EXPECT_EQ(missing.title, "[ No Matching MP3 file ]") << name;
        EXPECT_EQ(missing.singer, "") << name;
    }

    // A multiplexed file shows its own tag and does not look for a partner.
    EXPECT_EQ(tagsOf("Own-qdx.mp3", SongKind::Multiplexed).title, "Own");
    // Any other kind of file shows an empty title even though it holds a tag.
    EXPECT_EQ(tagsOf("Song.MP3", SongKind::Other).title, "");
    EXPECT_EQ(asked.size(), 3u);  // only graphics files look for a partner
}

}  // namespace
}  // namespace tunovex
