/*
 * Sorts song rows by one column, comparing bytes with ASCII letter case folded, and keeps each
 * column's sort direction, which a header click flips.
 */
#include "shop/SongSort.h"

#include <algorithm>

namespace tunovex {
namespace {

unsigned char Folded(char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte >= 'A' && byte <= 'Z' ? static_cast<unsigned char>(byte - 'A' + 'a') : byte;
}

}  // namespace

SortDirections::Click SortDirections::Toggle(size_t column) {
    bool& flag = ascending_[column];
    flag = !flag;
    return {flag, flag ? kSortAscendingBitmap : kSortDescendingBitmap};
}

int CompareNoCase(std::string_view a, std::string_view b) {
    const size_t common = std::min(a.size(), b.size());
    for (size_t i = 0; i < common; ++i) {
        const unsigned char x = Folded(a[i]);
        const unsigned char y = Folded(b[i]);
        if (x != y) {
            return x < y ? -1 : 1;
        }
    }
    // When the shared prefix is equal, the shorter text sorts first: "ab" comes before "abc".
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

void SortSongRows(std::vector<SongRecord>& rows, SongField column, bool ascending) {
    // A stable sort keeps rows with equal keys in their previous order, so an earlier sort by
    // another column survives ties.
    std::stable_sort(rows.begin(), rows.end(), [&](const SongRecord& a, const SongRecord& b) {
        const int order = CompareNoCase(a.field(column), b.field(column));
        return ascending ? order < 0 : order > 0;
    });
}

}  // namespace tunovex
