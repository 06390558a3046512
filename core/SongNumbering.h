#pragma once

#include <cstdint>
#include <string_view>

#include "core/CodePage.h"
#include "core/Prompt.h"
#include "core/SongRowModel.h"

namespace tunovex {

enum class NumberingMode {
    Auto,         // checked songs get start, start + 1, ...
    Clear,        // every Format text is emptied
    KeepAndFill,  // numbers already given stay; songs without one get the next free counter
};

// The text read as a decimal integer the way the Format column and the start number are read:
// leading blanks, an optional sign, the digits that follow; 0 without digits. Saturates at the
// limits of a 32-bit integer.
int64_t LeadingDecimal(std::string_view text);

// Whether a row takes part in numbering: a song kind by its File text, a CD track only while the
// pane's directory lies on a CD-ROM drive.
bool TakesIndexNumber(const SongRowModel& rows, size_t row);

// Index numbers live in the Format column as decimal text.
void NumberSongs(SongRowModel& rows, NumberingMode mode, int64_t start = 1);

// Titles for checked rows without one, from their file names; graphics files and multiplexed
// songs also get the title written into the tag of their audio file. File names are turned into
// tag text through `codePage`. Tells the user when no checked row was without a title.
void TitlesFromNames(SongRowModel& rows, Prompt& prompt, const CodePage& codePage);

}  // namespace tunovex
