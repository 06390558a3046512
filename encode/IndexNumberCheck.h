#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace tunovex {

class SongRowModel;

// A refusal of the index checks: the message box text and the status line's short form.
struct IndexRefusal {
    std::string message;
    std::string shortForm;
};

struct IndexValidation {
    std::optional<IndexRefusal> refusal;
    int64_t min = 0;  // smallest and largest index number of the checked rows
    int64_t max = 0;
};

// The checks an encode job makes on the numbered source rows before it writes anything: every
// checked row has a number and no unchecked one has, numbers lie in 1..49999 without
// duplicates, and they run without a gap from the library's next number (`merge`, after
// `existingCount` songs of ENGLISH.INX) or from the smallest one.
IndexValidation ValidateIndexNumbers(const SongRowModel& rows, bool merge, int64_t existingCount);

// The message of a Format text outside 1..49999 on row `fileText`.
IndexRefusal RangeRefusal(const std::string& fileText);

}  // namespace tunovex
