#pragma once

#include <string>
#include <vector>

#include "shop/DownloadLink.h"

namespace tunovex {

// Comments carrying these texts enclose the song links of a shop page.
inline constexpr const char* kSongLinkStartMarker = "QDX MANAGER SONG LINK START";
inline constexpr const char* kSongLinkEndMarker = "QDX MANAGER SONG LINK END";

// One element or comment of a loaded page. Texts are code-page bytes.
struct DocumentNode {
    std::string tagName;    // as the browser reports it ("A" for an HTML anchor); "!" for a comment
    std::string innerHtml;  // an anchor's inner HTML, a comment's text
    std::string address;    // an anchor's full link address

    bool operator==(const DocumentNode&) const = default;
};

// The song links of a page whose elements and comments come in document order: after a comment
// holding the start marker (anywhere but at its very first character) the next anchor (tag name
// exactly "A"; an SVG "a" is none) is a link; a comment holding the end marker there instead
// stops that. Only the first anchor after each start marker counts.
std::vector<DownloadLink> ScanSongLinks(const std::vector<DocumentNode>& nodes);

}  // namespace tunovex
