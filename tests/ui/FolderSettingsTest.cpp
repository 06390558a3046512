/*
 * Tests loading and saving of the source and target paths and of the two recent-folder lists
 * through an in-memory settings store. Each list is kept in the Settings section as a count plus
 * entries numbered from 1, and the tests check the ten-entry cap on both writing and reading, the
 * skipping of empty entries, and the defaults used when nothing is stored.
 */
#include <gtest/gtest.h>

#include "tests/support/MemorySettingsStore.h"
#include "ui/FolderSettings.h"

namespace tunovex {
namespace {

// An empty store gives the supplied default folder to both panes.
TEST(FolderSettings, FirstStartUsesTheDefaultFolderAndEmptyLists) {
    test::MemorySettingsStore settings;
    const FolderSettings folders = LoadFolderSettings(settings, "/home/user");
    EXPECT_EQ(folders.pathSource, "/home/user");
    EXPECT_EQ(folders.pathTarget, "/home/user");
    EXPECT_TRUE(folders.sourceFolders.empty());
    EXPECT_TRUE(folders.targetFolders.empty());
}

TEST(FolderSettings, SavesAtMostTenEntries) {
    test::MemorySettingsStore settings;
    FolderSettings folders;
    folders.pathTarget = "/music";
    for (int i = 1; i <= 12; ++i) {
        folders.targetFolders.push_back(std::string("/music/").append(std::to_string(i)));
    }
    ASSERT_TRUE(SaveFolderSettings(settings, folders).ok());
    // Twelve entries are cut to the first ten, stored as DstFolder1 to DstFolder10 with a count of
    // 10; the empty source list is still written, with a count of 0.
    EXPECT_EQ(settings.GetInt("Settings", "DstFolderCount", -1), 10);
    EXPECT_EQ(settings.GetString("Settings", "DstFolder10", ""), "/music/10");
    EXPECT_EQ(settings.GetString("Settings", "DstFolder11", "absent"), "absent");
    EXPECT_EQ(settings.GetInt("Settings", "SrcFolderCount", -1), 0);
    EXPECT_EQ(LoadFolderSettings(settings, "/").targetFolders.size(), 10u);
}

TEST(FolderSettings, ReadingSkipsEmptyEntriesAndCutsTheCount) {
    test::MemorySettingsStore settings;
    // The count is written in lower case; the four folders expected below need the loader to find
    // it anyway.
    settings.SetInt("Settings", "srcfoldercount", 5);
    for (int i = 1; i <= 5; ++i) {
        settings.SetString("Settings", std::string("SrcFolder").append(std::to_string(i)),
                           i == 3 ? "" : std::string("/s").append(std::to_string(i)));
    }
    // A stored count of 40, with twelve entries present, still yields only ten.
    settings.SetInt("Settings", "DstFolderCount", 40);
    for (int i = 1; i <= 12; ++i) {
        settings.SetString("Settings", std::string("DstFolder").append(std::to_string(i)), "/d");
    }
    const FolderSettings folders = LoadFolderSettings(settings, "/");
    // Entry 3 is empty and is skipped; the remaining entries keep their order.
    EXPECT_EQ(folders.sourceFolders, (std::vector<std::string>{"/s1", "/s2", "/s4", "/s5"}));
    EXPECT_EQ(folders.targetFolders.size(), 10u);
}

}  // namespace
}  // namespace tunovex
