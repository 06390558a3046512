// The song link scan over a page's elements and comments as the browser reports them, against a
// plain reading of the marker rules: an anchor is a link when the nearest marker comment before
// it is a start marker and no other anchor came in between.
#include <fuzzer/FuzzedDataProvider.h>

#include <string>
#include <string_view>
#include <vector>

#include "fuzz/support/FuzzCheck.h"
#include "shop/SongLinkScan.h"

namespace tunovex::fuzz {
namespace {

enum class Marker { None, Start, End };

Marker MarkerOf(const DocumentNode& node) {
    if (node.tagName != "!") {
        return Marker::None;
    }
    // A marker counts anywhere after the comment's first character.
    const std::string_view text = node.innerHtml;
    for (size_t at = 1; at < text.size(); ++at) {
        if (text.substr(at).starts_with(kSongLinkStartMarker)) {
            return Marker::Start;
        }
    }
    for (size_t at = 1; at < text.size(); ++at) {
        if (text.substr(at).starts_with(kSongLinkEndMarker)) {
            return Marker::End;
        }
    }
    return Marker::None;
}

std::vector<DownloadLink> PlainScan(const std::vector<DocumentNode>& nodes) {
    std::vector<DownloadLink> links;
    for (size_t k = 0; k < nodes.size(); ++k) {
        if (nodes[k].tagName != "A") {
            continue;
        }
        for (size_t back = k; back-- > 0;) {
            const Marker marker = MarkerOf(nodes[back]);
            if (nodes[back].tagName == "A" || marker == Marker::End) {
                break;
            }
            if (marker == Marker::Start) {
                links.push_back({nodes[k].innerHtml, nodes[k].address});
                break;
            }
        }
    }
    return links;
}

std::string Text(FuzzedDataProvider& input) {
    static const char* const kPieces[] = {
        " ",        "QDX MANAGER SONG LINK START", "QDX MANAGER SONG LINK END", "x", "<b>",
        "song.zip", "http://127.0.0.1/a.zip"};
    std::string text;
    const int pieces = input.ConsumeIntegralInRange(0, 4);
    for (int k = 0; k < pieces; ++k) {
        text += input.ConsumeBool() ? std::string(input.PickValueInArray(kPieces))
                                    : input.ConsumeRandomLengthString(8);
    }
    return text;
}

}  // namespace
}  // namespace tunovex::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace tunovex;
    using namespace tunovex::fuzz;
    static const char* const kTags[] = {"!", "A", "a", "DIV", "SVG", "!--"};
    FuzzedDataProvider input(data, size);
    std::vector<DocumentNode> nodes;
    while (input.remaining_bytes() > 0 && nodes.size() < 200) {
        DocumentNode node;
        node.tagName = input.ConsumeBool() ? std::string(input.PickValueInArray(kTags))
                                           : input.ConsumeRandomLengthString(4);
        node.innerHtml = Text(input);
        node.address = Text(input);
        nodes.push_back(std::move(node));
    }
    FUZZ_CHECK(ScanSongLinks(nodes) == PlainScan(nodes), "links differ from a plain scan");
    return 0;
}
