#pragma once

#include <array>
#include <string_view>
#include <vector>

#include "shop/SongRecord.h"

namespace tunovex {

// Header bitmaps of a sorted song list column.
inline constexpr int kSortAscendingBitmap = 154;
inline constexpr int kSortDescendingBitmap = 155;

// One ascending/descending flag per column, shared by the result list and the cart and kept for
// the program run. Every flag starts as not ascending, so the first click sorts ascending.
class SortDirections {
public:
    struct Click {
        bool ascending = false;
        int headerBitmap = kSortDescendingBitmap;  // for the clicked column; the others lose theirs
    };

    // Toggles the flag of `column` (0 ... 5) and tells how to sort and mark that column.
    Click Toggle(size_t column);
    bool ascending(size_t column) const { return ascending_[column]; }

private:
    std::array<bool, kSongFieldCount> ascending_{};
};

// Compares texts without regard to the case of ASCII letters, other bytes by value.
int CompareNoCase(std::string_view a, std::string_view b);

// Sorts song rows by one column's text, compared as CompareNoCase does.
void SortSongRows(std::vector<SongRecord>& rows, SongField column, bool ascending);

}  // namespace tunovex
