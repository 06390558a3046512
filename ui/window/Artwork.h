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
QPixmap MultiFileDrag();
}  // namespace Artwork

}  // namespace tunovex
