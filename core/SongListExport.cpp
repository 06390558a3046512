/*
 * Writes a pane's song rows to a text file the user picks, in song list format. The save dialog
 * gives the path, a name without a suffix gets ".txt", and an existing file needs the user's OK.
 * Each row then passes a placeholder and suffix filter and becomes one line. The whole text
 * replaces the file in one write, and the count or the error is shown.
 */
#include "core/SongListExport.h"

#include <sys/stat.h>

#include "core/AtomicFile.h"
#include "core/SongListFile.h"
#include "core/SongNames.h"

namespace tunovex {
namespace {

// The test is on the name as shown, letter case included.
bool IsExportedName(std::string_view name) {
    // ".bin" is not in this list, so raw capture rows are never exported.
    return name.ends_with(".cda") || name.ends_with(".cdg") || name.ends_with(".qdx") ||
           name.ends_with("-qdx.mp3");
}

}  // namespace

SongListExportResult ExportSongList(const SongRowModel& rows, Prompt& prompt,
                                    const CodePage& codePage) {
    SongListExportResult result;
    const std::optional<std::string> chosen =
        prompt.ChooseSaveFile({"Write Song List File", "All files(*.*)", "", rows.directory()});
    if (!chosen) {
        return result;
    }
    // The path is used as chosen: lower-casing it would name another file.
    result.path = *chosen;
    // Only the file name part is searched for a dot, so "my.dir/list" still becomes
    // "my.dir/list.txt".
    if (FileNameOf(result.path).find('.') == std::string_view::npos) {
        result.path += ".txt";
    }
    struct stat info {};
    if (::stat(result.path.c_str(), &info) == 0) {
        const PromptAnswer answer = prompt.Ask(
            {std::string("Do you want overwrite it ( ").append(result.path).append(" ) ?"),
             kWindowCaption, PromptIcon::Warning, PromptButtons::OkCancel});
        if (answer != PromptAnswer::Ok) {
            return result;
        }
    }
    std::string text;
    int count = 0;
    for (size_t row = 0; row < rows.rowCount(); ++row) {
        const std::string& name = rows.Text(row, PaneColumn::File);
        if (rows.IsPlaceholder(row) || !IsExportedName(name)) {
            continue;
        }
        // The key is the base name in code-page text. For example, "Song-qdx.mp3" gives the key
        // "Song-qdx". SongListLine cuts title and singer at their first line feed.
        text += SongListLine(codePage.FromUtf8(BaseName(name)), rows.Text(row, PaneColumn::Title),
                             rows.Text(row, PaneColumn::Singer));
        ++count;
    }
    if (!ReplaceFileContents(result.path, text).ok()) {
        prompt.Ask({std::string("File Writing Error ! = ").append(result.path), kWindowCaption,
                    PromptIcon::Warning, PromptButtons::Ok});
        return result;
    }
    result.written = true;
    result.count = count;
    prompt.Ask({std::string("Write item count = ")
                    .append(std::to_string(count))
                    .append(" -> ")
                    .append(result.path),
                kWindowCaption, PromptIcon::Warning, PromptButtons::Ok});
    return result;
}

}  // namespace tunovex
