// ENGLISH.INX from outside: decoding, the catalogue's read and write, and the exchange order of
// the tables against the literal quadratic sort.
#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "core/IndexFileCodec.h"
#include "core/LibraryCatalog.h"
#include "core/SongNames.h"
#include "fuzz/support/FuzzCheck.h"
#include "fuzz/support/ScratchFolder.h"
#include "tests/support/LiteralLibrary.h"
#include "tests/support/ScriptedPrompt.h"

namespace tunovex::fuzz {
namespace {

// The literal sort is quadratic; larger files are still read and written, only not compared.
constexpr size_t kLiteralLimit = 3000;

using SongKey = std::tuple<int32_t, std::string, std::string>;

// Number, title and singer are kept through IndexText and sorted, so two catalogues compare as the
// same songs whatever their order.
std::vector<SongKey> Songs(const std::vector<LibraryEntry>& entries) {
    std::vector<SongKey> songs;
    for (const LibraryEntry& entry : entries) {
        songs.emplace_back(entry.indexNumber, IndexText(entry.title), IndexText(entry.singer));
    }
    std::sort(songs.begin(), songs.end());
    return songs;
}

void CheckDecoding(std::string_view bytes, const DecodedIndexFile& decoded) {
    // A file may stop short of what its header announces, but it may never give more records than
    // announced.
    FUZZ_CHECK(decoded.singers.size() <= decoded.announcedSingers, "more singers than announced");
    FUZZ_CHECK(decoded.titles.size() <= decoded.announcedTitles, "more titles than announced");
    const size_t records = decoded.singers.size() + decoded.titles.size();
    // Every record read must lie wholly within the file: the header plus records times the record
    // size cannot pass its end.
    FUZZ_CHECK(kIndexHeaderSize + records * kIndexRecordSize <= bytes.size(),
               "records read past the end of the file");
    FUZZ_CHECK(decoded.complete == (decoded.singers.size() == decoded.announcedSingers &&
                                    decoded.titles.size() == decoded.announcedTitles),
               "complete flag disagrees with the counts");

    // What was read encodes and decodes to itself, texts cut to what a record stores.
    const DecodedIndexFile again =
        DecodeIndexFile(EncodeIndexFile(decoded.singers, decoded.titles));
    // Records taken from a damaged file must still re-encode as a complete file, with each text
    // cut as a record stores it.
    FUZZ_CHECK(again.complete && again.singers.size() == decoded.singers.size() &&
                   again.titles.size() == decoded.titles.size(),
               "re-encoded file lost records");
    for (size_t k = 0; k < decoded.singers.size(); ++k) {
        SingerRecord expected = decoded.singers[k];
        expected.name = IndexText(expected.name);
        FUZZ_CHECK(again.singers[k] == expected, "singer record changed on re-encoding");
    }
    for (size_t k = 0; k < decoded.titles.size(); ++k) {
        TitleRecord expected = decoded.titles[k];
        expected.title = IndexText(expected.title);
        FUZZ_CHECK(again.titles[k] == expected, "title record changed on re-encoding");
    }
}

// The entries ReadIndexFile must give: each title with a singer, in the exchange order by index
// number.
std::vector<LibraryEntry> ExpectedEntries(const DecodedIndexFile& decoded) {
    std::vector<LibraryEntry> entries;
    for (const TitleRecord& title : decoded.titles) {
        // An ordinal past the last singer drops its title; after the cast to uint32_t, any
        // negative ordinal is also large and is dropped by the same check.
        const auto ordinal = static_cast<uint32_t>(title.singerOrdinal);
        if (ordinal >= decoded.singers.size()) {
            continue;
        }
        LibraryEntry entry;
        // Both the number and the key come from the title's index number, and the file name is
        // derived from it.
        entry.indexNumber = title.indexNumber;
        entry.indexKey = title.indexNumber;
        entry.fileName = IndexNumberName(title.indexNumber);
        entry.title = title.title;
        entry.singer = decoded.singers[ordinal].name;
        entries.push_back(std::move(entry));
    }
    // The order is the one the literal quadratic sort gives, not a sorted order worked out here.
    test::LiteralSortByIndexNumber(entries);
    return entries;
}

}  // namespace
}  // namespace tunovex::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace tunovex;
    using namespace tunovex::fuzz;
    static const ScratchFolder scratch;
    scratch.Empty();
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);

    const DecodedIndexFile decoded = DecodeIndexFile(bytes);
    if (decoded.hasMagic) {
        CheckDecoding(bytes, decoded);
    }

    // The library folder's file, in the letter case an old installation may have used.
    const std::string library = scratch.File("library");
    const std::string copy = scratch.File("copy");
    ::mkdir(library.c_str(), 0755);
    ::mkdir(copy.c_str(), 0755);
    // The file is written under the upper-case name, while the copy below is read under
    // LibraryCatalog::kIndexFileName, so the reader has to find either name.
    WriteBytes(library + "/ENGLISH.INX", bytes);
    test::ScriptedPrompt prompt;
    LibraryCatalog catalog(prompt);
    const Status read = catalog.ReadIndexFile(library);
    // Without the magic, the file is refused as invalid input and leaves no entries behind.
    if (!decoded.hasMagic) {
        FUZZ_CHECK(read.code() == StatusCode::InvalidInput && catalog.entries().empty(),
                   "a file without the magic was accepted");
        return 0;
    }
    const std::vector<LibraryEntry> expected = ExpectedEntries(decoded);
    // The entries must match the records even when the file is damaged; only the status tells the
    // two cases apart.
    FUZZ_CHECK(catalog.entries() == expected, "read entries differ from the file's records");
    // The read counts as sound only when every announced record was present and no title was
    // dropped for a missing singer.
    FUZZ_CHECK(read.ok() == (decoded.complete && expected.size() == decoded.titles.size()),
               "a damaged file was read as sound, or a sound one as damaged");

    // Written back and read again, every song keeps its number, title and singer.
    const std::vector<SongKey> songs = Songs(catalog.entries());
    std::vector<LibraryEntry> literal = catalog.entries();
    FUZZ_CHECK(catalog.WriteIndexFile(copy).ok(), "the index file could not be written");
    // Writing must finish without asking the user anything.
    FUZZ_CHECK(prompt.requests.empty(), "writing asked the user something");
    const std::string written = ReadBytes(copy + "/" + LibraryCatalog::kIndexFileName);
    // The tables are compared byte for byte with those the literal sort builds, but only for
    // catalogues that are not empty and hold at most 3000 entries.
    if (!literal.empty() && literal.size() <= kLiteralLimit) {
        const test::LiteralTables tables = test::LiteralBuildIndexTables(literal);
        FUZZ_CHECK(written == EncodeIndexFile(tables.singers, tables.titles),
                   "tables differ from the literal exchange sort");
    }
    LibraryCatalog reread(prompt);
    const Status second = reread.ReadIndexFile(copy);
    // A written file must read as sound unless the catalogue it came from was empty.
    FUZZ_CHECK(second.ok() || catalog.entries().empty(), "a written index file reads as damaged");
    FUZZ_CHECK(Songs(reread.entries()) == songs, "songs changed on the way through the file");
    return 0;
}
