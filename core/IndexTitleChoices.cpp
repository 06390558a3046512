/*
 * Carries out the choices of the SELECT INDEX-TITLE dialog: reading the start number from text,
 * deriving an append number from the target's ENGLISH.INX, and running the chosen numbering and
 * then the chosen title operation on the source pane.
 */
#include "core/IndexTitleChoices.h"

#include <sys/stat.h>

#include "core/NameResolver.h"
#include "core/SongListExport.h"
#include "core/SongListImport.h"
#include "core/SongNumbering.h"

namespace tunovex {

int StartNumberFromText(std::string_view text) {
    const auto value = static_cast<int>(LeadingDecimal(text));
    // Example: "12ab" gives 12, while "0" or "ab" gives 1.
    return value == 0 ? 1 : value;
}

std::optional<int> NumberAfterLibrary(LibraryCatalog& catalog, const std::string& targetDirectory,
                                      Prompt& prompt) {
    const std::string path = ResolveExistingName(targetDirectory, LibraryCatalog::kIndexFileName);
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        prompt.Ask({"'TARGET' Directory ENGLISH.INX no Exist !  ", kApplicationCaption,
                    PromptIcon::Warning, PromptButtons::Ok});
        return std::nullopt;
    }
    catalog.ReadIndexFile(targetDirectory);
    const auto count = static_cast<int>(catalog.entries().size());
    // The catalog is emptied after counting, so the caller gets it back holding no library.
    catalog.Clear();
    return count + 1;
}

IndexTitleOutcome ApplyIndexTitleChoices(const IndexTitleChoices& choices, SongRowModel& source,
                                         Prompt& prompt, const CodePage& codePage) {
    IndexTitleOutcome outcome;
    // kIndexManual touches nothing and leaves numbered false.
    if (choices.indexChoice == kIndexAuto) {
        NumberSongs(source, NumberingMode::Auto, choices.startNumber);
        outcome.numbered = true;
    } else if (choices.indexChoice == kIndexClear) {
        NumberSongs(source, NumberingMode::Clear);
        outcome.numbered = true;
    }
    switch (choices.titleChoice) {
        case kTitleFromNames:
            TitlesFromNames(source, prompt, codePage);
            break;
        case kTitleImport:
            // Only an import reports back; titles from names and an export leave the outcome as
            // the numbering set it.
            outcome.imported = ImportSongList(source, prompt, codePage).finished;
            break;
        case kTitleExport:
            ExportSongList(source, prompt, codePage);
            break;
        default:
            break;
    }
    return outcome;
}

}  // namespace tunovex
