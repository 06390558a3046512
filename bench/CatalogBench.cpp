// Parses and searches a 500,000-record catalogue file (about 49 MB) for a title substring, the
// way every Search does, and runs `grep -F -c` for the same substring over the same file. Best of
// several alternating runs each. Last line: ratio = our time / grep's time.
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "shop/SongCatalog.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kRecords = 500000;
constexpr int kRuns = 5;
constexpr const char* kQuery = "midnight";

constexpr const char* kWords[] = {
    "LOVE",   "MIDNIGHT",  "RIVER",      "HEART",     "DREAM",    "SUMMER",   "BLUE",
    "NIGHT",  "DANCE",     "FIRE",       "RAIN",      "GOLDEN",   "ROAD",     "HOME",
    "STARS",  "WILD",      "TONIGHT",    "FOREVER",   "CRAZY",    "SWEET",    "MOON",
    "TRAIN",  "COUNTRY",   "ANGEL",      "BABY",      "SHINE",    "WINTER",   "CITY",
    "LONELY", "OCEAN",     "SILVER",     "MEMORY",    "HIGHWAY",  "MORNING",  "THUNDER",
    "GARDEN", "RADIO",     "SECRET",     "WHISKEY",   "PARADISE", "TOGETHER", "BROKEN",
    "SHADOW", "YESTERDAY", "CALIFORNIA", "TENNESSEE", "SATURDAY", "WONDERFUL"};
constexpr const char* kNames[] = {"Johnny", "Mary",  "Billy",  "Rose",   "Tommy",  "Lucy",
                                  "Eddie",  "Grace", "Frank",  "Helen",  "Sammy",  "June",
                                  "Carter", "Hayes", "Morgan", "Wells",  "Brooks", "Parker",
                                  "Quinn",  "Mason", "Reed",   "Foster", "Harper", "Stone"};

uint32_t Next(uint32_t& state) {
    state = state * 1664525u + 1013904223u;
    return state >> 8;
}

// Records as a catalogue server would print them, one per line so that grep counts records.
void WriteCatalogue(const std::string& path) {
    std::string text;
    text.reserve(kRecords * 104);
    uint32_t state = 12345;
    char number[16];
    for (int i = 0; i < kRecords; ++i) {
        std::snprintf(number, sizeof number, "%06d", i + 1);
        text.append(number).append("|");
        const int words = 6 + static_cast<int>(Next(state) % 5);
        for (int w = 0; w < words; ++w) {
            text.append(w > 0 ? " " : "").append(kWords[Next(state) % std::size(kWords)]);
        }
        text.append("|");
        for (int w = 0; w < 3; ++w) {
            text.append(w > 0 ? " " : "").append(kNames[Next(state) % std::size(kNames)]);
        }
        text.append("|MP3+G|").append(std::to_string(1 + Next(state) % 18)).append("|1.99<br>\n");
    }
    std::ofstream(path, std::ios::binary)
        .write(text.data(), static_cast<std::streamsize>(text.size()));
}

// Load, parse, search and hand out each hit's six fields, as a Search does for its result list.
double SearchOurs(const std::string& path, size_t& hits) {
    const auto start = Clock::now();
    tunovex::SongCatalog catalog;
    if (!catalog.Load(path).ok()) {
        std::fprintf(stderr, "cannot read %s\n", path.c_str());
        std::exit(1);
    }
    tunovex::SongRecord song;
    size_t listed = 0;
    size_t bytes = 0;
    for (const size_t hit : catalog.Find(tunovex::UpperQuery(kQuery), "")) {
        catalog.CopyRecord(hit, song);
        bytes += song.title().size();
        ++listed;
    }
    hits = bytes > 0 ? listed : 0;
    return std::chrono::duration<double>(Clock::now() - start).count();
}

double SearchGrep(const std::string& path, size_t& hits) {
    const std::string pattern = tunovex::UpperQuery(kQuery);
    int out[2];
    if (::pipe(out) != 0) {
        std::exit(1);
    }
    const auto start = Clock::now();
    const pid_t child = ::fork();
    if (child == 0) {
        ::dup2(out[1], 1);
        ::close(out[0]);
        ::execlp("grep", "grep", "-F", "-c", pattern.c_str(), path.c_str(),
                 static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(out[1]);
    std::string count;
    char buffer[64];
    ssize_t n = 0;
    while ((n = ::read(out[0], buffer, sizeof buffer)) > 0) {
        count.append(buffer, static_cast<size_t>(n));
    }
    ::close(out[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    if (!WIFEXITED(status) || WEXITSTATUS(status) > 1) {
        std::fprintf(stderr, "grep failed\n");
        std::exit(1);
    }
    hits = std::strtoul(count.c_str(), nullptr, 10);
    return seconds;
}

}  // namespace

int main() {
    const std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                      ("tunovex-bench-catalog-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::string path = (dir / "SongTitle.txt").string();
    WriteCatalogue(path);
    const auto bytes = std::filesystem::file_size(path);

    double ours = 1e9;
    double grep = 1e9;
    size_t ourHits = 0;
    size_t grepHits = 0;
    for (int run = 0; run < kRuns; ++run) {
        ours = std::min(ours, SearchOurs(path, ourHits));
        grep = std::min(grep, SearchGrep(path, grepHits));
    }
    std::filesystem::remove_all(dir);

    std::printf("catalogue: %d records, %ju bytes; title query \"%s\"; best of %d\n", kRecords,
                static_cast<uintmax_t>(bytes), kQuery, kRuns);
    std::printf("parse+search: %.4f s, %zu hits\n", ours, ourHits);
    std::printf("grep -F -c:   %.4f s, %zu matching lines\n", grep, grepHits);
    if (ourHits != grepHits) {
        std::printf("hit counts differ\n");
        return 1;
    }
    std::printf("ratio=%.3f\n", ours / grep);
    return 0;
}
