/*
 * Tests copying and deleting files and folders on a real temporary tree. The tree has a src folder
 * with three .cdg files and a nested album, and a dst folder that already holds older versions of
 * the same three files, so every copy of them collides. ScriptedPrompt supplies the answers to the
 * overwrite and delete questions and records each request, so a test can check both what ends up
 * on disk and how many questions were asked. FakeShell takes trashed entries into the fixture's
 * trash folder and counts them, and LockedPath makes a folder refuse writes so that system errors
 * can be forced.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "tests/support/FakeShell.h"
#include "tests/support/ScriptedPrompt.h"
#include "tests/support/TempDir.h"
#include "tests/ui/LockedPath.h"
#include "ui/FileOperations.h"

namespace tunovex {
namespace {

using test::ReadFile;
using test::WriteFile;
namespace fs = std::filesystem;

class FileOperationsTest : public ::testing::Test {
protected:
    // Builds the tree fresh each time. ExistingNamesAskYesAllNoOrCancel calls it again before each
    // case to put the old dst contents back, so it must keep working when run over an existing
    // tree.
    void SetUp() override {
        fs::create_directories(dir.File("src/album/cd1"));
        fs::create_directories(dir.File("dst"));
        fs::create_directories(dir.File("trash"));
        WriteFile(dir.File("src/a.cdg"), "new a");
        WriteFile(dir.File("src/b.cdg"), "new b");
        WriteFile(dir.File("src/c.cdg"), "new c");
        WriteFile(dir.File("src/album/cd1/song-qdx.mp3"), "deep");
        WriteFile(dir.File("dst/a.cdg"), "old a");
        WriteFile(dir.File("dst/b.cdg"), "old b");
        WriteFile(dir.File("dst/c.cdg"), "old c");
    }
    // Turns bare names into paths under src, keeping their order; for example {"a.cdg"} gives
    // dir.File("src/a.cdg").
    std::vector<std::string> Sources(std::initializer_list<const char*> names) {
        std::vector<std::string> paths;
        for (const char* name : names) {
            paths.push_back(dir.File(std::string("src/") + name));
        }
        return paths;
    }
    test::TempDir dir;
};

// Uses lstat so a symbolic link is compared as the link itself, not its target. A failed call is
// reported, and the zero-filled struct is still returned, so the comparisons that follow fail
// visibly.
struct stat StatOf(const std::string& path) {
    struct stat info {};
    EXPECT_EQ(::lstat(path.c_str(), &info), 0) << path;
    return info;
}

// Sets the modification time to the given seconds and nanoseconds and the access time to one hour
// earlier. AT_SYMLINK_NOFOLLOW changes a link's own times, which the copy must then carry over to
// the copied link.
void SetTimes(const std::string& path, time_t seconds, long nanoseconds) {
    const struct timespec times[2] = {{seconds - 3600, 0}, {seconds, nanoseconds}};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW), 0) << path;
}

TEST_F(FileOperationsTest, CopiesFoldersRecursively) {
    test::ScriptedPrompt prompt;
    ASSERT_TRUE(CopyEntries(Sources({"album"}), dir.File("dst"), prompt).ok());
    EXPECT_EQ(ReadFile(dir.File("dst/album/cd1/song-qdx.mp3")), "deep");
    EXPECT_TRUE(prompt.requests.empty());
}

TEST_F(FileOperationsTest, CopiesKeepModificationTimesAndPermissions) {
    // Files, folders (set last, after their contents) and links, as "cp -p" keeps them.
    ::chmod(dir.File("src/album/cd1/song-qdx.mp3").c_str(), 0604);
    ::chmod(dir.File("src/album/cd1").c_str(), 0750);
    ::chmod(dir.File("src/album").c_str(), 0555);  // read-only: must still get its contents
    // The relative target resolves from the link's own folder, so a copied link in dst/album still
    // points at the copied song beside it.
    fs::create_symlink("cd1/song-qdx.mp3", dir.File("src/album/link.mp3"));
    SetTimes(dir.File("src/album/cd1/song-qdx.mp3"), 981173106, 123456789);  // 2001-02-03
    SetTimes(dir.File("src/album/link.mp3"), 981000000, 0);
    // The nonzero nanosecond values check that sub-second precision survives the copy, not just
    // whole seconds.
    SetTimes(dir.File("src/album/cd1"), 980000000, 500);
    SetTimes(dir.File("src/album"), 970000000, 0);
    test::ScriptedPrompt prompt;
    ASSERT_TRUE(CopyEntries(Sources({"album"}), dir.File("dst"), prompt).ok());
    // st_mode includes the file type as well as the permission bits, so a link copied as a regular
    // file fails here, as does a file copied with default permissions.
    for (const char* name : {"album/cd1/song-qdx.mp3", "album/link.mp3", "album/cd1", "album"}) {
        const struct stat from = StatOf(dir.File(std::string("src/") + name));
        const struct stat to = StatOf(dir.File(std::string("dst/") + name));
        EXPECT_EQ(to.st_mtim.tv_sec, from.st_mtim.tv_sec) << name;
        EXPECT_EQ(to.st_mtim.tv_nsec, from.st_mtim.tv_nsec) << name;
        EXPECT_EQ(to.st_mode, from.st_mode) << name;
    }
    EXPECT_EQ(ReadFile(dir.File("dst/album/cd1/song-qdx.mp3")), "deep");
    ::chmod(dir.File("dst/album").c_str(), 0755);  // so the folder can be removed
}

TEST_F(FileOperationsTest, FailuresNameTheEntryWithTheSystemsText) {
    // dst refuses new entries for the rest of the test; the lock is undone when it goes out of
    // scope, before TempDir removes the tree.
    test::LockedPath lock(dir.File("dst"));
    if (!lock.locked()) {
        GTEST_SKIP() << "cannot make a folder unwritable here";
    }
    test::ScriptedPrompt prompt;
    const Status copied = CopyEntries(Sources({"album"}), dir.File("dst"), prompt);
    ASSERT_FALSE(copied.ok());
    // For root, LockedPath sets the immutable flag, which the system reports as EPERM; other users
    // lose write permission and get EACCES.
    const int expected = ::geteuid() == 0 ? EPERM : EACCES;
    // The message names the destination entry that could not be made (dst/album, not the source),
    // followed by the system's text for the error.
    EXPECT_EQ(copied.message(), dir.File("dst/album") + ": " + std::strerror(expected));
    EXPECT_FALSE(fs::exists(dir.File("dst/album")));

    // Passing true removes the entry without trashing it, as DeleteAsksThenTrashesOrRemoves shows.
    // The single Yes answers the confirmation, so the failure comes from the locked folder.
    test::FakeShell shell(dir.File("trash"));
    test::ScriptedPrompt agree({PromptAnswer::Yes});
    const Status deleted = DeleteEntries({dir.File("dst/a.cdg")}, true, shell, agree);
    ASSERT_FALSE(deleted.ok());
    EXPECT_EQ(deleted.message(), dir.File("dst/a.cdg") + ": " + std::strerror(expected));
    EXPECT_EQ(ReadFile(dir.File("dst/a.cdg")), "old a");
}

// Each case is a script of answers to the overwrite questions for a, b and c in that order, plus
// the contents expected afterwards and the number of questions asked.
TEST_F(FileOperationsTest, ExistingNamesAskYesAllNoOrCancel) {
    struct Case {
        std::deque<PromptAnswer> answers;
        const char* a;
        const char* b;
        const char* c;
        size_t questions;
    };
    // Yes, No, Yes asks about all three files and only b keeps its old text. No then All stops
    // asking after b, and the All also covers c. Yes then Cancel overwrites a and leaves b and c
    // untouched, after two questions.
    const Case cases[] = {
        {{PromptAnswer::Yes, PromptAnswer::No, PromptAnswer::Yes}, "new a", "old b", "new c", 3},
        {{PromptAnswer::No, PromptAnswer::All}, "old a", "new b", "new c", 2},
        {{PromptAnswer::Yes, PromptAnswer::Cancel}, "new a", "old b", "old c", 2},
    };
    for (const Case& c : cases) {
        // Puts old a, old b and old c back in dst, since the previous case overwrote some of them.
        SetUp();
        test::ScriptedPrompt prompt(c.answers);
        // Only the files and the questions asked are checked here, not the returned status.
        CopyEntries(Sources({"a.cdg", "b.cdg", "c.cdg"}), dir.File("dst"), prompt);
        EXPECT_EQ(ReadFile(dir.File("dst/a.cdg")), c.a);
        EXPECT_EQ(ReadFile(dir.File("dst/b.cdg")), c.b);
        EXPECT_EQ(ReadFile(dir.File("dst/c.cdg")), c.c);
        EXPECT_EQ(prompt.requests.size(), c.questions);
        // Every case asks at least once, so requests[0] exists, and that first question offers all
        // four choices.
        EXPECT_EQ(prompt.requests[0].buttons, PromptButtons::YesAllNoCancel);
    }
}

// Copying album into its own cd1 folder must fail before anything is created there; otherwise the
// copy would keep meeting its own new entries.
TEST_F(FileOperationsTest, AFolderIsNeverCopiedIntoItself) {
    test::ScriptedPrompt prompt;
    EXPECT_FALSE(CopyEntries(Sources({"album"}), dir.File("src/album/cd1"), prompt).ok());
    EXPECT_FALSE(fs::exists(dir.File("src/album/cd1/album")));
}

// The second argument chooses the kind of delete: false moves entries through the shell into the
// trash folder, while true removes them so nothing lands in trash.
TEST_F(FileOperationsTest, DeleteAsksThenTrashesOrRemoves) {
    test::FakeShell shell(dir.File("trash"));
    // A No to the confirmation gives Cancelled and leaves the file in place.
    test::ScriptedPrompt refuse({PromptAnswer::No});
    EXPECT_EQ(DeleteEntries(Sources({"a.cdg"}), false, shell, refuse).code(),
              StatusCode::Cancelled);
    EXPECT_TRUE(fs::exists(dir.File("src/a.cdg")));

    // Two Yes answers, one for each of the two DeleteEntries calls that use this script.
    test::ScriptedPrompt agree({PromptAnswer::Yes, PromptAnswer::Yes});
    ASSERT_TRUE(DeleteEntries(Sources({"a.cdg"}), false, shell, agree).ok());
    EXPECT_EQ(ReadFile(dir.File("trash/a.cdg")), "new a");
    ASSERT_TRUE(DeleteEntries(Sources({"b.cdg", "album"}), true, shell, agree).ok());
    EXPECT_FALSE(fs::exists(dir.File("src/b.cdg")));
    EXPECT_FALSE(fs::exists(dir.File("src/album")));
    EXPECT_FALSE(fs::exists(dir.File("trash/b.cdg")));
    // Only a.cdg went through the shell; the permanent delete of b.cdg and album trashed nothing.
    EXPECT_EQ(shell.trashed.size(), 1u);
    EXPECT_TRUE(fs::exists(dir.File("src/c.cdg")));
}

}  // namespace
}  // namespace tunovex
