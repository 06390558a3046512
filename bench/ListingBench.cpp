// Lists a folder of 20,000 song files (".cdg" files with partner ".mp3" files, and "-qdx.mp3"
// files, all with tag blocks) into the pane's model, against a bare loop that reads the directory,
// stats each entry and reads each tag file's last 128 bytes. Best of several alternating runs.
// Last line: ratio = pane time / loop time.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QApplication>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "bench/support/BenchProcess.h"
#include "bench/support/BenchScratch.h"
#include "bench/support/BenchSignals.h"

#include "core/CodePage.h"
#include "core/Prompt.h"
#include "ui/SongPane.h"
#include "ui/window/CSongFileList.h"
#include "ui/window/QtShell.h"

namespace {

using tunovex::bench::BenchClock;
using tunovex::bench::Seconds;
constexpr int kCdgSongs = 5000;      // each with a partner .mp3: 10,000 files
constexpr int kMultiplexed = 10000;  // -qdx.mp3 files
constexpr int kRuns = 5;

// Answers Ok to every question and declines every file choice, so the pane can list the folder
// with no one at the keyboard.
class SilentPrompt : public tunovex::Prompt {
public:
    tunovex::PromptAnswer Ask(const tunovex::PromptRequest&) override {
        return tunovex::PromptAnswer::Ok;
    }
    std::optional<std::string> ChooseOpenFile(const tunovex::FileChoiceRequest&) override {
        return std::nullopt;
    }
    std::optional<std::string> ChooseSaveFile(const tunovex::FileChoiceRequest&) override {
        return std::nullopt;
    }
};

// Writes the bytes LibrarySongBytes gives for the number; MakeLibrary asks for tagged bytes only
// for the .mp3 files.
void WriteSong(const std::filesystem::path& path, int number, bool tagged) {
    tunovex::bench::WriteWholeFile(path.string(), tunovex::bench::LibrarySongBytes(number, tagged));
}

// Fills the folder with 5,000 pairs from "Song 0.cdg"/"Song 0.mp3" to "Song 4999.cdg"/"Song
// 4999.mp3", then "00001-qdx.mp3" to "10000-qdx.mp3", 20,000 files in all.
void MakeLibrary(const std::filesystem::path& dir) {
    std::filesystem::create_directories(dir);
    for (int k = 0; k < kCdgSongs; ++k) {
        const std::string base = "Song " + std::to_string(k);
        WriteSong(dir / (base + ".cdg"), k, false);
        WriteSong(dir / (base + ".mp3"), k, true);
    }
    char name[32];
    for (int k = 1; k <= kMultiplexed; ++k) {
        std::snprintf(name, sizeof name, "%05d-qdx.mp3", k);
        WriteSong(dir / name, k, true);
    }
}

// True for names longer than four characters that end in ".mp3", the -qdx files included: "Song
// 7.mp3" and "00007-qdx.mp3" pass, while "Song 7.cdg" and a bare ".mp3" do not.
bool IsTagFile(const char* name) {
    const size_t length = std::strlen(name);
    return length > 4 && std::strcmp(name + length - 4, ".mp3") == 0;
}

// Times one pass over the folder with direct system calls; entries ends as the count of everything
// readdir returned, which takes in "." and ".." where the file system lists them.
double BareLoop(const std::string& dir, size_t& entries) {
    const auto start = BenchClock::now();
    DIR* handle = ::opendir(dir.c_str());
    entries = 0;
    char block[128];
    while (const dirent* entry = ::readdir(handle)) {
        const std::string path = dir + "/" + entry->d_name;
        struct stat info {};
        ::stat(path.c_str(), &info);
        ++entries;
        // Only tag files are opened; the offset st_size - 128 starts the read at the file's last
        // 128 bytes.
        if (IsTagFile(entry->d_name)) {
            const int fd = ::open(path.c_str(), O_RDONLY);
            ::pread(fd, block, sizeof block, info.st_size - 128);
            ::close(fd);
        }
    }
    ::closedir(handle);
    return Seconds(start);
}

}  // namespace

int main(int argc, char* argv[]) {
    // Keeps a platform the caller set and otherwise picks offscreen, so the run needs no display.
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    const tunovex::bench::ScratchFolder scratch("listing",
                                                tunovex::bench::ScratchPlace::TempDirectory);
    const std::filesystem::path& dir = scratch.path();
    MakeLibrary(dir);

    tunovex::QtShell shell;
    SilentPrompt prompt;
    tunovex::CodePage codePage;
    tunovex::SharedColumnOrder order;
    tunovex::SongPane pane(shell, prompt, codePage, order);
    tunovex::CSongFileList list(pane, shell, codePage, 1001);
    // The pane must know the folder before ListDirectory is timed.
    pane.SetDirectory(dir.string());

    // Each best time starts far above any real run, so the first std::min takes the measured
    // value.
    double ours = 1e9;
    double loop = 1e9;
    size_t entries = 0;
    // Untimed pass, so the first timed run of either side does not pay for a cold directory cache.
    BareLoop(dir.string(), entries);  // warm the caches for both
    // Pane and loop run back to back in each round so both see the same cache state; each side
    // keeps its fastest round.
    for (int run = 0; run < kRuns; ++run) {
        const auto start = BenchClock::now();
        list.ListDirectory();
        ours = std::min(ours, Seconds(start));
        loop = std::min(loop, BareLoop(dir.string(), entries));
    }
    const int rows = list.model()->rowCount();

    std::printf("folder: %d .cdg + %d .mp3 + %d -qdx.mp3 files, best of %d\n", kCdgSongs, kCdgSongs,
                kMultiplexed, kRuns);
    std::printf("pane listing: %.3f s (%d rows)\n", ours, rows);
    std::printf("bare loop:    %.3f s (%zu entries)\n", loop, entries);
    std::printf("ratio=%.3f\n", ours / loop);
    // Exit status 0 only when the model holds 5,000 * 2 + 10,000 + 1 = 20,001 rows, one more than
    // the files written.
    return rows == kCdgSongs * 2 + kMultiplexed + 1 ? 0 : 1;
}
