// The library files' work at the end of an encode job for a full library of 49,999 songs with
// singers and titles repeated as in real collections: WriteIndexFile (SortEntries by singer,
// BuildIndexTables, the title sort, the file) and the song list's SortEntries by index number.
// Measured for LibraryCatalog and for the literal quadratic algorithm in the same run, checking
// that both give the same bytes and the same order. Last line: ratio = ours / literal.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "bench/support/BenchProcess.h"
#include "bench/support/BenchScratch.h"
#include "core/AtomicFile.h"
#include "core/LibraryCatalog.h"
#include "tests/support/LiteralLibrary.h"
#include "tests/support/RandomLibrary.h"
#include "tests/support/ScriptedPrompt.h"

namespace {

using tunovex::bench::BenchClock;
using tunovex::bench::ScratchFolder;
using tunovex::bench::ScratchPlace;
using tunovex::bench::Seconds;
constexpr size_t kSongs = 49999;
constexpr int kOurRuns = 5;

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
    const ScratchFolder ourScratch("index", ScratchPlace::MemoryWhenAvailable);
    const ScratchFolder literalScratch("index", ScratchPlace::MemoryWhenAvailable);
    const std::string& ourDirectory = ourScratch.dir();
    const std::string& literalDirectory = literalScratch.dir();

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
        const BenchClock::time_point start = BenchClock::now();
        catalog.WriteIndexFile(ourDirectory);
        catalog.SortEntries(EntrySortKey::IndexNumber);
        ours = std::min(ours, Seconds(start));
        ourOrder = catalog.entries();
        singers = catalog.singers().size();
        titles = catalog.titles().size();
    }

    std::vector<LibraryEntry> literalOrder = library;
    const BenchClock::time_point start = BenchClock::now();
    const test::LiteralTables tables = test::LiteralBuildIndexTables(literalOrder);
    ReplaceFileContents(literalDirectory + "/English.inx",
                        EncodeIndexFile(tables.singers, tables.titles));
    test::LiteralSortByIndexNumber(literalOrder);
    const double literal = Seconds(start);

    const bool sameBytes =
        ReadBytes(ourDirectory + "/English.inx") == ReadBytes(literalDirectory + "/English.inx");
    const bool sameOrder = ourOrder == literalOrder;

    std::printf("songs=%zu singers=%zu titles=%zu\n", kSongs, singers, titles);
    std::printf("ours:    %.2f ms (best of %d)\n", ours * 1e3, kOurRuns);
    std::printf("literal: %.2f ms\n", literal * 1e3);
    std::printf("same bytes: %s, same song list order: %s\n", sameBytes ? "yes" : "NO",
                sameOrder ? "yes" : "NO");
    std::printf("ratio=%.6f\n", ours / literal);
    return sameBytes && sameOrder ? 0 : 1;
}
