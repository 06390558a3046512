/*
 * Tests SongCatalog's parsing of the song-list text into records of six fields, along with Find
 * and Load. A table of hand-made cases and a length test pin the rules. A reference parser spells
 * the same rules out one character at a time, and a seeded random test holds the real parser and
 * Find to it.
 */
#include <gtest/gtest.h>

#include "shop/SongCatalog.h"
#include "tests/support/TempDir.h"

namespace tunovex {
namespace {

using Rows = std::vector<std::vector<std::string>>;

// Copies each record's fields into plain string vectors so failures print and compare directly.
Rows ParseRows(std::string text) {
    SongCatalog catalog;
    catalog.Parse(std::move(text));
    Rows rows;
    for (size_t i = 0; i < catalog.size(); ++i) {
        const SongRecord record = catalog.Record(i);
        rows.emplace_back(record.fields.begin(), record.fields.end());
    }
    return rows;
}

// Every parsed record has six fields, so Row pads with empty strings; Row("A") is
// {"A","","","","",""}.
std::vector<std::string> Row(std::string a, std::string b = "", std::string c = "",
                             std::string d = "", std::string e = "", std::string f = "") {
    return {a, b, c, d, e, f};
}

// The cases pin these rules. Up to 128 leading spaces are dropped, so 129 leave one. Every "<" is
// removed, so "<BR>" is not a separator and "<b>" becomes "b>". A seventh or later field
// overwrites the sixth. Text after the last "<br>" still forms a record. Blank text gives none. CR
// LF stays inside fields.
TEST(SongCatalog, ParsesRecordsByTheFileRules) {
    const struct {
        std::string text;
        Rows rows;
    } cases[] = {
        {"1|TITLE|ARTIST|MP3+G|3|1.99<br>", {Row("1", "TITLE", "ARTIST", "MP3+G", "3", "1.99")}},
        {"2|ONLY<br>", {Row("2", "ONLY")}},
        {"1|a|b|c|d|e|SEVENTH<br>", {Row("1", "a", "b", "c", "d", "SEVENTH")}},
        {"1|a|b|c|d|e|f|LAST<br>", {Row("1", "a", "b", "c", "d", "LAST")}},
        {"1|a|b|c|d|e|<br>", {Row("1", "a", "b", "c", "d", "")}},
        {"1||B<br>", {Row("1", "", "B")}},
        {"<br><br>", {Row(""), Row("")}},
        {"A<br>", {Row("A")}},
        {"A<br>B", {Row("A"), Row("B")}},
        {"", {}},
        {"   ", {}},
        {"|||", {Row("")}},
        {std::string(128, ' ') + "X<br>", {Row("X")}},
        {std::string(129, ' ') + "X<br>", {Row(" X")}},
        {"1 | T <br>", {Row("1 ", " T ")}},
        {"1|TI<TLE|<b>AR</b><br>", {Row("1", "TITLE", "b>AR/b>")}},
        {"1|A\r\nB<br>\r\n2|C<br>", {Row("1", "A\r\nB"), Row("\r\n2", "C")}},
        {"<<br>x", {Row(""), Row("x")}},
        {"a<br", {Row("abr")}},
        {"a<BR>b<br>", {Row("aBR>b")}},
        {"caf\xE9|\xC9T\xC9<br>", {Row("caf\xE9", "\xC9T\xC9")}},
    };
    for (const auto& [text, rows] : cases) {
        EXPECT_EQ(ParseRows(text), rows) << text;
    }
}

TEST(SongCatalog, CutsFieldsAt127AndRecordsAt1023Characters) {
    const std::string longField(200, 'x');
    // The 200-character field is cut to 127, and the rest of that record still parses, so ART
    // lands in the third field.
    EXPECT_EQ(ParseRows("N|" + longField + "|ART<br>NEXT<br>"),
              (Rows{Row("N", std::string(127, 'x'), "ART"), Row("NEXT")}));

    // Eight full fields of 127 characters and their separators fill exactly 1,023 characters:
    // the last one kept overwrites the price; "|LAST" lies past the record's end.
    std::string full;
    // Eight fields of 127 letters, a to h, joined by seven "|", give 8*127+7 = 1023 characters.
    for (char c = 'a'; c < 'a' + 8; ++c) {
        full += (c == 'a' ? "" : "|") + std::string(127, c);
    }
    ASSERT_EQ(full.size(), 1023u);
    Rows rows = ParseRows(full + "|LAST<br>AFTER<br>");
    ASSERT_EQ(rows.size(), 2u);
    // f, g and h each overwrite the sixth field, so it ends as the h field, and the "|LAST" past
    // 1023 characters is dropped.
    EXPECT_EQ(rows[0][5], std::string(127, 'h'));
    EXPECT_EQ(rows[1], Row("AFTER"));
    // Room for "|LAST" and it wins; one character less and it is cut.
    rows = ParseRows(full.substr(5) + "|LAST<br>");
    EXPECT_EQ(rows[0][5], "LAST");
    rows = ParseRows(full.substr(4) + "|LAST<br>");
    EXPECT_EQ(rows[0][5], "LAS");
    // Dropped "<" do not count towards the record.
    rows = ParseRows(std::string(200, '<') + full.substr(5) + "|LAST<br>");
    EXPECT_EQ(rows[0][5], "LAST");

    // 100000 characters with no "<br>" still form one record whose first field is cut to 127.
    rows = ParseRows(std::string(100000, 'z'));
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0][0], std::string(127, 'z'));
}

