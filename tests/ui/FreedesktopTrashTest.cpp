/*
 * Tests moving files and folders into a trash folder laid out as files and info subfolders, where
 * each trashed entry gets a .trashinfo record named after its name under files. The tests check
 * the record's Path and DeletionDate lines, and that a second entry with the same name is stored
 * beside the first under a new name. They also check that a failed move leaves both the entry and
 * the info folder untouched, with an error naming the entry.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>

#include "tests/support/TempDir.h"
#include "tests/ui/LockedPath.h"
#include "ui/FreedesktopTrash.h"

namespace tunovex {
namespace {

namespace fs = std::filesystem;
using test::ReadFile;
using test::WriteFile;

class FreedesktopTrashTest : public ::testing::Test {
protected:
    void SetUp() override { fs::create_directories(dir.File("lib")); }
    std::string Info(const std::string& name) const {
        return ReadFile(dir.File("Trash/info/" + name + ".trashinfo"));
    }

    test::TempDir dir;
    // Declared after dir because members are built in declaration order and this one needs dir's
    // path.
    FreedesktopTrash trash{dir.File("Trash")};
};

TEST_F(FreedesktopTrashTest, NamesThatAreNotUtf8GoInUnchanged) {
    const std::string name = "caf\xE9 & co.mp3";
    WriteFile(dir.File("lib/" + name), "song");
    ASSERT_TRUE(trash.Move(dir.File("lib/" + name)).ok());
    EXPECT_FALSE(fs::exists(dir.File("lib/" + name)));
    EXPECT_EQ(ReadFile(dir.File("Trash/files/" + name)), "song");
    const std::string info = Info(name);
    // rfind starting at position 0 can only match at the very start, so the record must begin with
    // the header line followed by the Path key.
    EXPECT_EQ(info.rfind("[Trash Info]\nPath=", 0), 0u) << info;
    // In Path the raw byte, the spaces and the ampersand are percent-escaped, while the file under
    // files keeps the raw name.
    EXPECT_NE(info.find("/lib/caf%E9%20%26%20co.mp3\n"), std::string::npos) << info;
    EXPECT_NE(info.find("\nDeletionDate="), std::string::npos) << info;

    // The same name again is kept beside the first, and folders go too.
    WriteFile(dir.File("lib/" + name), "again");
    fs::create_directories(dir.File("lib/album/cd1"));
    ASSERT_TRUE(trash.Move(dir.File("lib/" + name)).ok());
    ASSERT_TRUE(trash.Move(dir.File("lib/album")).ok());
    // The second file with the same name gets .2 inserted before its extension.
    EXPECT_EQ(ReadFile(dir.File("Trash/files/caf\xE9 & co.2.mp3")), "again");
    EXPECT_TRUE(fs::is_directory(dir.File("Trash/files/album/cd1")));
    EXPECT_FALSE(Info("caf\xE9 & co.2.mp3").empty());
}

TEST_F(FreedesktopTrashTest, AFailureNamesTheEntryAndLeavesNoRecord) {
    WriteFile(dir.File("lib/locked.cdg"), "x");
    test::LockedPath lock(dir.File("lib"));
    if (!lock.locked()) {
        GTEST_SKIP() << "cannot make a folder unwritable here";
    }
    const Status moved = trash.Move(dir.File("lib/locked.cdg"));
    ASSERT_FALSE(moved.ok());
    EXPECT_NE(moved.message().find(dir.File("lib/locked.cdg") + ": "), std::string::npos)
        << moved.message();
    EXPECT_TRUE(fs::exists(dir.File("lib/locked.cdg")));
    // fs::is_empty throws for a missing path, so this also requires the info folder to exist after
    // the failed move.
    EXPECT_TRUE(fs::is_empty(dir.File("Trash/info")));

    const Status missing = trash.Move(dir.File("lib/none.cdg"));
    EXPECT_FALSE(missing.ok());
    EXPECT_NE(missing.message().find("none.cdg"), std::string::npos);
}

}  // namespace
}  // namespace tunovex
