/*
 * Checks ArchiveUnpacker against zip archives written fresh for each test into a temporary folder:
 * which entries it writes under the target folder, which it skips, and how it fails. Each test
 * builds an archive with test::WriteZip, calls Unpack, then compares the sorted tree of the target
 * folder, file contents, extracted() and, on failure, message() and reason(). The fixture also
 * makes a sibling "outside" folder, so any entry that escapes the target shows up as a file there.
 * The free-space check is driven by a callback given to the constructor.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <optional>

#include "shop/ArchiveUnpacker.h"
#include "tests/shop/ZipFixture.h"
#include "tests/support/TempDir.h"

namespace tunovex {
namespace {

using test::ZipEntry;

// Lists every file and folder under dir as paths relative to dir, sorted so that results do not
// depend on iteration order; folders count as entries of their own, as "sub" and "sub/dir" do
// below.
std::vector<std::string> Tree(const std::string& dir) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir)) {
        names.push_back(std::filesystem::relative(entry.path(), dir).string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

class ArchiveUnpackerTest : public testing::Test {
protected:
    // Both folders must exist before a test starts: a missing target is reported by Unpack as its
    // own error, and Tree(outside) iterates that folder.
    ArchiveUnpackerTest() {
        std::filesystem::create_directory(target);
        std::filesystem::create_directory(outside);
    }
    // Rewrites the one archive path on each call, so a loop can unpack several archives into the
    // same target.
    Status Unpack(const std::vector<ZipEntry>& entries) {
        test::WriteZip(archive, entries);
        return unpacker.Unpack(archive, target);
    }
    // The per-entry failure message holds the target folder and the entry name exactly as stored
    // in the archive, such as "../outside/evil.mp3", not a cleaned-up form.
    std::string FileError(const std::string& name) const {
        return "Unzip Error ! : Target Dir( " + target + " ), File ( " + name + " )";
    }

    test::TempDir dir;
    std::string archive = dir.File("song.zip");
    std::string target = dir.File("target");
    std::string outside = dir.File("outside");
    ArchiveUnpacker unpacker;
};

TEST_F(ArchiveUnpackerTest, ExtractsSongsAndSkipsGraphics) {
    // An existing file of the same name must be replaced, not reported as a failure.
    test::WriteFile(target + "/00001-qdx.mp3", "older version");
    const std::string big(200000, 'm');
    // Both ".cdg" entries are skipped whatever their letter case, "extra/" only makes an empty
    // folder, nested names get their parent folders made, and "./flat.mp3" lands at the top level.
    const Status result = Unpack({{"00001-qdx.mp3", big},
                                  {"00001.cdg", "graphics"},
                                  {"OTHER.CDG", "graphics"},
                                  {"extra/", ""},
                                  {"sub/dir/song.mp3", "nested"},
                                  {"./flat.mp3", "dot"}});
    ASSERT_TRUE(result.ok()) << result.message() << " " << unpacker.reason();
    EXPECT_EQ(Tree(target), (std::vector<std::string>{"00001-qdx.mp3", "extra", "flat.mp3", "sub",
                                                      "sub/dir", "sub/dir/song.mp3"}));
    EXPECT_EQ(test::ReadFile(target + "/00001-qdx.mp3"), big);
    EXPECT_EQ(test::ReadFile(target + "/sub/dir/song.mp3"), "nested");
    // Only written files are listed, in archive order and under their stored names, so
    // "./flat.mp3" keeps its leading dot part.
    EXPECT_EQ(unpacker.extracted(),
              (std::vector<std::string>{"00001-qdx.mp3", "sub/dir/song.mp3", "./flat.mp3"}));
}

// A trailing "." part names the same file as the name without it, so it is a graphics file too.
TEST_F(ArchiveUnpackerTest, AGraphicsNameEndingInADotPartIsSkippedToo) {
    // Once the trailing "." part is dropped, both names end in a ".cdg" part; the second also
    // shows that backslashes split parts like slashes.
    const Status result =
        Unpack({{"lyrics.cdg/.", "graphics"}, {"Sub\\Other.CDG\\.", "graphics"}, {"a.mp3", "a"}});
    ASSERT_TRUE(result.ok()) << result.message() << " " << unpacker.reason();
    EXPECT_EQ(Tree(target), (std::vector<std::string>{"a.mp3"}));
    EXPECT_EQ(unpacker.extracted(), (std::vector<std::string>{"a.mp3"}));
}

// Each bad entry sits between a good one and a later one: the run stops at the bad entry, so
// before.mp3 is written, after.mp3 never is, and first.mp3 keeps its content. The cases are
// absolute names, parent-folder escapes with either separator, a drive letter, a link entry, a
// FIFO entry, and two entries giving a size of 100 or 9000 against 5000 bytes of data.
TEST_F(ArchiveUnpackerTest, UnsafeOrLyingEntriesFailAndEndTheArchive) {
    const std::string data(5000, 'd');
    const struct {
        ZipEntry bad;
    } cases[] = {
        {{"/tmp/evil.mp3", data}},
        {{"../outside/evil.mp3", data}},
        {{"a/../../outside/evil.mp3", data}},
        {{"..\\outside\\evil.mp3", data}},
        {{"C:/evil.mp3", data}},
        {{"link.mp3", "../outside/evil.mp3", S_IFLNK | 0777}},
        {{"fifo.mp3", "", S_IFIFO | 0644}},
        {{"grows.mp3", data, 0, 100}},
        {{"shrinks.mp3", data, 0, 9000}},
    };
    for (const auto& [bad] : cases) {
        // Rebuilt for each case, so one case's output cannot satisfy the next case's tree check.
        std::filesystem::remove_all(target);
        std::filesystem::create_directory(target);
        test::WriteFile(target + "/first.mp3", "kept as it was");
        const Status result = Unpack({{"before.mp3", "ok"}, bad, {"after.mp3", "never reached"}});
        EXPECT_FALSE(result.ok()) << bad.name;
        EXPECT_EQ(result.message(), FileError(bad.name));
        EXPECT_FALSE(unpacker.reason().empty());
        EXPECT_EQ(Tree(target), (std::vector<std::string>{"before.mp3", "first.mp3"})) << bad.name;
        // The escaping names all point into outside, so it must stay empty.
        EXPECT_TRUE(Tree(outside).empty()) << bad.name;
    }
}

TEST_F(ArchiveUnpackerTest, FailingEntryLeavesTheExistingFileWhole) {
    test::WriteFile(target + "/song.mp3", "the whole older file");
    // The entry gives a size of 50000 against 100000 bytes of data and fails partway; the old file
    // must keep its full content, and the tree shows no partial file left beside it.
    EXPECT_FALSE(Unpack({{"song.mp3", std::string(100000, 'x'), 0, 50000}}).ok());
    EXPECT_EQ(test::ReadFile(target + "/song.mp3"), "the whole older file");
    EXPECT_EQ(Tree(target), std::vector<std::string>{"song.mp3"});
}

// Names match part by part in any letter case: the existing spellings "00001-QDX.MP3" and
// "Extra/Song.Mp3" stay while their content is replaced, and no second file or folder appears.
TEST_F(ArchiveUnpackerTest, ReplacesTheEntryThatExistsInAnyLetterCase) {
    test::WriteFile(target + "/00001-QDX.MP3", "older version");
    std::filesystem::create_directory(target + "/Extra");
    test::WriteFile(target + "/Extra/Song.Mp3", "older nested");
    const Status result = Unpack({{"00001-qdx.mp3", "new song"}, {"EXTRA/song.mp3", "new nested"}});
    ASSERT_TRUE(result.ok()) << unpacker.reason();
    EXPECT_EQ(Tree(target), (std::vector<std::string>{"00001-QDX.MP3", "Extra", "Extra/Song.Mp3"}));
    EXPECT_EQ(test::ReadFile(target + "/00001-QDX.MP3"), "new song");
    EXPECT_EQ(test::ReadFile(target + "/Extra/Song.Mp3"), "new nested");
}

// The entry's declared size is all it may write, so it is what the check counts.
TEST_F(ArchiveUnpackerTest, AnEntryThatWouldLeaveLessThan64MiBFreeIsRefused) {
    // Free space is reported as 1000 bytes above 64 MiB and does not drop as files are written.
    // fits.mp3 declares 1000 bytes and would leave exactly 64 MiB, so it passes; big.mp3 declares
    // 1001 and would leave 64 MiB - 1, so it is refused and never.mp3 is not reached.
    constexpr uint64_t kMiB = uint64_t{1} << 20;
    uint64_t free = 64 * kMiB + 1000;
    std::vector<std::string> asked;
    ArchiveUnpacker limited([&](const std::string& folder) -> std::optional<uint64_t> {
        asked.push_back(folder);
        return free;
    });
    test::WriteFile(target + "/big.mp3", "the whole older file");
    test::WriteZip(archive, {{"fits.mp3", std::string(1000, 'f')},
                             {"big.mp3", std::string(1001, 'b')},
                             {"never.mp3", "x"}});
    Status result = limited.Unpack(archive, target);
    EXPECT_EQ(result.message(), FileError("big.mp3"));
    EXPECT_NE(limited.reason().find("less than 64 MiB free"), std::string::npos)
        << limited.reason();
    EXPECT_EQ(Tree(target), (std::vector<std::string>{"big.mp3", "fits.mp3"}));
    EXPECT_EQ(test::ReadFile(target + "/big.mp3"), "the whole older file");
    // One query for each entry reached, and each one names the target folder itself.
    EXPECT_EQ(asked, (std::vector<std::string>{target, target}));

    // A volume already below the margin takes nothing, not even an empty file; one whose free
    // space cannot be told is not held back.
    free = 64 * kMiB - 1;
    // With free space at 64 MiB - 1, even a zero-size entry leaves less than the margin.
    test::WriteZip(archive, {{"empty.mp3", ""}});
    EXPECT_EQ(limited.Unpack(archive, target).message(), FileError("empty.mp3"));
    ArchiveUnpacker unknown([](const std::string&) { return std::optional<uint64_t>(); });
    EXPECT_TRUE(unknown.Unpack(archive, target).ok());
    EXPECT_TRUE(std::filesystem::exists(target + "/empty.mp3"));
}

TEST_F(ArchiveUnpackerTest, DoesNotWriteThroughALinkedFolder) {
    // A folder link inside target that points at outside; the name "linked/evil.mp3" must fail
    // rather than follow it.
    std::filesystem::create_directory_symlink(outside, target + "/linked");
    EXPECT_EQ(Unpack({{"linked/evil.mp3", "x"}}).message(), FileError("linked/evil.mp3"));
    EXPECT_TRUE(Tree(outside).empty());
}

TEST_F(ArchiveUnpackerTest, ReportsMissingArchiveFolderAndDamagedDirectory) {
    // A missing archive and a file that is not a zip give the same "not found" message, naming the
    // archive.
    EXPECT_EQ(unpacker.Unpack(dir.File("absent.zip"), target).message(),
              "Unzip Error ! : ( " + dir.File("absent.zip") + " ) not found !");
    test::WriteFile(dir.File("text.zip"), "not an archive at all");
    EXPECT_EQ(unpacker.Unpack(dir.File("text.zip"), target).message(),
              "Unzip Error ! : ( " + dir.File("text.zip") + " ) not found !");

    test::WriteZip(archive, {{"a.mp3", "a"}, {"b.mp3", "b"}});
    // A missing target folder gets a message of its own, naming that folder.
    EXPECT_EQ(unpacker.Unpack(archive, dir.File("gone")).message(),
              "Unzip Error ! : Target Dir( " + dir.File("gone") + " ) not found !");

    // Break the second entry's central directory record.
    std::string bytes = test::ReadFile(archive);
    // The second search starts past the first match, so the first entry's record stays intact.
    const size_t first = bytes.find("PK\x01\x02");
    const size_t second = bytes.find("PK\x01\x02", first + 4);
    ASSERT_NE(second, std::string::npos);
    // Overwrites one byte of the record's signature, so it no longer reads as a record.
    bytes[second + 2] = 'X';
    test::WriteFile(archive, bytes);
    // The damaged record is reported by its index: a.mp3, the first entry, is still written, and
    // the failing second entry is reported as 2.
    EXPECT_EQ(unpacker.Unpack(archive, target).message(),
              "Unzip Error ! : Target Dir( " + target + " ), Index ( 2 )");
    EXPECT_EQ(Tree(target), std::vector<std::string>{"a.mp3"});
}

// IsSkippedEntry looks only at the last part and wants a ".cdg" ending in any letter case, so a
// bare "cdg" is not one. SplitEntryName takes both separators, drops empty and "." parts, and
// rejects names that are empty or become empty, start with a separator, contain a ".." part, or
// hold a NUL byte.
TEST(ArchiveEntryNames, SkipsGraphicsAndSplitsSafely) {
    EXPECT_TRUE(IsSkippedEntry("x.cdg"));
    EXPECT_TRUE(IsSkippedEntry("DIR/X.CdG"));
    EXPECT_FALSE(IsSkippedEntry("x.cdg.mp3"));
    EXPECT_FALSE(IsSkippedEntry("cdg"));
    std::vector<std::string> parts;
    EXPECT_TRUE(SplitEntryName("a\\b//./c.mp3", parts));
    EXPECT_EQ(parts, (std::vector<std::string>{"a", "b", "c.mp3"}));
    // The last name is given an explicit length of 3, so its NUL byte stays inside the view.
    const std::string_view unsafe[] = {"", "/", "./", "..", "a/..", "\\x", {"a\0b", 3}};
    for (const std::string_view name : unsafe) {
        EXPECT_FALSE(SplitEntryName(name, parts)) << name;
    }
}

}  // namespace
}  // namespace tunovex
