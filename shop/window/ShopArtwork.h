#pragma once

#include <QIcon>

namespace tunovex::ShopArtwork {

// Our own small pictures for the song lists, compiled into the program.
QIcon SongIcon();  // result list items (177)
QIcon CartIcon();  // cart items (178)
// The header mark of a sorted column: kSortAscendingBitmap (154) or kSortDescendingBitmap (155).
QIcon SortMark(int bitmap);

}  // namespace tunovex::ShopArtwork
