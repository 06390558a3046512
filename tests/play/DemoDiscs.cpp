/*
 * Makes demo disc folders on demand inside one temporary folder that is shared by the whole test
 * program. The clean disc comes from running make-disc-image on the demo library. Each fault rule
 * gets its own folder, which links the clean disc's songs.img and songs.cdt and holds a songs.disc
 * copied from the clean one with a "fault RULE" line appended. A folder is built only when it is
 * missing, so later calls reuse it.
 */
#include "tests/play/DemoDiscs.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "tests/play/DemoFolder.h"
#include "tests/support/RunProcess.h"
#include "tests/support/TempDir.h"

namespace tunovex::test {
namespace {

namespace fs = std::filesystem;

// Created on the first call and kept until the program exits, so every disc folder lands in the
// same place.
const TempDir& DiscFolders() {
    static const TempDir folders;
    return folders;
}

}  // namespace

std::string CleanDemoDisc() {
    const std::string folder = DiscFolders().File("clean");
    // songs.disc marks a finished clean disc. A failed build is only an EXPECT failure, and the
    // folder is still returned.
    if (!fs::exists(folder + "/songs.disc")) {
        const ProcessResult made =
            RunProcess(BuiltProgram("make-disc-image"), {DemoFolder(), folder});
        EXPECT_EQ(made.exitCode, 0) << made.err;
    }
    return folder;
}

std::string FaultyDemoDisc(const std::string& rule) {
    const std::string folder = DiscFolders().File(rule);
    // A rule picks its own subfolder, so asking for the same rule again reuses it.
    if (!fs::exists(folder)) {
        const std::string clean = CleanDemoDisc();
        fs::create_directories(folder);
        // Symlinks share the large data files instead of copying them.
        for (const char* name : {"songs.img", "songs.cdt"}) {
            fs::create_symlink(clean + "/" + name, folder + "/" + name);
        }
        WriteFile(folder + "/songs.disc", ReadFile(clean + "/songs.disc") + "fault " + rule + "\n");
    }
    return folder;
}

}  // namespace tunovex::test
