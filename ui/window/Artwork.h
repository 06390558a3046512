#pragma once

#include <QIcon>
#include <QPixmap>

namespace tunovex {

// The maker's web site: the logo button and the About box open it.
inline constexpr const char* kMakerWebSite = "http://www.tunovex.example/";

// Our own artwork, compiled into the program.
namespace Artwork {
QPixmap Logo();
QIcon WindowIcon();
// The window icon's own 64 x 64 image, without going through QIcon's per-icon caches.
QPixmap WindowIconImage();
QPixmap MultiFileDrag();
}  // namespace Artwork

}  // namespace tunovex
