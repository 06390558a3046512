/*
 * Loads the song-list icons and sort marks from resources compiled into the program. The resource
 * is registered once, on the first load, before any path under :/tunovex/ is used.
 */
#include "shop/window/ShopArtwork.h"

#include <QtGlobal>

#include "shop/SongSort.h"

// Resources compiled into a static library must be registered by hand.
static void RegisterShopArtwork() {
    Q_INIT_RESOURCE(tunovex);
}

namespace tunovex::ShopArtwork {
namespace {

QIcon Load(const char* name) {
    // A function-local static runs the registration exactly once, however many icons are asked
    // for.
    static const bool registered = [] {
        RegisterShopArtwork();
        return true;
    }();
    (void)registered;
    return QIcon(QStringLiteral(":/tunovex/") + QLatin1String(name));
}

}  // namespace

QIcon SongIcon() {
    return Load("icon-177-song.png");
}

QIcon CartIcon() {
    return Load("icon-178-cart.png");
}

QIcon SortMark(int bitmap) {
    // Any bitmap other than kSortAscendingBitmap gets the down mark.
    return Load(bitmap == kSortAscendingBitmap ? "bitmap-154-up.png" : "bitmap-155-down.png");
}

}  // namespace tunovex::ShopArtwork
