// The catalogue file from outside: the in-place parse against a plain record-by-record reading
// of the same rules, and the search's scan over the whole text against a plain filter.
#include <fuzzer/FuzzedDataProvider.h>

#include <string>
#include <string_view>
#include <vector>

#include "fuzz/support/FuzzCheck.h"
#include "fuzz/support/ScratchFolder.h"
#include "shop/SongCatalog.h"

namespace tunovex::fuzz {
namespace {

// The rules as written: up to 128 leading blanks skipped; "<br>" ends a record; another "<" is
// dropped; "|" moves to the next field, the sixth taking every later one in turn; a record keeps
// its first 1,023 characters (separators counted, dropped "<" not) and a field its first 127.
std::vector<SongRecord> PlainParse(std::string_view text) {
    std::vector<SongRecord> records;
    size_t at = 0;
    while (at < text.size() && at < SongCatalog::kLeadingSpaces && text[at] == ' ') {
        ++at;
    }
    SongRecord record;
    size_t field = 0;
    size_t kept = 0;
    bool pending = false;
    const auto finish = [&] {
        records.push_back(record);
        record = {};
        field = 0;
        kept = 0;
        pending = false;
    };
    while (at < text.size()) {
        const char c = text[at];
        if (c == '<') {
            if (text.substr(at, 4) == "<br>") {
                finish();
                at += 4;
                continue;
            }
            pending = true;
            ++at;
            continue;
        }
        pending = true;
        ++at;
        if (kept >= SongCatalog::kMaxRecordChars) {
            continue;
        }
        ++kept;
        if (c == '|') {
            if (field + 1 < kSongFieldCount) {
                ++field;
            } else {
                record.fields[field].clear();
            }
        } else if (record.fields[field].size() < SongCatalog::kMaxFieldChars) {
            record.fields[field] += c;
        }
    }
    if (pending) {
        finish();
    }
    return records;
}

std::vector<size_t> PlainFind(const std::vector<SongRecord>& records, std::string_view title,
                              std::string_view artist) {
    std::vector<size_t> hits;
    for (size_t k = 0; k < records.size(); ++k) {
        if (records[k].title().find(title) != std::string::npos &&
            records[k].artist().find(artist) != std::string::npos) {
            hits.push_back(k);
        }
    }
    return hits;
}

}  // namespace
}  // namespace tunovex::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace tunovex;
    using namespace tunovex::fuzz;
    static const ScratchFolder scratch;
    FuzzedDataProvider input(data, size);
    const std::string title = input.ConsumeRandomLengthString(12);
    const std::string artist = input.ConsumeRandomLengthString(12);
    const std::string text = input.ConsumeRemainingBytesAsString();

    const std::vector<SongRecord> plain = PlainParse(text);
    SongCatalog catalog;
    catalog.Parse(text);
    FUZZ_CHECK(catalog.size() == plain.size(), "record count differs from a plain reading");
    for (size_t k = 0; k < plain.size(); ++k) {
        FUZZ_CHECK(catalog.Record(k) == plain[k], "a record differs from a plain reading");
    }
    FUZZ_CHECK(catalog.Find(title, artist) == PlainFind(plain, title, artist),
               "search hits differ from a plain filter");
    const std::string upper = UpperQuery(title);
    FUZZ_CHECK(catalog.Find(upper, "") == PlainFind(plain, upper, ""),
               "search hits differ from a plain filter");

    // The file road reads the same records.
    const std::string path = scratch.File("SongTitle.txt");
    WriteBytes(path, text);
    SongCatalog loaded;
    FUZZ_CHECK(loaded.Load(path).ok() && loaded.size() == plain.size(),
               "the file reads as another catalogue");
    for (size_t k = 0; k < plain.size(); ++k) {
        FUZZ_CHECK(loaded.Record(k) == plain[k], "a record read from the file differs");
    }
    FUZZ_CHECK(loaded.Find(title, artist) == catalog.Find(title, artist),
               "the file's search differs");
    return 0;
}
