#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tunovex {

// " %d file select,  ..." in bytes, Kbyte or Mbyte by the size of the total.
std::string SelectionSummaryText(int count, int64_t totalBytes);

// Leading decimal integer of a column text; text without leading digits counts 0, so "<DIR>"
// sorts as 0.
int64_t LeadingNumber(std::string_view text);

// How two texts of a pane column compare when the column is sorted: File, Title, Singer and Type
// without regard to case, Format and Size as numbers, Date as date and time ("%Y-%m-%d  %H:%M").
// Dates are never equal: the first of two equal dates counts as greater; a pair of which one does
// not parse is equal. Returns <0, 0 or >0.
int CompareColumnTexts(int column, std::string_view a, std::string_view b);

// A title made fit for a file name: "/", ":", "?" and "\\" become blanks.
std::string TitleForFileName(std::string_view title);

}  // namespace tunovex
