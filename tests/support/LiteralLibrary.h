#pragma once

#include <cstring>
#include <utility>
#include <vector>

#include "core/IndexFileCodec.h"
#include "core/LibraryEntry.h"

namespace tunovex::test {

// The library files' sorting and table building done literally, step by step, with the
// quadratic exchange sort and the table lookup from the first record. The reference that the
// fast code must match byte for byte.

template <class T, class Greater>
void LiteralExchangeSort(std::vector<T>& items, Greater greater) {
    for (size_t i = 0; i < items.size(); ++i) {
        for (size_t j = i + 1; j < items.size(); ++j) {
            if (greater(items[i], items[j])) {
                std::swap(items[i], items[j]);
            }
        }
    }
}

inline void LiteralSortBySinger(std::vector<LibraryEntry>& entries) {
    LiteralExchangeSort(entries, [](const LibraryEntry& a, const LibraryEntry& b) {
        return std::strcmp(a.singer.c_str(), b.singer.c_str()) > 0;
    });
}

inline void LiteralSortByIndexNumber(std::vector<LibraryEntry>& entries) {
    LiteralExchangeSort(entries, [](const LibraryEntry& a, const LibraryEntry& b) {
        return a.indexNumber > b.indexNumber;
    });
}

struct LiteralTables {
    std::vector<SingerRecord> singers;
    std::vector<TitleRecord> titles;
};

// A 24-byte record field: at most 23 bytes of the text, then zeros.
inline std::string LiteralField(const std::string& text) {
    char field[24] = {};
    std::strncpy(field, text.c_str(), 23);
    return field;
}

inline LiteralTables LiteralBuildIndexTables(std::vector<LibraryEntry>& entries) {
    LiteralTables tables;
    LiteralSortBySinger(entries);
    for (const LibraryEntry& entry : entries) {
        TitleRecord title{LiteralField(entry.title), static_cast<int32_t>(tables.singers.size()),
                          entry.indexNumber};
        const std::string singer = LiteralField(entry.singer);
        bool found = false;
        for (size_t k = 0; k < tables.singers.size(); ++k) {
            if (std::strcmp(tables.singers[k].name.c_str(), singer.c_str()) == 0) {
                ++tables.singers[k].songCount;
                title.singerOrdinal = static_cast<int32_t>(k);
                found = true;
                break;
            }
        }
        if (!found) {
            tables.singers.push_back({singer, 1, static_cast<int32_t>(tables.singers.size())});
        }
        tables.titles.push_back(title);
    }
    for (size_t k = 0; k < tables.singers.size(); ++k) {
        tables.singers[k].ordinal = static_cast<int32_t>(k);
    }
    LiteralExchangeSort(tables.titles, [](const TitleRecord& a, const TitleRecord& b) {
        return std::strcmp(a.title.c_str(), b.title.c_str()) > 0;
    });
    return tables;
}

}  // namespace tunovex::test
