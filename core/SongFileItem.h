#pragma once

#include <string>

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

// Title, singer and format label of an entry as the panes show them: a ".cdg" or ".qdx" file
// takes them from its partner audio file, a multiplexed song from its own tag block, anything
// else has none. Title and singer end at their first line feed.
TagInfo SongTagsForPane(const std::string& path, SongKind kind);

}  // namespace tunovex
