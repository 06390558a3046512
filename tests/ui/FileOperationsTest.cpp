#include <gtest/gtest.h>

#include <filesystem>

#include "tests/support/FakeShell.h"
#include "tests/support/ScriptedPrompt.h"
#include "tests/support/TempDir.h"
#include "ui/FileOperations.h"

namespace tunovex {
namespace {

using test::ReadFile;
using test::WriteFile;
namespace fs = std::filesystem;

class FileOperationsTest : public ::testing::Test {
protected:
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
    std::vector<std::string> Sources(std::initializer_list<const char*> names) {
        std::vector<std::string> paths;
        for (const char* name : names) {
            paths.push_back(dir.File(std::string("src/") + name));
        }
        return paths;
    }
    test::TempDir dir;
};

TEST_F(FileOperationsTest, CopiesFoldersRecursively) {
    test::ScriptedPrompt prompt;
    ASSERT_TRUE(CopyEntries(Sources({"album"}), dir.File("dst"), prompt).ok());
    EXPECT_EQ(ReadFile(dir.File("dst/album/cd1/song-qdx.mp3")), "deep");
    EXPECT_TRUE(prompt.requests.empty());
}

TEST_F(FileOperationsTest, ExistingNamesAskYesAllNoOrCancel) {
    struct Case {
        std::deque<PromptAnswer> answers;
        const char* a;
        const char* b;
        const char* c;
        size_t questions;
    };
    const Case cases[] = {
        {{PromptAnswer::Yes, PromptAnswer::No, PromptAnswer::Yes}, "new a", "old b", "new c", 3},
        {{PromptAnswer::No, PromptAnswer::All}, "old a", "new b", "new c", 2},
        {{PromptAnswer::Yes, PromptAnswer::Cancel}, "new a", "old b", "old c", 2},
    };
    for (const Case& c : cases) {
        SetUp();
        test::ScriptedPrompt prompt(c.answers);
        CopyEntries(Sources({"a.cdg", "b.cdg", "c.cdg"}), dir.File("dst"), prompt);
        EXPECT_EQ(ReadFile(dir.File("dst/a.cdg")), c.a);
        EXPECT_EQ(ReadFile(dir.File("dst/b.cdg")), c.b);
        EXPECT_EQ(ReadFile(dir.File("dst/c.cdg")), c.c);
        EXPECT_EQ(prompt.requests.size(), c.questions);
        EXPECT_EQ(prompt.requests[0].buttons, PromptButtons::YesAllNoCancel);
    }
}

TEST_F(FileOperationsTest, AFolderIsNeverCopiedIntoItself) {
    test::ScriptedPrompt prompt;
    EXPECT_FALSE(CopyEntries(Sources({"album"}), dir.File("src/album/cd1"), prompt).ok());
    EXPECT_FALSE(fs::exists(dir.File("src/album/cd1/album")));
}

TEST_F(FileOperationsTest, DeleteAsksThenTrashesOrRemoves) {
    test::FakeShell shell(dir.File("trash"));
    test::ScriptedPrompt refuse({PromptAnswer::No});
    EXPECT_EQ(DeleteEntries(Sources({"a.cdg"}), false, shell, refuse).code(),
              StatusCode::Cancelled);
    EXPECT_TRUE(fs::exists(dir.File("src/a.cdg")));

    test::ScriptedPrompt agree({PromptAnswer::Yes, PromptAnswer::Yes});
    ASSERT_TRUE(DeleteEntries(Sources({"a.cdg"}), false, shell, agree).ok());
    EXPECT_EQ(ReadFile(dir.File("trash/a.cdg")), "new a");
    ASSERT_TRUE(DeleteEntries(Sources({"b.cdg", "album"}), true, shell, agree).ok());
    EXPECT_FALSE(fs::exists(dir.File("src/b.cdg")));
    EXPECT_FALSE(fs::exists(dir.File("src/album")));
    EXPECT_FALSE(fs::exists(dir.File("trash/b.cdg")));
    EXPECT_EQ(shell.trashed.size(), 1u);
    EXPECT_TRUE(fs::exists(dir.File("src/c.cdg")));
}

}  // namespace
}  // namespace tunovex
