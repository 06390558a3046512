#pragma once

#include <string>
#include <string_view>

namespace tunovex {

// A purchased song link: the anchor's text (code-page bytes) and the archive's full address.
struct DownloadLink {
    std::string text;
    std::string address;

    bool operator==(const DownloadLink&) const = default;
};

// What follows the last "/" of `address`, or the whole address when it has none.
std::string_view LinkFileName(std::string_view address);

}  // namespace tunovex
