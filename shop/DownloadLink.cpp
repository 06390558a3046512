/*
 * Returns the text after an address's last slash, e.g. "a/b/c.zip" gives "c.zip".
 */
#include "shop/DownloadLink.h"

namespace tunovex {

std::string_view LinkFileName(std::string_view address) {
    const size_t slash = address.rfind('/');
    return slash == std::string_view::npos ? address : address.substr(slash + 1);
}

}  // namespace tunovex
