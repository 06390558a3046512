#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/Status.h"
#include "shop/SongRecord.h"

namespace tunovex {

// The records of a catalogue file (SongTitle.txt), parsed in one pass.
//
// The file has no line structure: up to 128 spaces at its very start are skipped, then records
// follow one another, each ended by "<br>" (the last one may end at the end of the data instead).
// Inside a record a "<" that does not begin "<br>" is dropped, and "|" separates the fields: song
// number, title, artist, format, track, price. Every field after the sixth overwrites the sixth in
// turn. A record keeps its first 1,023 characters (separators included, dropped "<" not counted)
// and a field its first 127; the rest is skipped.
//
// The parsed text stays in one buffer and records point into it, so parsing allocates nothing per
// record or field.
class SongCatalog {
public:
    static constexpr size_t kLeadingSpaces = 128;
    static constexpr size_t kMaxRecordChars = 1023;
    static constexpr size_t kMaxFieldChars = 127;

    // Replaces the records with those of `text`, the body of a catalogue file.
    void Parse(std::string text);
    // Reads and parses a catalogue file; NotFound when there is none. On failure the catalogue
    // is empty.
    Status Load(const std::string& path);
    // The same for an open file, read from its current position to its end; `path` names it in
    // messages. The descriptor stays open.
    Status Read(int fd, const std::string& path);
    void Clear();

    size_t size() const { return records_.size(); }
    bool empty() const { return records_.empty(); }
    std::string_view Field(size_t record, SongField field) const;
    SongRecord Record(size_t record) const;

    // Records, in file order, whose title contains `title` and whose artist contains `artist`,
    // compared byte by byte; an empty query matches every record.
    std::vector<size_t> Find(std::string_view title, std::string_view artist) const;

private:
    // Where a record's fields lie: offsets from `base`, which fit since a record keeps at most
    // kMaxRecordChars characters.
    struct Spans {
        uint32_t base = 0;
        uint16_t start[kSongFieldCount] = {};
        uint8_t length[kSongFieldCount] = {};
    };

    std::string text_;
    std::vector<Spans> records_;
};

// A search query as the catalogue is searched with it: ASCII letters in capitals, other bytes as
// they are.
std::string UpperQuery(std::string_view query);

}  // namespace tunovex
