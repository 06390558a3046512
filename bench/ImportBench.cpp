// Imports a 20,000-line Juke.txt into the pane rows of a folder of 20,000 song files that
// already carry tags (so the first line asks, and "ALL replace" is answered Yes), writing every
// tag, against a bare loop that opens each file and rewrites its last 128 bytes. Best of several
// alternating runs. Last line: ratio = import time / loop time.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/support/BenchProcess.h"
#include "bench/support/BenchScratch.h"
#include "core/AtomicFile.h"
#include "core/CodePage.h"
#include "core/SongListImport.h"
#include "core/SongNames.h"
#include "core/SongRowModel.h"
#include "core/TagBlock.h"
#include "core/TextCase.h"
#include "tests/support/ScriptedPrompt.h"

namespace {

using tunovex::bench::BenchClock;
using tunovex::bench::Seconds;
constexpr int kSongs = 20000;
constexpr int kRuns = 5;

void MakeLibrary(const std::string& dir) {
    std::string juke;
    for (int k = 1; k <= kSongs; ++k) {
        const std::string path = tunovex::JoinPath(dir, tunovex::IndexNumberName(k));
        tunovex::ReplaceFileContents(path, std::string(2048, '\x55'));
        tunovex::WriteTag(path, "Old title " + std::to_string(k), "Old singer");
        char key[16];
        std::snprintf(key, sizeof key, "%05d", k);
        juke += std::string(key) + "#New title " + std::to_string(k) + "#Singer " +
                std::to_string(k % 90) + "\r\n";
    }
    tunovex::ReplaceFileContents(tunovex::JoinPath(dir, "Juke.txt"), juke);
}

// The pane's rows as a listing leaves them: one item per entry, titles from the tags.
tunovex::SongRowModel ListRows(const std::string& dir) {
    std::vector<tunovex::SongFileItem> items;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        tunovex::SongFileItem item;
        item.displayName = entry.path().filename().string();
        item.name = tunovex::LowerName(item.displayName);
        item.path = entry.path().string();
        item.size = std::to_string(entry.file_size());
        const tunovex::TagInfo tag = tunovex::ReadTag(item.path);
        item.title = tag.title;
        item.singer = tag.singer;
        items.push_back(std::move(item));
    }
    tunovex::SongRowModel rows;
    rows.SetDirectory(dir, false);
    rows.SetItems(std::move(items));
    rows.RebuildRows();
    return rows;
}

double BareLoop(const std::string& dir) {
    const auto start = BenchClock::now();
    char block[128] = "TAGLoop title";
    for (int k = 1; k <= kSongs; ++k) {
        const std::string path = tunovex::JoinPath(dir, tunovex::IndexNumberName(k));
        const int fd = ::open(path.c_str(), O_RDWR);
        struct stat info {};
        ::fstat(fd, &info);
        if (::pwrite(fd, block, sizeof block, info.st_size - 128) != 128) {
            std::perror("pwrite");
        }
        ::close(fd);
    }
    return Seconds(start);
}

}  // namespace

int main() {
    const tunovex::bench::ScratchFolder scratch("import",
                                                tunovex::bench::ScratchPlace::MemoryWhenAvailable);
    const std::string& dir = scratch.dir();
    MakeLibrary(dir);
    tunovex::SongRowModel rows = ListRows(dir);
    const tunovex::CodePage codePage;

    double ours = 1e9;
    double loop = 1e9;
    tunovex::SongListImportResult result;
    bool askedOnce = true;
    BareLoop(dir);  // warm the caches for both
    for (int run = 0; run < kRuns; ++run) {
        loop = std::min(loop, BareLoop(dir));
        tunovex::test::ScriptedPrompt prompt(
            {tunovex::PromptAnswer::Yes, tunovex::PromptAnswer::Yes});
        const auto start = BenchClock::now();
        result = tunovex::ImportSongList(rows, prompt, codePage);
        ours = std::min(ours, Seconds(start));
        // The replace question, "ALL replace", the result.
        askedOnce = askedOnce && prompt.requests.size() == 3;
    }
    const tunovex::TagInfo last =
        tunovex::ReadTag(tunovex::JoinPath(dir, tunovex::IndexNumberName(kSongs)));

    const bool ok = result.finished && result.textRead == kSongs && result.matchFile == kSongs &&
                    result.update == kSongs && askedOnce &&
                    last.title == "New title " + std::to_string(kSongs);
    std::printf("folder: %d tagged -qdx.mp3 files, Juke.txt of %d lines, best of %d\n", kSongs,
                kSongs, kRuns);
    std::printf("import:    %.3f s (read %d, matched %d, updated %d)%s\n", ours, result.textRead,
                result.matchFile, result.update, ok ? "" : " WRONG RESULT");
    std::printf("bare loop: %.3f s\n", loop);
    std::printf("ratio=%.3f\n", ours / loop);
    return ok ? 0 : 1;
}
