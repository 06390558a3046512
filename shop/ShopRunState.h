#pragma once

#include "shop/SongSort.h"

namespace tunovex {

// What the shop keeps for the whole program run, held by the main window and lent to each shop
// dialog: whether this run has already asked for the catalogue, and the column sort directions.
struct ShopRunState {
    bool catalogFetched = false;
    SortDirections sortDirections;
};

}  // namespace tunovex
