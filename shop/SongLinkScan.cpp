#include "shop/SongLinkScan.h"

#include <string_view>

namespace tunovex {
namespace {

// The shop's pages put the marker after some leading text (a blank at least); a marker at the
// very start of a comment is not one of theirs.
bool HoldsMarker(std::string_view comment, std::string_view marker) {
    return comment.find(marker, 1) != std::string_view::npos;
}

}  // namespace

std::vector<DownloadLink> ScanSongLinks(const std::vector<DocumentNode>& nodes) {
    std::vector<DownloadLink> links;
    bool collecting = false;
    for (const DocumentNode& node : nodes) {
        if (node.tagName == "!") {
            if (HoldsMarker(node.innerHtml, kSongLinkStartMarker)) {
                collecting = true;
            } else if (HoldsMarker(node.innerHtml, kSongLinkEndMarker)) {
                collecting = false;
            }
        } else if (node.tagName == "A" && collecting) {
            collecting = false;
            links.push_back({node.innerHtml, node.address});
        }
    }
    return links;
}

}  // namespace tunovex
