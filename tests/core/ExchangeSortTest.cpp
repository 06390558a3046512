/*
 * Checks ExchangeSort against LiteralExchangeSort from the test support library on many random
 * inputs, including empty and single-element ones. Each item pairs a key with its starting
 * position, so two results agree only if equal keys also land in the same order.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <utility>
#include <vector>

#include "core/ExchangeSort.h"
#include "tests/support/LiteralLibrary.h"

namespace tunovex {
namespace {

using Item = std::pair<int, int>;  // key, original position: ties stay visible

std::vector<Item> RandomItems(std::mt19937& random, size_t count, int distinctKeys) {
    std::vector<Item> items;
    for (size_t k = 0; k < count; ++k) {
        // Taking the value modulo distinctKeys keeps keys in a small range, so most inputs are
        // full of ties.
        items.emplace_back(static_cast<int>(random() % distinctKeys), static_cast<int>(k));
    }
    return items;
}

TEST(ExchangeSort, MatchesTheLiteralSortOnInputsFullOfTies) {
    std::mt19937 random(20240611);
    for (int round = 0; round < 3000; ++round) {
        // Counts run from 0 to 39, so empty and one-item vectors come up too.
        const size_t count = random() % 40;
        const int distinctKeys = 1 + static_cast<int>(random() % 6);
        std::vector<Item> fast = RandomItems(random, count, distinctKeys);
        std::vector<Item> literal = fast;
        ExchangeSort(fast, [](const Item& a, const Item& b) { return a.first < b.first; });
        // The literal sort takes the greater-than comparison while ExchangeSort takes less-than,
        // and both must produce the same arrangement.
        test::LiteralExchangeSort(literal,
                                  [](const Item& a, const Item& b) { return a.first > b.first; });
        ASSERT_EQ(fast, literal) << "round " << round;
    }
}

TEST(ExchangeSort, MatchesTheLiteralSortOnLargerRuns) {
    std::mt19937 random(7);
    // With 1 key every item ties; 5000 keys over 1500 items makes ties rare.
    for (const int distinctKeys : {1, 2, 3, 50, 5000}) {
        std::vector<Item> fast = RandomItems(random, 1500, distinctKeys);
        std::vector<Item> literal = fast;
        ExchangeSort(fast, [](const Item& a, const Item& b) { return a.first < b.first; });
        test::LiteralExchangeSort(literal,
                                  [](const Item& a, const Item& b) { return a.first > b.first; });
        EXPECT_EQ(fast, literal) << distinctKeys << " keys";
    }
}

TEST(ExchangeSort, EqualEntriesComeOutInTheSortsOwnOrder) {
    // Not the stable order: b0 b1 a -> a b1 b0.
    std::vector<Item> items = {{1, 0}, {1, 1}, {0, 2}};
    ExchangeSort(items, [](const Item& a, const Item& b) { return a.first < b.first; });
    // The two key-1 items, at positions 0 and 1, come out reversed.
    EXPECT_EQ(items, (std::vector<Item>{{0, 2}, {1, 1}, {1, 0}}));
}

TEST(ExchangeSort, EmptyAndSingle) {
    // ExchangeSortOrder works on a count and an index comparison and returns the sorted order of
    // indices: zero gives an empty vector, one gives {0}.
    EXPECT_TRUE(ExchangeSortOrder(0, [](size_t, size_t) { return false; }).empty());
    EXPECT_EQ(ExchangeSortOrder(1, [](size_t, size_t) { return false; }), std::vector<size_t>{0});
}

}  // namespace
}  // namespace tunovex
