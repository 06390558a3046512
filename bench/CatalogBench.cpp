// Parses and searches a 500,000-record catalogue file (about 49 MB) for a title substring, the
// way every Search does, and runs `grep -F -c` for the same substring over the same file. Best of
// several alternating runs each. Last line: ratio = our time / grep's time.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "bench/support/BenchProcess.h"
#include "bench/support/BenchScratch.h"
#include "shop/SongCatalog.h"

namespace {

using tunovex::bench::BenchClock;
using tunovex::bench::Seconds;
// The file is about 104 bytes per record, which matches the reserve in WriteCatalogue.
constexpr int kRecords = 500000;
constexpr int kRuns = 5;
// Both sides search for the same UpperQuery(kQuery) string, so grep and Find look for identical
// bytes.
constexpr const char* kQuery = "midnight";

// "MIDNIGHT" is one of the title words, so the query has hits. No singer name or fixed field
// contains it, which makes grep's matching-line count comparable to title hits.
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

// Linear congruential step modulo 2^32 through unsigned wraparound; dropping the low 8 bits
// discards its shortest-period bits. Seed 12345 makes every file the same.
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
        // Record numbers are zero-padded to six digits: i = 0 gives "000001".
        std::snprintf(number, sizeof number, "%06d", i + 1);
        text.append(number).append("|");
        // Each title has 6 to 10 words, and each singer field has three names.
        const int words = 6 + static_cast<int>(Next(state) % 5);
        for (int w = 0; w < words; ++w) {
            text.append(w > 0 ? " " : "").append(kWords[Next(state) % std::size(kWords)]);
        }
        text.append("|");
        for (int w = 0; w < 3; ++w) {
            text.append(w > 0 ? " " : "").append(kNames[Next(state) % std::size(kNames)]);
        }
        // A line ends like "|MP3+G|7|1.99<br>\n", where the middle number is 1 to 18.
        text.append("|MP3+G|").append(std::to_string(1 + Next(state) % 18)).append("|1.99<br>\n");
    }
    tunovex::bench::WriteWholeFile(path, text);
}

// Load, parse, search and hand out each hit's six fields, as a Search does for its result list.
double SearchOurs(const std::string& path, size_t& hits) {
    const auto start = BenchClock::now();
    tunovex::SongCatalog catalog;
    if (!catalog.Load(path).ok()) {
        tunovex::bench::Fail("cannot read " + path);
    }
    tunovex::SongRecord song;
    size_t listed = 0;
    size_t bytes = 0;
    for (const size_t hit : catalog.Find(tunovex::UpperQuery(kQuery), "")) {
        catalog.CopyRecord(hit, song);
        bytes += song.title().size();
        ++listed;
    }
    // If every copied title were empty, hits is reported as 0, and the count check in main fails.
    hits = bytes > 0 ? listed : 0;
    return Seconds(start);
}

// -F searches for a fixed string and -c prints only the count of matching lines, which goes into
// count.
double SearchGrep(const std::string& path, size_t& hits) {
    std::string count;
    // Exit status 1: no line matched.
    const double seconds =
        tunovex::bench::RunCommand({"grep", "-F", "-c", tunovex::UpperQuery(kQuery), path},
                                   "grep failed", {.output = &count, .highestGoodExit = 1});
    // strtoul stops at the trailing newline; output that is empty or not numeric gives 0.
    hits = std::strtoul(count.c_str(), nullptr, 10);
    return seconds;
}

}  // namespace

int main() {
    const tunovex::bench::ScratchFolder scratch("catalog",
                                                tunovex::bench::ScratchPlace::TempDirectory);
    const std::string path = (scratch.path() / "SongTitle.txt").string();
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

    std::printf("catalogue: %d records, %ju bytes; title query \"%s\"; best of %d\n", kRecords,
                static_cast<uintmax_t>(bytes), kQuery, kRuns);
    std::printf("parse+search: %.4f s, %zu hits\n", ours, ourHits);
    std::printf("grep -F -c:   %.4f s, %zu matching lines\n", grep, grepHits);
    // A mismatch ends with status 1, and no ratio is printed.
    if (ourHits != grepHits) {
        std::printf("hit counts differ\n");
        return 1;
    }
    std::printf("ratio=%.3f\n", ours / grep);
    return 0;
}
