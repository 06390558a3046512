#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "core/SongKind.h"
#include "core/TagBlock.h"

namespace tunovex {

// One directory entry as a song file pane lists it.
struct SongFileItem {
    std::string path;      // full path as stored on disk: it is opened, so never lower-cased
    std::string name;      // file name lower-cased; every kind test uses it
    int icon = 0;          // index into the pane's icon list
    bool checked = false;  // check box state, copied back from the list before every re-sort
    bool isFolder = false;
    std::string displayName;  // file name as stored on disk: column "File"
    std::string title;        // column "Title"
    std::string singer;       // column "Singer"
    std::string format;       // column "Format": label, later the assigned index number
    std::string size;         // column "Size": "<DIR>" or the length in bytes
    std::string date;         // column "Date": "%Y-%m-%d  %H:%M" local time
    std::string type;         // column "Type": the shell's type name
};

inline constexpr const char* kNoMatchingMp3Title = "[ No Matching MP3 file ]";
inline constexpr const char* kFolderSizeText = "<DIR>";

// An entry of a folder that a listing has already read: its path as stored on disk and its
// length.
struct ListedFile {
    std::string_view path;
    int64_t length = 0;
};

// Finds the entry of the same folder whose lower-cased name is `lowerName`.
using FindListedFile = std::function<std::optional<ListedFile>(const std::string& lowerName)>;

// Title, singer and format label of an entry as the panes show them: a ".cdg" or ".qdx" file
// takes them from its partner audio file (PartnerAudioPath, in any letter case, found through
// `findInFolder` among the entries already read, never by another directory scan), a
// multiplexed song from its own tag block, anything else has none. Title and singer end at their
// first line feed.
TagInfo SongTagsForPane(const ListedFile& file, SongKind kind, const FindListedFile& findInFolder);

}  // namespace tunovex