// Find matches substrings of title and artist byte for byte, so "I Love You" does not match LOVE.
// An empty query matches every record. UpperQuery raises only a to z and leaves other bytes alone.
TEST(SongCatalog, FindsByUpperCasedQueriesComparedByteByByte) {
    SongCatalog catalog;
    catalog.Parse(
        "1|I LOVE YOU|THE BAND<br>2|I Love You|THE BAND<br>3|LOVELY|SOLO ACT<br>"
        "4|NIGHT|THE BAND<br>");
    EXPECT_EQ(catalog.Find("", ""), (std::vector<size_t>{0, 1, 2, 3}));
    EXPECT_EQ(catalog.Find(UpperQuery("love"), ""), (std::vector<size_t>{0, 2}));
    EXPECT_EQ(catalog.Find(UpperQuery("Love"), UpperQuery("band")), (std::vector<size_t>{0}));
    EXPECT_EQ(catalog.Find("", UpperQuery("the")), (std::vector<size_t>{0, 1, 3}));
    EXPECT_TRUE(catalog.Find("LOVE", "NOBODY").empty());
    EXPECT_EQ(UpperQuery("caf\xE9 z{"), "CAF\xE9 Z{");
}

// The file rules written out plainly, character by character, to hold the one-pass parser to.
Rows ReferenceParse(const std::string& text) {
    Rows rows;
    size_t at = 0;
    // Skips at most 128 leading spaces, as the table's 128/129 cases require.
    while (at < text.size() && at < 128 && text[at] == ' ') {
        ++at;
    }
    std::string record;
    bool pending = false;
    // Cuts the record to 1023 characters, then fills the six fields. A "|" in the sixth field
    // clears it instead of moving on, and characters past 127 in a field are dropped.
    const auto finish = [&] {
        std::vector<std::string> fields(6);
        size_t field = 0;
        for (const char c : record.substr(0, 1023)) {
            if (c == '|') {
                if (field == 5) {
                    fields[5].clear();
                } else {
                    ++field;
                }
            } else if (fields[field].size() < 127) {
                fields[field] += c;
            }
        }
        rows.push_back(fields);
        record.clear();
        pending = false;
    };
    for (; at < text.size(); ++at) {
        if (text.compare(at, 4, "<br>") == 0) {
            finish();
            at += 3;
            continue;
        }
        pending = true;
        // A "<" is dropped but still marks the record pending, so text ending in a lone "<" yields
        // one empty record.
        if (text[at] != '<') {
            record += text[at];
        }
    }
    // Any character after the last separator, even a dropped "<", makes a final record.
    if (pending) {
        finish();
    }
    return rows;
}

TEST(SongCatalog, AgreesWithThePlainRulesOnRandomText) {
    const char alphabet[] = {'a', 'B', 'b', 'r', '<', '>', '|', ' ', '\n', '\xE9'};
    const std::string pieces[] = {
        "<br>", "|", "<", "LOVE", "love", std::string(130, 'x'), std::string(300, 'y') + "|"};
    // A fixed seed makes every run replay the same texts, and failures print the text. state >> 8
    // drops the generator's low 8 bits.
    uint32_t state = 7;
    const auto next = [&] {
        state = state * 1664525u + 1013904223u;
        return state >> 8;
    };
    for (int round = 0; round < 300; ++round) {
        // One round in eight opens with up to 199 spaces, crossing the 128-space limit.
        std::string text(next() % 8 == 0 ? next() % 200 : 0, ' ');
        const size_t length = next() % 3000;
        while (text.size() < length) {
            // A quarter of the steps append a whole piece, so separators, "<" next to "br", and
            // overlong fields turn up often.
            if (next() % 4 == 0) {
                text += pieces[next() % std::size(pieces)];
            } else {
                text += alphabet[next() % std::size(alphabet)];
            }
        }
        const Rows expected = ReferenceParse(text);
        ASSERT_EQ(ParseRows(text), expected) << text;

        SongCatalog catalog;
        catalog.Parse(text);
        for (const auto& [title, artist] : {std::pair<std::string, std::string>{"LOVE", ""},
                                            {"", "a"},
                                            {"ab", "B"},
                                            {"x", ""},
                                            {"aa", "r"}}) {
            // Naive Find over the reference rows, using substring search on title and artist
            // exactly as given.
            std::vector<size_t> naive;
            for (size_t i = 0; i < expected.size(); ++i) {
                if (expected[i][1].find(title) != std::string::npos &&
                    expected[i][2].find(artist) != std::string::npos) {
                    naive.push_back(i);
                }
            }
            ASSERT_EQ(catalog.Find(title, artist), naive)
                << title << "/" << artist << " in " << text;
        }
    }
}

TEST(SongCatalog, LoadsAFileAndReportsAMissingOne) {
    test::TempDir dir;
    test::WriteFile(dir.File("SongTitle.txt"), "  7|SONG|SINGER<br>");
    SongCatalog catalog;
    // Leading spaces in the file are skipped like parsed text, so the one record's artist is
    // SINGER.
    ASSERT_TRUE(catalog.Load(dir.File("SongTitle.txt")).ok());
    ASSERT_EQ(catalog.size(), 1u);
    EXPECT_EQ(catalog.Field(0, SongField::Artist), "SINGER");

    const Status missing = catalog.Load(dir.File("absent.txt"));
    // A failed load reports NotFound and leaves the catalog empty, even though it held a record
    // before.
    EXPECT_EQ(missing.code(), StatusCode::NotFound);
    EXPECT_TRUE(catalog.empty());
}

}  // namespace
}  // namespace tunovex
