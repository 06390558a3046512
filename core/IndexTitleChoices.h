#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/CodePage.h"
#include "core/LibraryCatalog.h"
#include "core/Prompt.h"
#include "core/SongRowModel.h"

namespace tunovex {

enum IndexChoice { kIndexManual = 0, kIndexAuto = 1, kIndexClear = 2 };
enum TitleChoice { kTitleManual = 0, kTitleFromNames = 1, kTitleImport = 2, kTitleExport = 3 };

// What the SELECT INDEX-TITLE dialog chose; the main window keeps it between runs.
struct IndexTitleChoices {
    int indexChoice = kIndexManual;
    int titleChoice = kTitleManual;
    int startNumber = 1;
};

// The start number as the dialog hands it over: the text's leading digits, 1 when they read 0
// or there are none.
int StartNumberFromText(std::string_view text);

// The Append button: the number after the songs of the target directory's ENGLISH.INX (their
// count plus one, not the highest number plus one). Loads the file through `catalog` and empties
// it again. Without an index file, tells the user and gives nothing.
std::optional<int> NumberAfterLibrary(LibraryCatalog& catalog, const std::string& targetDirectory,
                                      Prompt& prompt);

struct IndexTitleOutcome {
    bool numbered = false;  // the Format column changed
    bool imported = false;  // an import ran to its end: re-list the target pane if it shows
                            // the same directory
};

// Applies the choices to the source pane after OK: first the index choice, then the title
// choice.
IndexTitleOutcome ApplyIndexTitleChoices(const IndexTitleChoices& choices, SongRowModel& source,
                                         Prompt& prompt, const CodePage& codePage);

}  // namespace tunovex
