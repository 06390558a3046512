// The library files' work at the end of an encode job for a full library of 49,999 songs with
// singers and titles repeated as in real collections: WriteIndexFile (SortEntries by singer,
// BuildIndexTables, the title sort, the file) and the song list's SortEntries by index number.
// Measured for LibraryCatalog and for the literal quadratic algorithm in the same run, checking
// that both give the same bytes and the same order. Last line: ratio = ours / literal.
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "core/AtomicFile.h"
#include "core/LibraryCatalog.h"
#include "tests/support/LiteralLibrary.h"
#include "tests/support/RandomLibrary.h"
#include "tests/support/ScriptedPrompt.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr size_t kSongs = 49999;
constexpr int kOurRuns = 5;

double Seconds(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

std::string MakeDirectory() {
    // tmpfs where there is one: the bench measures the work, not the disk.
    const std::string base = std::filesystem::exists("/dev/shm")
                                 ? std::string("/dev/shm")
                                 : std::filesystem::temp_directory_path().string();
    std::string pattern = base + "/tunovex-bench-index-XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr) {
        std::perror("mkdtemp");
        std::exit(1);
    }
    return pattern;
}

std::string ReadBytes(const std::string& path) {
    std::string bytes;
    tunovex::ReadWholeFile(path, bytes);
    return bytes;
}

}  // namespace

int main() {
    using namespace tunovex;
    // As after ReadIndexFile: entries in index order.
    std::vector<LibraryEntry> library = test::RandomLibrary(kSongs, 2024, 2500, 20000);
    std::sort(library.begin(), library.end(), [](const LibraryEntry& a, const LibraryEntry& b) {
        return a.indexNumber < b.indexNumber;
    });
    const std::string ourDirectory = MakeDirectory();
    const std::string literalDirectory = MakeDirectory();

    test::ScriptedPrompt prompt;
    double ours = 1e9;
    std::vector<LibraryEntry> ourOrder;
    size_t singers = 0;
    size_t titles = 0;
    for (int run = 0; run < kOurRuns; ++run) {
        LibraryCatalog catalog(prompt);
        for (const LibraryEntry& entry : library) {
            catalog.AddEntry(entry);
        }
        const Clock::time_point start = Clock::now();
        catalog.WriteIndexFile(ourDirectory);
        catalog.SortEntries(EntrySortKey::IndexNumber);
        ours = std::min(ours, Seconds(start));
        ourOrder = catalog.entries();
        singers = catalog.singers().size();
        titles = catalog.titles().size();
    }

    std::vector<LibraryEntry> literalOrder = library;
    const Clock::time_point start = Clock::now();
    const test::LiteralTables tables = test::LiteralBuildIndexTables(literalOrder);
    ReplaceFileContents(literalDirectory + "/English.inx",
                        EncodeIndexFile(tables.singers, tables.titles));
    test::LiteralSortByIndexNumber(literalOrder);
    const double literal = Seconds(start);

    const bool sameBytes =
        ReadBytes(ourDirectory + "/English.inx") == ReadBytes(literalDirectory + "/English.inx");
    const bool sameOrder = ourOrder == literalOrder;
    std::filesystem::remove_all(ourDirectory);
    std::filesystem::remove_all(literalDirectory);

    std::printf("songs=%zu singers=%zu titles=%zu\n", kSongs, singers, titles);
    std::printf("ours:    %.2f ms (best of %d)\n", ours * 1e3, kOurRuns);
    std::printf("literal: %.2f ms\n", literal * 1e3);
    std::printf("same bytes: %s, same song list order: %s\n", sameBytes ? "yes" : "NO",
                sameOrder ? "yes" : "NO");
    std::printf("ratio=%.6f\n", ours / literal);
    return sameBytes && sameOrder ? 0 : 1;
}
