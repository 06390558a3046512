/*
 * Reads and writes the song list text format: lines of key, title and singer joined by '#'.
 * Writing builds every line through SongListLine, so a title or singer never breaks a line.
 * Reading walks the text line by line, cuts lines and fields to fixed bounds, and lets SplitLine
 * map each non-empty line to a record.
 */
#include "core/SongListFile.h"

#include "core/AtomicFile.h"
#include "core/IndexFileCodec.h"
#include "core/LibraryBackup.h"
#include "core/NameResolver.h"
#include "core/SongNames.h"

namespace tunovex {
namespace {

bool IsLineEnd(char c) {
    return c == '\r' || c == '\n';
}

std::string Field(std::string_view text) {
    return std::string(text.substr(0, kSongListMaxField));
}

SongListRecord SplitLine(std::string_view line) {
    SongListRecord record;
    // A line without '#' is all singer, and a line with one '#' is key and singer. For example,
    // "abc#Joe" gives key "abc", an empty title and singer "Joe". Any '#' after the second one
    // stays inside the singer.
    const size_t first = line.find('#');
    if (first == std::string_view::npos) {
        record.singer = Field(line);
        return record;
    }
    record.key = Field(line.substr(0, first));
    const std::string_view rest = line.substr(first + 1);
    const size_t second = rest.find('#');
    if (second == std::string_view::npos) {
        record.singer = Field(rest);
        return record;
    }
    record.title = Field(rest.substr(0, second));
    record.singer = Field(rest.substr(second + 1));
    return record;
}

}  // namespace

std::string_view FirstLine(std::string_view text) {
    text = CText(text);
    return text.substr(0, text.find('\n'));
}

std::string SongListLine(std::string_view key, std::string_view title, std::string_view singer) {
    std::string line(key);
    line.append("#").append(FirstLine(title)).append("#").append(FirstLine(singer)).append("\r\n");
    return line;
}

std::vector<SongListRecord> ParseSongList(std::string_view text) {
    std::vector<SongListRecord> records;
    size_t at = 0;
    while (at < text.size()) {
        size_t end = at;
        while (end < text.size() && !IsLineEnd(text[end])) {
            ++end;
        }
        // The cut does not move the scan position, which stays at the real line end. The rest of
        // an over-long line is therefore dropped, not read as a new line.
        const std::string_view line = text.substr(at, std::min(end - at, kSongListMaxLine));
        at = end;
        // At most two end characters are taken, so CR LF is one line end. "a\r\n\r\nb" yields an
        // empty line in between, which is skipped, giving two records.
        for (int ending = 0; ending < 2 && at < text.size() && IsLineEnd(text[at]); ++ending) {
            ++at;
        }
        if (!line.empty()) {
            records.push_back(SplitLine(line));
        }
    }
    return records;
}

Status WriteSongList(LibraryCatalog& catalog, const std::string& directory) {
    if (catalog.entries().empty()) {
        return Status::Success();
    }
    // The sort reorders the caller's catalogue itself, not a copy.
    catalog.SortEntries(EntrySortKey::IndexNumber);
    const std::string path = ResolveExistingName(directory, kSongListFileName);
    BackUpLibraryFile(path, catalog.prompt());
    std::string text;
    for (const LibraryEntry& entry : catalog.entries()) {
        text += SongListLine(SongListKey(entry.indexNumber, entry.indexKey, CText(entry.fileName)),
                             entry.title, entry.singer);
    }
    const Status written = ReplaceFileContents(path, text);
    if (!written.ok()) {
        catalog.prompt().Ask({std::string("File Writing Error ! = ").append(path), kWindowCaption,
                              PromptIcon::Warning, PromptButtons::Ok});
    }
    return written;
}

}  // namespace tunovex
