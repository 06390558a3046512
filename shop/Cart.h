#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "core/CodePage.h"
#include "core/Prompt.h"
#include "shop/SongRecord.h"

namespace tunovex {

// The songs chosen for one order, in the order they were added (or as a column click sorted
// them). The song number is the key: no two items share one, compared byte for byte.
class Cart {
public:
    // Messages go through `prompt`; song texts are decoded with `codePage` for them.
    Cart(Prompt& prompt, const CodePage& codePage);

    // Appends a copy of `song`. When the cart already holds its song number it shows the
    // already-selected message, adds nothing and returns false.
    bool Add(const SongRecord& song);

    // Removes the item at `index`; false when there is no such item.
    bool Remove(size_t index);

    // The position of the item with this song number, or npos.
    size_t Find(std::string_view songNo) const;

    // Sorts the items by one column, as a column-header click does.
    void Sort(SongField column, bool ascending);

    void Clear() { items_.clear(); }

    const std::vector<SongRecord>& items() const { return items_; }
    size_t size() const { return items_.size(); }
    bool empty() const { return items_.empty(); }

    // The cart label: "* Cart ( N )", or "* Cart" when empty.
    std::string Label() const;

    static constexpr size_t npos = static_cast<size_t>(-1);

private:
    Prompt& prompt_;
    CodePage codePage_;
    std::vector<SongRecord> items_;
};

}  // namespace tunovex
