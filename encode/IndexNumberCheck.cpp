/*
 * Checks the source rows' index numbers in three passes before an encode job writes anything:
 * which rows carry a Format text, whether the numbers are in range and unique, and whether they
 * run without a gap. The first rule broken returns a refusal that names one row's File text, in
 * both a long form and a short form.
 */
#include "encode/IndexNumberCheck.h"

#include <unordered_set>
#include <vector>

#include "core/SongNames.h"
#include "core/SongNumbering.h"
#include "core/SongRowModel.h"
#include "encode/JobText.h"

namespace tunovex {
namespace {

IndexRefusal NotSpecified(const std::string& file) {
    return {PrintfText("Index not specified --> ( %s )\n\nEnter Index value or press INDEX-TITLE",
                       file.c_str()),
            PrintfText("Index not specified --> ( %s )", file.c_str())};
}

IndexRefusal NoMatch(const std::string& file) {
    return {PrintfText("Check Incorrect Index. --> ( %s )\n\nNo Match Count (CheckBox Set <-> "
                       "Exist Index Number.",
                       file.c_str()),
            PrintfText("Check Incorrect Index. --> ( %s )", file.c_str())};
}

IndexRefusal Duplicate(const std::string& file) {
    return {PrintfText("Check Incorrect Index. --> ( %s )\n\nEqual Duplicate Number", file.c_str()),
            PrintfText("Check Incorrect Index. --> ( %s )", file.c_str())};
}

IndexRefusal NotSequential(const std::string& file) {
    return {PrintfText("Index numbers not sequential --> ( %s )\n\nCheck the index number",
                       file.c_str()),
            PrintfText("Index numbers not sequential --> ( %s )", file.c_str())};
}

}  // namespace

IndexRefusal RangeRefusal(const std::string& fileText) {
    return {
        PrintfText("Check Incorrect Index. --> ( %s )\n\nRange Over (Base Number 0 or >= 50000)",
                   fileText.c_str()),
        PrintfText("Check Incorrect Index. --> ( %s )", fileText.c_str())};
}

IndexValidation ValidateIndexNumbers(const SongRowModel& rows, bool merge, int64_t existingCount) {
    IndexValidation result;
    std::vector<size_t> checked;
    for (size_t row = 0; row < rows.rowCount(); ++row) {
        // Placeholder rows take part in no check.
        if (rows.IsPlaceholder(row)) {
            continue;
        }
        const std::string& file = rows.Text(row, PaneColumn::File);
        // A row counts as numbered when its Format text is not empty; the number itself is read in
        // the next pass.
        const bool numbered = !rows.Text(row, PaneColumn::Format).empty();
        // Rows are scanned in pane order, so the first offending row in that order is the one
        // named.
        if (rows.IsChecked(row)) {
            checked.push_back(row);
            if (!numbered) {
                result.refusal = NotSpecified(file);
                return result;
            }
        } else if (numbered) {
            result.refusal = NoMatch(file);
            return result;
        }
    }

    std::unordered_set<int64_t> seen;
    size_t alreadyInLibrary = 0;
    for (const size_t row : checked) {
        const int64_t number = LeadingDecimal(rows.Text(row, PaneColumn::Format));
        const std::string& file = rows.Text(row, PaneColumn::File);
        if (!IsValidIndexNumber(number)) {
            result.refusal = RangeRefusal(file);
            return result;
        }
        if (!seen.insert(number).second) {
            result.refusal = Duplicate(file);
            return result;
        }
        // The first number sets both bounds, and each later one can widen them.
        if (seen.size() == 1 || number < result.min) {
            result.min = number;
        }
        if (seen.size() == 1 || number > result.max) {
            result.max = number;
        }
        // A number at or below existingCount is already in the library; in merge mode such rows
        // are left out of the length of the run.
        if (number <= existingCount) {
            ++alreadyInLibrary;
        }
    }

    // For example, with existingCount 10 and rows 11, 12 and 5 checked, merge gives a length of 3
    // - 1 = 2 and needs 11 and 12, which passes. Without merge, the run starts at 5 and needs 5, 6
    // and 7, so offset 1 fails and the second checked row is named. With no rows checked the
    // length is 0, so nothing is refused.
    const size_t length = merge ? checked.size() - alreadyInLibrary : checked.size();
    const int64_t start = merge ? existingCount + 1 : result.min;
    for (size_t offset = 0; offset < length; ++offset) {
        if (!seen.contains(start + static_cast<int64_t>(offset))) {
            // The checked row that would hold the missing number if the rows ran in order.
            const size_t named = std::min(offset, checked.size() - 1);
            result.refusal = NotSequential(rows.Text(checked[named], PaneColumn::File));
            return result;
        }
    }
    return result;
}

}  // namespace tunovex
