/*
 * Tests ScanSongLinks over a flat list of document nodes (tag, inner text, address). The cases
 * show it returns the text and address of the first "A" node after each comment holding the start
 * marker. A marker counts only when found past a comment's first character. A counted end marker
 * cancels a pending start unless the same comment also holds a start. Inner text is returned as
 * is.
 */
#include <gtest/gtest.h>

#include "shop/SongLinkScan.h"

namespace tunovex {
namespace {

// A node with tag "!" stands for a comment; its text is what the scan searches for markers.
DocumentNode Comment(std::string text) {
    return {"!", std::move(text), ""};
}
DocumentNode Anchor(std::string text, std::string address) {
    return {"A", std::move(text), std::move(address)};
}
DocumentNode Element(std::string tag, std::string inner = "") {
    return {std::move(tag), std::move(inner), ""};
}

// The leading space puts each marker one character in, where the scan counts it.
const DocumentNode kStart = Comment(" QDX MANAGER SONG LINK START ");
const DocumentNode kEnd = Comment(" QDX MANAGER SONG LINK END ");

struct ScanCase {
    const char* name;
    std::vector<DocumentNode> nodes;
    std::vector<DownloadLink> links;
};

TEST(SongLinkScan, TakesTheFirstAnchorAfterEachStartMarker) {
    const ScanCase cases[] = {
        {"one block",
         {Element("HTML"), kStart, Anchor("Song", "http://h/1.zip"), kEnd},
         {{"Song", "http://h/1.zip"}}},
        {"two anchors after one start",
         {kStart, Anchor("First", "http://h/1.zip"), Anchor("Second", "http://h/2.zip"), kEnd},
         {{"First", "http://h/1.zip"}}},
        {"blocks in document order",
         {kStart, Element("LI"), Anchor("B", "http://h/b.zip"), kEnd, Element("P"), kStart,
          Anchor("A", "http://h/a.zip"), kEnd},
         {{"B", "http://h/b.zip"}, {"A", "http://h/a.zip"}}},
        {"no end marker needed",
         {kStart, Anchor("X", "u1"), kStart, Anchor("Y", "u2")},
         {{"X", "u1"}, {"Y", "u2"}}},
        {"marker at the first character",
         {Comment("QDX MANAGER SONG LINK START"), Anchor("X", "u")},
         {}},
        {"marker one character in",
         {Comment("-QDX MANAGER SONG LINK START"), Anchor("X", "u")},
         {{"X", "u"}}},
        {"a later occurrence counts",
         {Comment("QDX MANAGER SONG LINK START QDX MANAGER SONG LINK START"), Anchor("X", "u")},
         {{"X", "u"}}},
        {"end marker before the anchor", {kStart, kEnd, Anchor("X", "u")}, {}},
        {"end at the first character does not stop",
         {kStart, Comment("QDX MANAGER SONG LINK END"), Anchor("X", "u")},
         {{"X", "u"}}},
        {"start wins in a comment holding both",
         {Comment(" QDX MANAGER SONG LINK END QDX MANAGER SONG LINK START"), Anchor("X", "u")},
         {{"X", "u"}}},
        {"anchor before any marker", {Anchor("X", "u"), kEnd, Element("BODY")}, {}},
        {"start marker without an anchor", {Element("BODY"), kStart, Element("P"), kEnd}, {}},
        {"marker text outside a comment",
         {Element("P", " QDX MANAGER SONG LINK START"), Anchor("X", "u")},
         {}},
        {"tag names compared exactly", {kStart, Element("a", "X"), Element("ABBR", "Y")}, {}},
        {"inner HTML taken as it is",
         {kStart, Anchor("Rock &amp; <b>Roll</b>", "http://h/r%20r.zip")},
         {{"Rock &amp; <b>Roll</b>", "http://h/r%20r.zip"}}},
        {"empty comment and empty page", {Comment("")}, {}},
    };
    // Each case names itself in the failure output, so one table covers every rule.
    for (const ScanCase& c : cases) {
        EXPECT_EQ(ScanSongLinks(c.nodes), c.links) << c.name;
    }
}

}  // namespace
}  // namespace tunovex
