#pragma once

#include <string>

#include "core/CodePage.h"
#include "core/Prompt.h"
#include "core/SongRowModel.h"

namespace tunovex {

struct SongListImportResult {
    // The file was read to its end and the result shown; false when nothing was read or the
    // user cancelled at a question (rows and tags already updated stay as they are).
    bool finished = false;
    // The rows were listed again from the items (when no CD track or raw capture was updated).
    bool rebuiltList = false;
    std::string path;
    int textRead = 0;
    int matchFile = 0;
    int update = 0;
};

// Reads Juke.txt of the pane's directory (or, when there is none and the user agrees, another
// ".txt" file chosen in the open dialog) and gives each line's song row its title and singer,
// writing them into the tags of graphics files' partner audio and of multiplexed songs. Keys are
// file base names in code-page text, turned into file names through `codePage`. When the result
// is finished and the target pane shows the same directory, the caller lists it again.
SongListImportResult ImportSongList(SongRowModel& rows, Prompt& prompt, const CodePage& codePage);

}  // namespace tunovex
