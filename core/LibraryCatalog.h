#pragma once

#include <string>
#include <vector>

#include "core/IndexFileCodec.h"
#include "core/LibraryEntry.h"
#include "core/Prompt.h"
#include "core/Status.h"

namespace tunovex {

enum class EntrySortKey {
    Singer = 0,
    IndexNumber = 2,
};

// The library in memory: its songs, and the singer and title tables of ENGLISH.INX while they
// exist (from BuildIndexTables or ReadIndexFile to the next Clear).
class LibraryCatalog {
public:
    static constexpr const char* kIndexFileName = "English.inx";

    explicit LibraryCatalog(Prompt& prompt) : prompt_(prompt) {}

    // Empties the catalogue and loads "English.inx" (in any letter case) from `directory`,
    // entries ascending by index number. NotFound for a missing file, InvalidInput for a file
    // without the magic; for a damaged one (cut short, a singer ordinal out of range) the whole,
    // sound records are loaded and the status is InvalidInput too. An empty catalogue tells the
    // caller that nothing was loaded.
    Status ReadIndexFile(const std::string& directory);

    // Builds the tables, backs up an existing index file and writes the new one. Does nothing
    // for an empty catalogue. A file that cannot be written shows "Index file create error !".
    Status WriteIndexFile(const std::string& directory);

    void BuildIndexTables();
    void SortEntries(EntrySortKey key);

    // Frees the entries and both tables.
    void Clear();

    void AddEntry(LibraryEntry entry) { entries_.push_back(std::move(entry)); }
    std::vector<LibraryEntry>& entries() { return entries_; }
    const std::vector<LibraryEntry>& entries() const { return entries_; }
    const std::vector<SingerRecord>& singers() const { return singers_; }
    const std::vector<TitleRecord>& titles() const { return titles_; }

    Prompt& prompt() const { return prompt_; }

private:
    Prompt& prompt_;
    std::vector<LibraryEntry> entries_;
    std::vector<SingerRecord> singers_;
    std::vector<TitleRecord> titles_;
};

}  // namespace tunovex
