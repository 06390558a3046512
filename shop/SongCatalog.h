#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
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
// The file's text stays in one buffer and records point into it, so parsing allocates nothing per
// record or field; searching scans that buffer, not record by record.
class SongCatalog {
public:
    static constexpr size_t kLeadingSpaces = 128;
    static constexpr size_t kMaxRecordChars = 1023;
    static constexpr size_t kMaxFieldChars = 127;

    // Replaces the records with those of `text`, the body of a catalogue file.
    void Parse(std::string_view text);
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
    // The same into an existing record, reusing its strings' storage.
    void CopyRecord(size_t record, SongRecord& song) const;

    // Records, in file order, whose title contains `title` and whose artist contains `artist`,
    // compared byte by byte; an empty query matches every record.
    std::vector<size_t> Find(std::string_view title, std::string_view artist) const;

private:
    // Where a record's fields lie in the text. A field stays where the file had it and is only
    // moved together inside its own bytes when a dropped "<" leaves a gap, so the fields of a
    // record lie between its own start (the start of field 0) and the next record's start.
    struct Spans {
        uint32_t start[kSongFieldCount] = {};
        uint8_t length[kSongFieldCount] = {};
    };

    // Parses `size` bytes of `text_` in place.
    void ParseBuffer(size_t size);
    std::vector<size_t> Scan(SongField field, std::string_view needle, SongField otherField,
                             std::string_view other) const;
    std::string_view Text() const { return {text_.get(), textSize_}; }

    std::unique_ptr<char[]> text_;
    size_t textSize_ = 0;
    std::vector<Spans> records_;
};

// A search query as the catalogue is searched with it: ASCII letters in capitals, other bytes as
// they are.
std::string UpperQuery(std::string_view query);

}  // namespace tunovex
