/*
 * Fills the titles and singers of a pane's song rows from a song list text file. It also writes
 * them into the tags of graphics files' partner audio and of multiplexed songs. ReadSongListText
 * finds and reads the file and ParseSongList splits it. Each key is turned into UTF-8, lower-cased
 * and looked up in a map that RowsByKey builds once. A matched row gets new texts and its item new
 * fields, and the counts are shown at the end.
 */
#include "core/SongListImport.h"

#include <array>
#include <optional>
#include <string_view>
#include <unordered_map>

#include "core/AtomicFile.h"
#include "core/FolderNameIndex.h"
#include "core/NameResolver.h"
#include "core/SongListFile.h"
#include "core/TagBlock.h"
#include "core/TextCase.h"

namespace tunovex {
namespace {

// Tried in this order; the first two kinds carry no tag.
constexpr std::array<std::string_view, 5> kKeySuffixes = {".cda", ".bin", ".cdg", ".qdx",
                                                          "-qdx.mp3"};
// An index into kKeySuffixes: suffixes from ".cdg" on get a tag write.
constexpr size_t kFirstTaggedSuffix = 2;

// suffix is the index of the key suffix the row's file name ended with; it rebuilds the full name
// later.
struct KeyedRow {
    size_t row = 0;
    size_t suffix = 0;
};

// The first row, in list order, of each key: a lower-cased file name without its key suffix
// (no name ends in two of them). A line then finds its row with one look-up.
std::unordered_map<std::string, KeyedRow> RowsByKey(const SongRowModel& rows) {
    std::unordered_map<std::string, KeyedRow> byKey;
    byKey.reserve(rows.rowCount());
    for (size_t row = 0; row < rows.rowCount(); ++row) {
        if (rows.IsPlaceholder(row)) {
            continue;
        }
        const std::string name = LowerName(rows.Text(row, PaneColumn::File));
        for (size_t k = 0; k < kKeySuffixes.size(); ++k) {
            if (name.ends_with(kKeySuffixes[k])) {
                // try_emplace keeps the first row of a key. If "a.cdg" comes before "a.qdx" in the
                // list, the key "a" goes to the ".cdg" row.
                byKey.try_emplace(name.substr(0, name.size() - kKeySuffixes[k].size()),
                                  KeyedRow{row, k});
                break;
            }
        }
    }
    return byKey;
}

PromptRequest Warning(std::string text, PromptButtons buttons = PromptButtons::Ok) {
    return {std::move(text), kWindowCaption, PromptIcon::Warning, buttons};
}

// Opens Juke.txt, or the file the user picks instead; nothing when the import ends here.
std::optional<std::string> ReadSongListText(const std::string& directory, Prompt& prompt,
                                            std::string& path) {
    std::string text;
    // path is set before each read attempt, so the result names the last file tried even when the
    // import stops.
    path = ResolveExistingName(directory, kSongListFileName);
    if (ReadWholeFile(path, text).ok()) {
        return text;
    }
    const PromptAnswer answer = prompt.Ask(Warning(std::string("Read text file not found = ")
                                                       .append(kSongListFileName)
                                                       .append("\n\nDo you want other text file ?"),
                                                   PromptButtons::OkCancel));
    if (answer != PromptAnswer::Ok) {
        return std::nullopt;
    }
    const std::optional<std::string> chosen =
        prompt.ChooseOpenFile({"Read Song List File", "Text file(*.txt)", "txt", directory});
    if (!chosen) {
        return std::nullopt;
    }
    // The path is used as chosen; only the suffix is compared without regard to case.
    path = *chosen;
    if (!LowerAscii(path).ends_with(".txt")) {
        prompt.Ask(Warning(std::string("Not song list file ! = ").append(path)));
        return std::nullopt;
    }
    if (!ReadWholeFile(path, text).ok()) {
        prompt.Ask(Warning(std::string("Read text file error ! = ").append(path)));
        return std::nullopt;
    }
    return text;
}

}  // namespace

SongListImportResult ImportSongList(SongRowModel& rows, Prompt& prompt, const CodePage& codePage) {
    SongListImportResult result;
    const std::optional<std::string> text = ReadSongListText(rows.directory(), prompt, result.path);
    if (!text) {
        return result;
    }
    const std::vector<SongListRecord> records = ParseSongList(*text);

    // Everything a line looks up is indexed once: a line costs its own tag write, not a pass
    // over the rows, the items or the folder.
    const std::unordered_map<std::string, KeyedRow> rowOfKey = RowsByKey(rows);
    const FolderNameIndex folder(rows.directory());

    bool replaceAll = false;
    bool rebuildList = true;
    for (const SongListRecord& record : records) {
        ++result.textRead;
        // Converting to UTF-8 and lower-casing make a key comparable with the map's keys. For
        // example, "Song" finds the row "song.cdg" under the key "song".
        const std::string key = LowerName(codePage.ToUtf8(record.key));
        const auto match = rowOfKey.find(key);
        if (match == rowOfKey.end()) {
            continue;
        }
        const size_t row = match->second.row;
        const size_t suffix = match->second.suffix;
        const std::optional<size_t> item = rows.row(row).item;
        // For example, key "song" with suffix ".qdx" gives "song.qdx". This name is shown in the
        // question and resolves a multiplexed file in the folder.
        const std::string matchedName = key + std::string(kKeySuffixes[suffix]);
        ++result.matchFile;
        if (suffix >= kFirstTaggedSuffix) {
            // The question comes only for a row that already has a title while replace-all is off.
            // No skips this line without counting an update. Cancel, or any answer other than Yes,
            // ends the import with finished still false.
            if (!rows.Text(row, PaneColumn::Title).empty() && !replaceAll) {
                const PromptAnswer answer =
                    prompt.Ask(Warning(std::string("Do you want replace title ? \n\n(Title:")
                                           .append(codePage.ToUtf8(record.title))
                                           .append(", Singer:")
                                           .append(codePage.ToUtf8(record.singer))
                                           .append(") -> (")
                                           .append(matchedName)
                                           .append(")"),
                                       PromptButtons::YesNoCancel));
                if (answer == PromptAnswer::No) {
                    continue;
                }
                if (answer != PromptAnswer::Yes) {
                    return result;
                }
                replaceAll = prompt.Ask(Warning("Do you want ALL replace title ?",
                                                PromptButtons::YesNo)) == PromptAnswer::Yes;
            }
            // A graphics file's title lives in its partner audio, a multiplexed song's in itself.
            const bool multiplexed = suffix == kKeySuffixes.size() - 1;
            // A multiplexed row with an item writes to the item's path. Without an item, the song
            // file is resolved in the folder. A graphics file writes to key + ".mp3" resolved the
            // same way.
            const std::string tagPath = multiplexed && item ? rows.items()[*item].path
                                        : multiplexed       ? folder.Resolve(matchedName)
                                                            : folder.Resolve(key + ".mp3");
            const Status written = WriteTag(tagPath, record.title, record.singer);
            if (!written.ok()) {
                // A failed tag write is reported, but the row and item texts are still updated and
                // counted below.
                prompt.Ask({"File TAG Update Error", written.message(), PromptIcon::Error,
                            PromptButtons::Ok});
            }
        } else {
            // One updated CD track or raw capture row is enough to skip the final RebuildRows.
            rebuildList = false;
        }
        ++result.update;
        rows.SetText(row, PaneColumn::Title, record.title);
        rows.SetText(row, PaneColumn::Singer, record.singer);
        // A matched row may have no item; then only its visible texts change.
        if (item) {
            rows.items()[*item].title = record.title;
            rows.items()[*item].singer = record.singer;
        }
    }

    prompt.Ask(Warning(std::string("<< Read from text file Result = ")
                           .append(result.path)
                           .append(" >>\n\n( Text Read  = ")
                           .append(std::to_string(result.textRead))
                           .append(" ) ( Match File = ")
                           .append(std::to_string(result.matchFile))
                           .append(" ) ( Update = ")
                           .append(std::to_string(result.update))
                           .append(" )")));
    if (rebuildList) {
        rows.RebuildRows();
        result.rebuiltList = true;
    }
    result.finished = true;
    return result;
}

}  // namespace tunovex
