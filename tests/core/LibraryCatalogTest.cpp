/*
 * Checks LibraryCatalog's English.inx index file: byte-exact writing, reading back, backup
 * handling and recovery from damaged input. Expected bytes come from local helpers instead of the
 * code under test, and random libraries are compared with the LiteralLibrary reference algorithm.
 * The catalog reports problems through the ScriptedPrompt, so tests also assert which messages, if
 * any, were raised.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/LibraryCatalog.h"
#include "tests/support/LiteralLibrary.h"
#include "tests/support/RandomLibrary.h"
#include "tests/support/ScriptedPrompt.h"
#include "tests/support/TempDir.h"

namespace tunovex {
namespace {

using test::ReadFile;
using test::ScriptedPrompt;
using test::TempDir;
using test::WriteFile;

// File bytes spelled out independently of the code under test.
std::string BigEndian(uint32_t value) {
    // The four bytes are most significant first, and each char conversion keeps the low 8 bits.
    return {static_cast<char>(value >> 24), static_cast<char>(value >> 16),
            static_cast<char>(value >> 8), static_cast<char>(value)};
}
// A header is the 4-byte "ENG\0" magic followed by the title count, the singer count and a zero
// word, each 4 bytes big-endian: 16 bytes in all.
std::string Header(uint32_t titles, uint32_t singers) {
    return std::string("ENG\0", 4) + BigEndian(titles) + BigEndian(singers) + BigEndian(0);
}
// Each record is 32 bytes: the text padded with NULs, or cut, to 24 bytes, then two big-endian
// words.
std::string Record(const std::string& text, uint32_t first, uint32_t second) {
    std::string field = text;
    field.resize(24, '\0');
    return field + BigEndian(first) + BigEndian(second);
}

// indexKey equals indexNumber, and fileName is derived from the number by IndexNumberName.
LibraryEntry Song(int32_t number, std::string title, std::string singer) {
    LibraryEntry entry;
    entry.indexNumber = number;
    entry.indexKey = number;
    entry.fileName = IndexNumberName(number);
    entry.title = std::move(title);
    entry.singer = std::move(singer);
    return entry;
}

std::vector<int32_t> Numbers(const LibraryCatalog& catalog) {
    std::vector<int32_t> numbers;
    for (const LibraryEntry& entry : catalog.entries()) {
        numbers.push_back(entry.indexNumber);
    }
    return numbers;
}

class LibraryCatalogTest : public ::testing::Test {
protected:
    TempDir dir;
    ScriptedPrompt prompt;
    LibraryCatalog catalog{prompt};
};

TEST_F(LibraryCatalogTest, WritesTheFileByteForByte) {
    for (auto song : {Song(5, "Song B", "Anna"), Song(2, "Song A", "Anna"), Song(9, "Zebra", "Bob"),
                      Song(3, "apple", "Bob")}) {
        catalog.AddEntry(song);
    }
    ASSERT_TRUE(catalog.WriteIndexFile(dir.path()).ok());
    // Singers first although the header names the title count first; "Zebra" before "apple".
    const std::string expected = Header(4, 2) + Record("Anna", 2, 0) + Record("Bob", 2, 1) +
                                 Record("Song A", 0, 2) + Record("Song B", 0, 5) +
                                 Record("Zebra", 1, 9) + Record("apple", 1, 3);
    EXPECT_EQ(ReadFile(dir.File("English.inx")), expected);
    // A successful write raises no prompt.
    EXPECT_TRUE(prompt.requests.empty());
}

TEST_F(LibraryCatalogTest, OneSingerRecordForThreeSongs) {
    for (int n : {3, 1, 2}) {
        catalog.AddEntry(Song(n, "T" + std::to_string(n), "Same"));
    }
    // BuildIndexTables fills singers() and titles() without writing a file.
    catalog.BuildIndexTables();
    ASSERT_EQ(catalog.singers().size(), 1u);
    EXPECT_EQ(catalog.singers()[0].songCount, 3);
    for (const TitleRecord& title : catalog.titles()) {
        // Every title points at the single shared singer record, ordinal 0.
        EXPECT_EQ(title.singerOrdinal, 0);
    }
}

TEST_F(LibraryCatalogTest, NamesAndTitlesKeepTheirFirst23Bytes) {
    const std::string shared(23, 'S');
    // Names are grouped by their first 23 bytes: the two singers that differ only after the shared
    // 23 bytes share one record with songCount 2, while the third differs within those bytes and
    // gets its own.
    catalog.AddEntry(Song(1, "A 30-byte title, cut short...", shared + "one"));
    catalog.AddEntry(Song(2, "B", shared + "two"));             // shares its record with the first
    catalog.AddEntry(Song(3, "C", "SSSSSSSSSSSSSSSSSSSSSSX"));  // differs at byte 23
    catalog.BuildIndexTables();
    ASSERT_EQ(catalog.singers().size(), 2u);
    EXPECT_EQ(catalog.singers()[0].name, shared);
    EXPECT_EQ(catalog.singers()[0].songCount, 2);
    // The long title keeps only its first 23 bytes.
    EXPECT_EQ(catalog.titles()[0].title, "A 30-byte title, cut sh");
    EXPECT_EQ(catalog.titles()[0].title.size(), 23u);
}

TEST_F(LibraryCatalogTest, LibrariesFullOfTiesMatchTheLiteralAlgorithm) {
    for (unsigned seed = 1; seed <= 40; ++seed) {
        // Library sizes grow with the seed, from 27 to 300 entries, and the other arguments vary
        // with it too.
        std::vector<LibraryEntry> entries =
            test::RandomLibrary(20 + seed * 7, seed, 1 + seed % 9, 1 + seed % 13);
        LibraryCatalog fast(prompt);
        for (const LibraryEntry& entry : entries) {
            fast.AddEntry(entry);
        }
        ASSERT_TRUE(fast.WriteIndexFile(dir.path()).ok());
        const test::LiteralTables literal = test::LiteralBuildIndexTables(entries);
        // The written file must equal EncodeIndexFile applied to the literal tables, byte for
        // byte, and writing must leave the entry order untouched.
        ASSERT_EQ(ReadFile(dir.File("English.inx")),
                  EncodeIndexFile(literal.singers, literal.titles))
            << "seed " << seed;
        ASSERT_EQ(fast.entries(), entries) << "seed " << seed;
    }
}

TEST_F(LibraryCatalogTest, SortByIndexNumberMatchesTheLiteralSortWithRepeatedNumbers) {
    std::vector<LibraryEntry> entries = test::RandomLibrary(400, 99, 5, 5, true);
    for (const LibraryEntry& entry : entries) {
        catalog.AddEntry(entry);
    }
    // Sorting by index number must match the literal sort exactly, including the order among
    // entries that share a number.
    catalog.SortEntries(EntrySortKey::IndexNumber);
    test::LiteralSortByIndexNumber(entries);
    EXPECT_EQ(catalog.entries(), entries);
}

TEST_F(LibraryCatalogTest, ReadingGivesEntriesByIndexNumber) {
    for (int n : {5, 2, 9}) {
        catalog.AddEntry(Song(n, "Title " + std::to_string(n), n == 9 ? "Bob" : "Anna"));
    }
    ASSERT_TRUE(catalog.WriteIndexFile(dir.path()).ok());
    LibraryCatalog loaded(prompt);
    // Reading rebuilds the entries in index-number order, deriving fileName from the number and
    // setting indexKey to it and row to the entry's position.
    ASSERT_TRUE(loaded.ReadIndexFile(dir.path()).ok());
    ASSERT_EQ(Numbers(loaded), (std::vector<int32_t>{2, 5, 9}));
    const LibraryEntry& first = loaded.entries()[0];
    EXPECT_EQ(first.fileName, "00002-qdx.mp3");
    EXPECT_EQ(first.title, "Title 2");
    EXPECT_EQ(first.singer, "Anna");
    EXPECT_EQ(first.indexKey, 2);
    EXPECT_EQ(first.row, 0);
    EXPECT_EQ(loaded.entries()[2].singer, "Bob");
    EXPECT_EQ(loaded.singers().size(), 2u);
    EXPECT_EQ(loaded.titles().size(), 3u);
}

TEST_F(LibraryCatalogTest, AnEmptyCatalogueWritesNothing) {
    WriteFile(dir.File("English.inx"), "old index");
    WriteFile(dir.File("English.bak"), "old backup");
    // With no entries, writing succeeds but touches neither the index nor the backup.
    EXPECT_TRUE(catalog.WriteIndexFile(dir.path()).ok());
    EXPECT_EQ(ReadFile(dir.File("English.inx")), "old index");
    EXPECT_EQ(ReadFile(dir.File("English.bak")), "old backup");
}

TEST_F(LibraryCatalogTest, TheOldFileBecomesTheBackupEachTime) {
    catalog.AddEntry(Song(1, "One", "A"));
    ASSERT_TRUE(catalog.WriteIndexFile(dir.path()).ok());
    const std::string first = ReadFile(dir.File("English.inx"));
    struct stat info {};
    // The first write has no old file, so no backup appears.
    EXPECT_NE(::stat(dir.File("English.bak").c_str(), &info), 0);

    catalog.AddEntry(Song(2, "Two", "A"));
    ASSERT_TRUE(catalog.WriteIndexFile(dir.path()).ok());
    const std::string second = ReadFile(dir.File("English.inx"));
    // Each write moves the previous index to English.bak, replacing the older backup.
    EXPECT_EQ(ReadFile(dir.File("English.bak")), first);

    catalog.AddEntry(Song(3, "Three", "A"));
    ASSERT_TRUE(catalog.WriteIndexFile(dir.path()).ok());
    EXPECT_EQ(ReadFile(dir.File("English.bak")), second);
    EXPECT_TRUE(prompt.requests.empty());
}

TEST_F(LibraryCatalogTest, BackupBesideFilesInAnotherLetterCase) {
    // Existing files are matched whatever their letter case. The index keeps its on-disk name
    // ENGLISH.INX, the backup takes that stem with "bak", the old english.BAK is gone, and no
    // English.inx is created; reading then finds the uppercase file.
    WriteFile(dir.File("ENGLISH.INX"), "old index");
    WriteFile(dir.File("english.BAK"), "older backup");
    catalog.AddEntry(Song(1, "One", "A"));
    ASSERT_TRUE(catalog.WriteIndexFile(dir.path()).ok());
    EXPECT_EQ(ReadFile(dir.File("ENGLISH.bak")), "old index");
    EXPECT_EQ(ReadFile(dir.File("ENGLISH.INX")).substr(0, 4), std::string("ENG\0", 4));
    struct stat info {};
    EXPECT_NE(::stat(dir.File("english.BAK").c_str(), &info), 0);
    EXPECT_NE(::stat(dir.File("English.inx").c_str(), &info), 0);

    LibraryCatalog loaded(prompt);
    EXPECT_TRUE(loaded.ReadIndexFile(dir.path()).ok());
    EXPECT_EQ(loaded.entries().size(), 1u);
}

TEST_F(LibraryCatalogTest, ABackupFailureIsReportedAndTheFileWrittenAnyway) {
    WriteFile(dir.File("English.inx"), "old index");
    // A folder in the backup's place cannot be deleted as a file.
    ASSERT_EQ(::mkdir(dir.File("English.bak").c_str(), 0755), 0);
    WriteFile(dir.File("English.bak/keep"), "x");
    catalog.AddEntry(Song(1, "One", "A"));
    EXPECT_TRUE(catalog.WriteIndexFile(dir.path()).ok());
    ASSERT_EQ(prompt.requests.size(), 1u);
    // A failed backup raises one warning naming both paths, yet the index is still written and the
    // call returns ok.
    EXPECT_EQ(prompt.requests[0].text, "Backup Error ! " + dir.File("English.inx") + " -> " +
                                           dir.File("English.bak") + "   ");
    EXPECT_EQ(prompt.requests[0].icon, PromptIcon::Warning);
    EXPECT_EQ(ReadFile(dir.File("English.inx")).substr(0, 3), "ENG");
}

TEST_F(LibraryCatalogTest, ACreateFailureIsReported) {
    catalog.AddEntry(Song(1, "One", "A"));
    // A directory that does not exist makes creation fail, with an error status and one warning
    // naming the file.
    const Status status = catalog.WriteIndexFile(dir.File("missing"));
    EXPECT_FALSE(status.ok());
    ASSERT_EQ(prompt.requests.size(), 1u);
    EXPECT_EQ(prompt.requests[0].text, "Index file create error ! (English.inx)");
    EXPECT_EQ(prompt.requests[0].caption, "Tunovex");
    EXPECT_EQ(prompt.requests[0].icon, PromptIcon::Warning);
}

// One damaged-file case: a label for failure messages, the file bytes, the index numbers expected
// in the catalog afterwards, and the expected status code.
struct DamagedFile {
    const char* what;
    std::string bytes;
    std::vector<int32_t> numbers;
    StatusCode code;
};

TEST_F(LibraryCatalogTest, DamagedFilesLoadTheirSoundRecordsOnly) {
    const std::string singers = Record("Anna", 1, 0) + Record("Bob", 1, 1);
    const std::string titles = Record("X", 1, 8) + Record("Y", 0, 4);
    // Records are 32 bytes, so titles.substr(0, 40) keeps X whole plus 8 bytes of Y, and
    // titles.substr(32) is Y alone. A title whose singer ordinal is 2 or -1 is dropped while the
    // others still load. A title count too large for the file keeps the records present, while a
    // singer count too large consumes every record as singers, so no titles load.
    const std::vector<DamagedFile> cases = {
        {"well formed", Header(2, 2) + singers + titles, {4, 8}, StatusCode::Ok},
        {"counts 0", Header(0, 0), {}, StatusCode::Ok},
        {"bytes after the records",
         Header(2, 2) + singers + titles + "junk",
         {4, 8},
         StatusCode::Ok},
        {"no magic",
         "ENGX" + Header(2, 2).substr(4) + singers + titles,
         {},
         StatusCode::InvalidInput},
        {"shorter than a header", "ENG", {}, StatusCode::InvalidInput},
        {"empty", "", {}, StatusCode::InvalidInput},
        {"last record cut",
         Header(2, 2) + singers + titles.substr(0, 40),
         {8},
         StatusCode::InvalidInput},
        {"title records missing", Header(5, 2) + singers, {}, StatusCode::InvalidInput},
        {"singer ordinal out of range",
         Header(2, 2) + singers + Record("Z", 2, 6) + titles.substr(32),
         {4},
         StatusCode::InvalidInput},
        {"negative singer ordinal",
         Header(1, 2) + singers + Record("Z", 0xFFFFFFFF, 6),
         {},
         StatusCode::InvalidInput},
        {"absurd counts",
         Header(0xFFFFFFFF, 2) + singers + titles,
         {4, 8},
         StatusCode::InvalidInput},
        {"absurd singer count",
         Header(2, 0xFFFFFFF0) + singers + titles,
         {},
         StatusCode::InvalidInput},
    };
    for (const DamagedFile& damaged : cases) {
        WriteFile(dir.File("English.inx"), damaged.bytes);
        // An entry added before each read must be gone afterwards, so every read, failing or not,
        // first empties the catalog.
        catalog.AddEntry(Song(77, "left over", "x"));
        const Status status = catalog.ReadIndexFile(dir.path());
        EXPECT_EQ(status.code(), damaged.code) << damaged.what;
        EXPECT_EQ(Numbers(catalog), damaged.numbers) << damaged.what;
    }
    // No damaged file raises a prompt; the failures show up in the status only.
    EXPECT_TRUE(prompt.requests.empty());
}

TEST_F(LibraryCatalogTest, AMissingFileLoadsNothing) {
    catalog.AddEntry(Song(1, "One", "A"));
    // A missing file returns NotFound and still empties the catalog.
    EXPECT_EQ(catalog.ReadIndexFile(dir.path()).code(), StatusCode::NotFound);
    EXPECT_TRUE(catalog.entries().empty());
}

}  // namespace
}  // namespace tunovex
