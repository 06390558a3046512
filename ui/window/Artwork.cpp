/*
 * Hands out the program's images from Qt's resource system, and registers the compiled-in
 * resources before the first image is loaded.
 */
#include "ui/window/Artwork.h"

#include <QtGlobal>

// Resources compiled into a static library must be registered by hand.
static void RegisterArtwork() {
    Q_INIT_RESOURCE(tunovex);
}

namespace tunovex::Artwork {
namespace {

void EnsureRegistered() {
    // A function-local static is initialised only once, so Q_INIT_RESOURCE runs on the first image
    // request only.
    static const bool registered = [] {
        RegisterArtwork();
        return true;
    }();
    (void)registered;
}

}  // namespace

QPixmap Logo() {
    EnsureRegistered();
    return QPixmap(QStringLiteral(":/tunovex/logo-185.png"));
}

QIcon WindowIcon() {
    EnsureRegistered();
    return QIcon(QStringLiteral(":/tunovex/icon-128.png"));
}

QPixmap WindowIconImage() {
    EnsureRegistered();
    return QPixmap(QStringLiteral(":/tunovex/icon-128.png"));
}

QPixmap MultiFileDrag() {
    EnsureRegistered();
    return QPixmap(QStringLiteral(":/tunovex/icon-132-files.png"));
}

}  // namespace tunovex::Artwork
