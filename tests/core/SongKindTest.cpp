/*
 * Tests the rules that say what a file name holds. KindOfName classifies a name by its lower-cased
 * form, and IsSongName also weighs whether the drive is a CD-ROM drive. The SongNames helpers
 * build index-number file names, song-list keys, base names and partner paths, and check the valid
 * index range.
 */
#include <gtest/gtest.h>

#include "core/SongKind.h"
#include "core/SongNames.h"

namespace tunovex {
namespace {

struct KindCase {
    const char* name;
    SongKind kind;
};

TEST(SongKind, DecidedFromTheLowerCasedName) {
    // Multiplexed needs the whole "-qdx.mp3" ending, hyphen included, so songqdx.mp3 is Other. A
    // bare "cdg" is Other, while ".cdg" counts as CDG graphics, and a non-ASCII letter before the
    // ending does not stop the match.
    const KindCase cases[] = {
        {"track01.cda", SongKind::CdTrack},
        {"TRACK01.CDA", SongKind::CdTrack},
        {"capture.bin", SongKind::RawCapture},
        {"SONG.CDG", SongKind::CdgGraphics},
        {"song.qdx", SongKind::GraphicsFile},
        {"Song-qdx.mp3", SongKind::Multiplexed},
        {"00042-QDX.MP3", SongKind::Multiplexed},
        {"Song.mp3", SongKind::Other},
        {"songqdx.mp3", SongKind::Other},
        {"cdg", SongKind::Other},
        {"", SongKind::Other},
        {"notes.txt", SongKind::Other},
        {"Ärger-QDX.MP3", SongKind::Multiplexed},
        {".cdg", SongKind::CdgGraphics},
    };
    for (const KindCase& c : cases) {
        EXPECT_EQ(KindOfName(c.name), c.kind) << c.name;
    }
}

TEST(SongKind, CdTrackIsASongOnlyOnACdRomDrive) {
    EXPECT_TRUE(IsSongName("track01.cda", true));
    // A CD track counts as a song only on a CD-ROM drive; a .cdg name counts on any drive, and a
    // plain .mp3 on none.
    EXPECT_FALSE(IsSongName("track01.cda", false));
    EXPECT_TRUE(IsSongName("a.cdg", false));
    EXPECT_FALSE(IsSongName("a.mp3", true));
}

TEST(SongNames, BuiltFromNames) {
    // The number is zero-padded to five digits and followed by the lower-case "-qdx.mp3" ending.
    EXPECT_EQ(IndexNumberName(7), "00007-qdx.mp3");
    EXPECT_EQ(IndexNumberName(42), "00042-qdx.mp3");
    EXPECT_EQ(IndexNumberName(49999), "49999-qdx.mp3");
    // With a nonzero key, the list key is the number padded to five digits; with key 0, it is the
    // file name itself.
    EXPECT_EQ(SongListKey(7, 7, "00007-qdx.mp3"), "00007");
    EXPECT_EQ(SongListKey(0, 0, "My Song-qdx.mp3"), "My Song-qdx.mp3");
    EXPECT_EQ(SongListKey(12, 1, "x-qdx.mp3"), "00012");  // the number, once the key says so
    // Only the last dot starts the extension, so "a.b.cdg" keeps "a.b".
    EXPECT_EQ(BaseName("a.b.cdg"), "a.b");
    EXPECT_EQ(BaseName("noext"), "noext");
    EXPECT_EQ(MultiplexedNameForBase("Song"), "Song-qdx.mp3");
    EXPECT_EQ(PartnerAudioPath("/lib/My Song.cdg"), "/lib/My Song.mp3");
    // The dot in the folder name is not taken as an extension, so .mp3 is appended to the whole
    // path.
    EXPECT_EQ(PartnerAudioPath("/lib.d/song"), "/lib.d/song.mp3");
    // JoinPath always inserts a separator, even when the folder already ends with one.
    EXPECT_EQ(JoinPath("/lib/", "a.cdg"), "/lib//a.cdg");
    // Valid index numbers run from 1 to 49999 inclusive.
    EXPECT_FALSE(IsValidIndexNumber(0));
    EXPECT_TRUE(IsValidIndexNumber(1));
    EXPECT_TRUE(IsValidIndexNumber(49999));
    EXPECT_FALSE(IsValidIndexNumber(50000));
}

}  // namespace
}  // namespace tunovex
