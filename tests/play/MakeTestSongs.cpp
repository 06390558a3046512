// make-play-test-songs OUTDIR KEYFILE: the demo library the play tests read (never write), made
// once when the tests are built.
#include <cstdio>
#include <filesystem>
#include <sstream>

#include "core/AppLog.h"
#include "tests/support/ScriptedPrompt.h"
#include "tools/demo/DemoLibrary.h"
#include "tools/demo/DemoSongs.h"

// Exits 2 on wrong arguments, 1 if the library could not be made, and 0 otherwise.
int main(int argc, char* argv[]) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: make-play-test-songs OUTDIR KEYFILE\n");
        return 2;
    }
    const std::filesystem::path out = argv[1];
    // OUTDIR is wiped first, so each build starts from an empty folder.
    std::filesystem::remove_all(out);
    std::filesystem::create_directories(out / "log");
    tunovex::test::ScriptedPrompt prompt;
    tunovex::AppLog log((out / "log").string() + "/");
    tunovex::demo::DemoLibraryOptions options;
    options.outputDirectory = (out / "songs").string();
    // One library song for each entry of DemoSongs().
    options.songCount = static_cast<int>(tunovex::demo::DemoSongs().size());
    options.keyFilePath = argv[2];
    // Progress text is collected in memory and never shown.
    std::ostringstream progress;
    const tunovex::Status status = tunovex::demo::MakeDemoLibrary(options, prompt, log, progress);
    if (!status.ok()) {
        std::fprintf(stderr, "make-play-test-songs: %s\n", status.message().c_str());
        return 1;
    }
    return 0;
}
