// Starts Tunovex on a library folder of 20,000 song files and measures the time from starting the
// process until its main window is shown with the folder listed in its pane; the reference is a
// minimal Qt Widgets program that shows a window listing the same folder's 20,000 names. Both run
// on the offscreen platform (unless QT_QPA_PLATFORM names another), alternating, with the window
// probe preloaded: it reports the first paint of a list holding all the rows and closes the
// window. Median of several runs each, after one warm-up run each.
// Last line: ratio = Tunovex's time / the reference's time.
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/support/BenchProcess.h"
#include "bench/support/BenchScratch.h"
#include "bench/support/BenchSignals.h"
#include "core/ProgramPaths.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using tunovex::bench::BenchClock;
using tunovex::bench::Median;
using tunovex::bench::Seconds;
constexpr int kSongs = 20000;
constexpr int kRuns = 7;

void MakeLibrary(const fs::path& dir) {
    fs::create_directories(dir);
    char name[32];
    for (int k = 1; k <= kSongs; ++k) {
        std::snprintf(name, sizeof name, "%05d-qdx.mp3", k);
        tunovex::bench::WriteWholeFile((dir / name).string(),
                                       tunovex::bench::LibrarySongBytes(k, true));
    }
}

struct Launch {
    std::vector<std::string> argv;
    std::vector<std::string> environment;  // NAME=VALUE added to this process's environment
};

// Seconds from spawning the program until the probe reports the listed window; negative when it
// fails.
double TimeToShown(const Launch& launch) {
    int pipeFds[2];
    if (::pipe(pipeFds) != 0) {
        return -1;
    }
    std::vector<std::string> environment = launch.environment;
    environment.push_back("TUNOVEX_PROBE_FD=" + std::to_string(pipeFds[1]));
    environment.push_back("TUNOVEX_PROBE_ROWS=" + std::to_string(kSongs));
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string_view text(*entry);
        const std::string_view name = text.substr(0, text.find('='));
        const bool replaced =
            std::any_of(environment.begin(), environment.end(), [&](const auto& e) {
                return e.compare(0, name.size() + 1, std::string(name) + "=") == 0;
            });
        if (!replaced) {
            environment.emplace_back(text);
        }
    }
    std::vector<char*> args;
    for (const std::string& arg : launch.argv) {
        args.push_back(const_cast<char*>(arg.c_str()));
    }
    args.push_back(nullptr);
    std::vector<char*> env;
    for (const std::string& entry : environment) {
        env.push_back(const_cast<char*>(entry.c_str()));
    }
    env.push_back(nullptr);

    const auto start = BenchClock::now();
    pid_t pid = 0;
    if (::posix_spawn(&pid, args[0], nullptr, nullptr, args.data(), env.data()) != 0) {
        ::close(pipeFds[0]);
        ::close(pipeFds[1]);
        return -1;
    }
    ::close(pipeFds[1]);
    std::string line;
    pollfd wait{pipeFds[0], POLLIN, 0};
    char buffer[256];
    while (line.find('\n') == std::string::npos && ::poll(&wait, 1, 60000) > 0) {
        const ssize_t got = ::read(pipeFds[0], buffer, sizeof buffer);
        if (got <= 0) {
            break;
        }
        line.append(buffer, static_cast<size_t>(got));
    }
    const double seconds = Seconds(start);
    ::close(pipeFds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (!line.starts_with("shown rows=") || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "%s: %s (exit status %d)\n", launch.argv[0].c_str(),
                     line.empty() ? "no window listed" : line.c_str(), status);
        return -1;
    }
    return seconds;
}

}  // namespace

int main() {
    const std::string bin = tunovex::ExecutableDirectory();
    const tunovex::bench::ScratchFolder scratch("startup",
                                                tunovex::bench::ScratchPlace::TempDirectory);
    const fs::path& work = scratch.path();
    const fs::path library = work / "library";
    MakeLibrary(library);
    fs::create_directories(work / "config" / "ZOKA Tunovex");
    fs::create_directories(work / "runtime");
    fs::permissions(work / "runtime", fs::perms::owner_all);
    std::ofstream(work / "config" / "ZOKA Tunovex" / "tunovex.ini")
        << "[Settings]\nPathTarget=" << library.string() << "\n";

    const char* platform = std::getenv("QT_QPA_PLATFORM");
    const std::vector<std::string> common{
        "QT_QPA_PLATFORM=" +
            std::string(platform != nullptr && platform[0] != '\0' ? platform : "offscreen"),
        "LD_PRELOAD=" +
            (fs::path(bin) / ".." / "tools" / "window-probe.so").lexically_normal().string(),
        "XDG_CONFIG_HOME=" + (work / "config").string(),
        "TUNOVEX_DATA_DIR=" + (work / "data").string(),
        "XDG_RUNTIME_DIR=" + (work / "runtime").string()};
    const Launch tunovex{{bin + "tunovex"}, common};
    const Launch reference{{bin + "bench-startup-reference", library.string()}, common};

    std::vector<double> ours;
    std::vector<double> theirs;
    bool failed = TimeToShown(tunovex) < 0 || TimeToShown(reference) < 0;  // warm-up
    for (int run = 0; run < kRuns && !failed; ++run) {
        ours.push_back(TimeToShown(tunovex));
        theirs.push_back(TimeToShown(reference));
        failed = ours.back() < 0 || theirs.back() < 0;
    }
    if (failed) {
        return 1;
    }
    std::printf("folder: %d -qdx.mp3 song files; median of %d alternating runs\n", kSongs, kRuns);
    std::printf("tunovex shown and listed:  %.3f s\n", Median(ours));
    std::printf("reference list window:     %.3f s\n", Median(theirs));
    std::printf("ratio=%.3f\n", Median(ours) / Median(theirs));
    return 0;
}
