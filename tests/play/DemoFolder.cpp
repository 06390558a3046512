#include "tests/play/DemoFolder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <sstream>

#include "core/AppLog.h"
#include "tests/support/RunProcess.h"
#include "tests/support/ScriptedPrompt.h"
#include "tests/support/TempDir.h"
#include "tools/demo/DemoLibrary.h"
#include "tools/demo/DemoSongs.h"

namespace tunovex::test {

const std::string& DemoFolder() {
    static const std::unique_ptr<TempDir> folder = [] {
        auto made = std::make_unique<TempDir>();
        ScriptedPrompt prompt;
        AppLog log(made->path() + "/");
        demo::DemoLibraryOptions options;
        options.outputDirectory = made->File("songs");
        options.songCount = static_cast<int>(demo::DemoSongs().size());
        options.keyFilePath = BuiltProgram("key-qdx.bin");
        std::ostringstream progress;
        const Status status = demo::MakeDemoLibrary(options, prompt, log, progress);
        EXPECT_TRUE(status.ok()) << status.message();
        return made;
    }();
    static const std::string songs = folder->File("songs");
    return songs;
}

std::vector<std::string> DemoSongBases() {
    std::vector<std::string> bases;
    for (const demo::DemoSong& song : demo::DemoSongs()) {
        bases.emplace_back(song.fileBase);
    }
    return bases;
}

std::string DemoSongFile(size_t index) {
    char name[32];
    std::snprintf(name, sizeof name, "%05zu-qdx.mp3", index + 1);
    return name;
}

}  // namespace tunovex::test
