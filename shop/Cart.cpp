/*
 * Holds the cart as a vector keyed by song number and finds items by a linear scan; Add refuses a
 * number already present and tells the user through the prompt.
 */
#include "shop/Cart.h"

#include "shop/ApplicationMessage.h"
#include "shop/SongSort.h"

namespace tunovex {

Cart::Cart(Prompt& prompt, const CodePage& codePage) : prompt_(prompt), codePage_(codePage) {}

bool Cart::Add(const SongRecord& song) {
    // The duplicate check compares the raw song number byte for byte; decoding happens only for
    // the message.
    if (Find(song.songNo()) != npos) {
        prompt_.Ask(ApplicationMessage(" '" + codePage_.ToUtf8(song.songNo()) + " : " +
                                       codePage_.ToUtf8(song.title()) +
                                       "' is already selected ! (it's in Cart) "));
        return false;
    }
    items_.push_back(song);
    return true;
}

bool Cart::Remove(size_t index) {
    if (index >= items_.size()) {
        return false;
    }
    // Later items move up one place, so positions held elsewhere shift after a removal.
    items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(index));
    return true;
}

size_t Cart::Find(std::string_view songNo) const {
    for (size_t i = 0; i < items_.size(); ++i) {
        if (items_[i].songNo() == songNo) {
            return i;
        }
    }
    return npos;
}

void Cart::Sort(SongField column, bool ascending) {
    SortSongRows(items_, column, ascending);
}

std::string Cart::Label() const {
    return items_.empty() ? "* Cart" : "* Cart ( " + std::to_string(items_.size()) + " )";
}

}  // namespace tunovex
