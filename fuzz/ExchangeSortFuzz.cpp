// The O(n log n) exchange order against the literal exchange sort, on keys with many ties.
#include <cstdint>
#include <utility>
#include <vector>

#include "core/ExchangeSort.h"
#include "fuzz/support/FuzzCheck.h"
#include "tests/support/LiteralLibrary.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace tunovex;
    if (size == 0) {
        return 0;
    }
    // The first byte narrows the keys, so that runs of equal keys are long and interleaved.
    const unsigned range = 1u + data[0] % 16u;
    std::vector<std::pair<unsigned, size_t>> items;
    for (size_t k = 1; k < size && items.size() < 1500; ++k) {
        items.emplace_back(data[k] % range, items.size());
    }
    std::vector<std::pair<unsigned, size_t>> literal = items;
    test::LiteralExchangeSort(literal,
                              [](const auto& a, const auto& b) { return a.first > b.first; });

    const std::vector<size_t> order = ExchangeSortOrder(
        items.size(), [&](size_t a, size_t b) { return items[a].first < items[b].first; });
    FUZZ_CHECK(order.size() == items.size(), "the order has the wrong length");
    for (size_t k = 0; k < order.size(); ++k) {
        FUZZ_CHECK(order[k] == literal[k].second, "order differs from the literal exchange sort");
    }
    std::vector<std::pair<unsigned, size_t>> sorted = items;
    ExchangeSort(sorted, [](const auto& a, const auto& b) { return a.first < b.first; });
    FUZZ_CHECK(sorted == literal, "sorting in place differs from the literal exchange sort");
    return 0;
}
