#pragma once

#include <algorithm>
#include <cstddef>
#include <numeric>
#include <utility>
#include <vector>

namespace tunovex {

// The library files keep the order of a plain exchange sort: for each position i, every later
// entry smaller than the one at i is swapped into i. The result is sorted, but equal entries come
// out in an order of their own, and ENGLISH.INX and Juke.txt must reproduce it byte for byte.
// These functions give that order in O(n log n) instead of the n²/2 comparisons of the sort.
//
// Where the equal entries of a key v end up: walk the entries whose key is at most v in their
// original order with a queue; an entry equal to v joins the back, a smaller one moves the front
// to the back (when the queue is not empty). The queue at the end is their output order.

// One run of equal entries. `positions` are their original positions, ascending; `smallerAfter[k]`
// counts the smaller entries after positions[k] and before positions[k + 1] (the end, for the
// last). Returns the positions in output order.
std::vector<size_t> ArrangeEqualRun(const std::vector<size_t>& positions,
                                    const std::vector<size_t>& smallerAfter);

// `byKey` lists positions 0 ... count-1 ascending by key, equal keys in their original order;
// runs of equal keys end at the positions `runEnds` gives (exclusive, ascending, the last one is
// count). Returns the exchange sort's permutation.
std::vector<size_t> ExchangeOrderFromRuns(const std::vector<size_t>& byKey,
                                          const std::vector<size_t>& runEnds);

// The permutation p for which output[k] = input[p[k]]; `less(a, b)` compares the input elements
// at positions a and b and must be a strict weak order.
template <class Less>
std::vector<size_t> ExchangeSortOrder(size_t count, Less less) {
    std::vector<size_t> byKey(count);
    std::iota(byKey.begin(), byKey.end(), size_t{0});
    std::stable_sort(byKey.begin(), byKey.end(), less);
    std::vector<size_t> runEnds;
    for (size_t k = 1; k <= count; ++k) {
        if (k == count || less(byKey[k - 1], byKey[k])) {
            runEnds.push_back(k);
        }
    }
    return ExchangeOrderFromRuns(byKey, runEnds);
}

// Puts items[order[k]] at k, in place: each element is moved once along its cycle.
template <class T>
void ApplyOrder(std::vector<T>& items, const std::vector<size_t>& order) {
    std::vector<bool> placed(items.size(), false);
    for (size_t start = 0; start < items.size(); ++start) {
        if (placed[start] || order[start] == start) {
            continue;
        }
        T first = std::move(items[start]);
        size_t at = start;
        for (;;) {
            placed[at] = true;
            const size_t from = order[at];
            if (from == start) {
                items[at] = std::move(first);
                break;
            }
            items[at] = std::move(items[from]);
            at = from;
        }
    }
}

// Reorders `items` as the exchange sort would; `less` compares two items.
template <class T, class Less>
void ExchangeSort(std::vector<T>& items, Less less) {
    ApplyOrder(items, ExchangeSortOrder(items.size(), [&](size_t a, size_t b) {
                   return less(items[a], items[b]);
               }));
}

}  // namespace tunovex
