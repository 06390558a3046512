#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/LibraryCatalog.h"
#include "core/Status.h"

namespace tunovex {

// Juke.txt: one song a line, key "#" title "#" singer, CR LF; single-byte text.
inline constexpr const char* kSongListFileName = "Juke.txt";
// A line is read into 1024 bytes and each field through 128: longer text is cut there.
inline constexpr size_t kSongListMaxLine = 1023;
inline constexpr size_t kSongListMaxField = 127;

// Text up to its first line feed (and first zero byte): a written field never spans lines.
std::string_view FirstLine(std::string_view text);

// key + "#" + title + "#" + singer + "\r\n", title and singer up to their first line feed.
std::string SongListLine(std::string_view key, std::string_view title, std::string_view singer);

struct SongListRecord {
    std::string key;  // as in the file; the import lower-cases it
    std::string title;
    std::string singer;
};

// Splits a whole file into its non-empty lines. A line ends at a CR or LF, and one more CR or LF
// right after it is taken with it. Lines and fields are cut to their bounds.
std::vector<SongListRecord> ParseSongList(std::string_view text);

// Sorts the catalogue by index number, backs up an existing Juke.txt and writes the new one.
// Does nothing for an empty catalogue. A file that cannot be written shows
// "File Writing Error ! = <path>".
Status WriteSongList(LibraryCatalog& catalog, const std::string& directory);

}  // namespace tunovex
