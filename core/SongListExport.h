#pragma once

#include <string>

#include "core/CodePage.h"
#include "core/Prompt.h"
#include "core/SongRowModel.h"

namespace tunovex {

struct SongListExportResult {
    bool written = false;
    int count = 0;
    std::string path;
};

// Asks for a file through the save dialog and writes a song list line for every song row of the
// pane, in list order: base name, title, singer. File names become code-page text through
// `codePage`. Tells the user how many lines were written.
SongListExportResult ExportSongList(const SongRowModel& rows, Prompt& prompt,
                                    const CodePage& codePage);

}  // namespace tunovex
