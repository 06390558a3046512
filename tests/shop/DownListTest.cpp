/*
 * Tests DownList, the text file of link texts and addresses handed from an order to a download
 * run. Each entry is text, a bar and the address, ended by "<br>", and the list ends with "<eof>".
 * Format and Write produce that layout, escaping what would break it, while Parse and Read apply
 * the reader's rules to any text, including lists written without that escaping. LinkFileName
 * takes the file part of an address.
 */
#include <gtest/gtest.h>

#include "shop/DownList.h"
#include "tests/support/TempDir.h"

namespace tunovex {
namespace {

using Links = std::vector<DownloadLink>;

TEST(DownList, WritesAnewAndReadsBack) {
    test::TempDir dir;
    const std::string path = dir.File("DownList.txt");
    // Write replaces the old content rather than appending to it.
    test::WriteFile(path, "OLD|http://old/x.zip<br>OLDER|http://old/y.zip<br><eof>");
    const Links links = {{"Song A", "http://h/files/a.zip"}, {"Caf\xE9 <b>", "http://h/b.zip"}};
    ASSERT_TRUE(DownList::Write(path, links).ok());
    EXPECT_EQ(test::ReadFile(path),
              "Song A|http://h/files/a.zip<br>Caf\xE9 <b>|http://h/b.zip<br><eof>");
    Links read;
    ASSERT_TRUE(DownList::Read(path, read).ok());
    EXPECT_EQ(read, links);

    ASSERT_TRUE(DownList::Write(path, {}).ok());
    EXPECT_EQ(test::ReadFile(path), "<eof>");
    // Read clears its output even when it fails, so the links read earlier are gone after a
    // NotFound.
    EXPECT_EQ(DownList::Read(dir.File("absent.txt"), read).code(), StatusCode::NotFound);
    EXPECT_TRUE(read.empty());
}

TEST(DownList, ReadsByTheListRules) {
    // Per these cases: "<eof>" in a text part ends the list, an entry lacking its final "<br>"
    // still counts if it has a bar, an entry without a bar is ignored, and a "<" in an address is
    // dropped, so "<eof>" there does not end the list.
    const struct {
        std::string text;
        Links links;
    } cases[] = {
        {"A|x<br>B|y<br><eof>", {{"A", "x"}, {"B", "y"}}},
        {"<eof>A|x<br>", {}},
        {"A|x<br>B<eof>|y<br>", {{"A", "x"}}},
        {"T<b>|ad<dr<br>", {{"T<b>", "addr"}}},
        {"A|x<eof>y<br>", {{"A", "xeof>y"}}},
        {"A|x<br>B|y", {{"A", "x"}, {"B", "y"}}},
        {"A|x<br>B", {{"A", "x"}}},
        {"|<br>", {{"", ""}}},
        {"", {}},
    };
    for (const auto& [text, links] : cases) {
        EXPECT_EQ(DownList::Parse(text), links) << text;
    }
}

TEST(DownList, EveryLinkReadsBackAsItWasWritten) {
    const Links awkward = {
        {"Rock | Roll", "http://h/files/a.zip"},
        {"|", "http://h/b.zip"},
        {"ends in a bar|", "http://h/c.zip"},
        {"<eof> in the text <eof>", "http://h/d.zip"},
        {"<br> and <b>bold</b> & <i", "http://h/e.zip"},
        {"two\r\nlines\n", "http://h/f.zip"},
        {"&#124; &#60; &#38; &amp; &#x7c; &#", "http://h/g.zip?a=1&#frag"},
        {"&|&&#|<", "http://h/h<1>.zip"},
        {std::string("nul\0byte \xE9\xFF", 11), "http://h/i.zip"},
        {"", ""},
        {"text", "http://h/j|k.zip<br>"},
    };
    for (const DownloadLink& link : awkward) {
        // Each link must survive Format then Parse both alone and in one list, bars, markers, line
        // breaks, entities, a NUL byte and high bytes included.
        EXPECT_EQ(DownList::Parse(DownList::Format({link})), Links{link}) << link.text;
    }
    EXPECT_EQ(DownList::Parse(DownList::Format(awkward)), awkward);

    test::TempDir dir;
    const std::string path = dir.File("DownList.txt");
    ASSERT_TRUE(DownList::Write(path, awkward).ok());
    Links read;
    ASSERT_TRUE(DownList::Read(path, read).ok());
    EXPECT_EQ(read, awkward);
    // The file stays one run of 8-bit text with its markers where the reader looks for them.
    const std::string first = "Rock &#124; Roll|http://h/files/a.zip<br>";
    EXPECT_EQ(test::ReadFile(path).substr(0, first.size()), first);
}

TEST(DownList, ListsWrittenBeforeReadAsTheyAlwaysDid) {
    // Texts as shop pages give them, "&amp;" and "<" included, are written unchanged.
    const Links plain = {{"Rock &amp; <b>Roll</b>", "http://h/files/a.zip?x=1&y=2"}};
    // Format leaves "&amp;" and "<" as they are; only what would be misread, such as the bar shown
    // above, is escaped.
    EXPECT_EQ(DownList::Format(plain),
              "Rock &amp; <b>Roll</b>|http://h/files/a.zip?x=1&y=2<br><eof>");
    EXPECT_EQ(DownList::Parse("Caf\xE9 &amp; <b>|http://h/b.zip<br>A&B #1|http://h/c.zip<br><eof>"),
              (Links{{"Caf\xE9 &amp; <b>", "http://h/b.zip"}, {"A&B #1", "http://h/c.zip"}}));
}

TEST(DownList, CutsLongTextsAndLeavesOutUnusableAddresses) {
    const std::string longText(2000, 't');
    const std::string longAddress = "http://h/" + std::string(3000, 'a');
    // A text longer than kMaxTextBytes is cut to that length, while an entry whose address is too
    // long is left out whole.
    const Links links = DownList::Parse(longText + "|http://h/a.zip<br>X|" + longAddress +
                                        "<br>Y|http://h/y.zip<br><eof>");
    ASSERT_EQ(links.size(), 2u);
    EXPECT_EQ(links[0].text, std::string(DownList::kMaxTextBytes, 't'));
    EXPECT_EQ(links[0].address, "http://h/a.zip");
    EXPECT_EQ(links[1], (DownloadLink{"Y", "http://h/y.zip"}));
}

TEST(DownList, FileNameIsThePartAfterTheLastSlash) {
    EXPECT_EQ(LinkFileName("http://shop/files/100001.zip"), "100001.zip");
    EXPECT_EQ(LinkFileName("archive.zip"), "archive.zip");
    // An address ending in a slash gives an empty file name.
    EXPECT_EQ(LinkFileName("http://shop/files/"), "");
}

}  // namespace
}  // namespace tunovex
