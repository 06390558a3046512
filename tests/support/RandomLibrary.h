#pragma once

#include <random>
#include <string>
#include <vector>

#include "core/LibraryEntry.h"
#include "core/SongNames.h"

namespace tunovex::test {

// A library as they come: a few singers with many songs, the same title sung by several
// singers, names that agree in their first 23 bytes, upper and lower case, empty fields, and
// (optionally) index numbers given twice.
inline std::vector<LibraryEntry> RandomLibrary(size_t count, unsigned seed, size_t singerPool,
                                               size_t titlePool, bool repeatNumbers = false) {
    std::mt19937 random(seed);
    auto name = [&](const char* stem, size_t k) {
        std::string text;
        switch (k % 5) {
            case 0:
                text = std::string(stem).append(std::to_string(k));
                break;
            case 1:  // shares its first 23 bytes with its neighbours
                text = std::string("A very long shared name ").append(std::to_string(k % 7));
                break;
            case 2:
                text = std::string(stem).append(" ").append(std::to_string(k % 3));
                break;
            case 3:
                text = k % 2 ? "zz lower" : "ZZ UPPER";
                break;
            default:
                text = k % 3 ? std::string(stem) : std::string();
                break;
        }
        return text;
    };
    // Skewed: low ranks come up far more often.
    std::geometric_distribution<size_t> skew(0.08);
    std::vector<LibraryEntry> entries;
    entries.reserve(count);
    for (size_t k = 0; k < count; ++k) {
        LibraryEntry entry;
        entry.indexNumber = repeatNumbers ? static_cast<int32_t>(random() % (count / 4 + 1) + 1)
                                          : static_cast<int32_t>(k % kLastIndexNumber + 1);
        entry.indexKey = entry.indexNumber;
        entry.fileName = IndexNumberName(entry.indexNumber);
        entry.singer = name("Singer", skew(random) % singerPool);
        entry.title = name("Title", random() % titlePool);
        entries.push_back(std::move(entry));
    }
    if (!repeatNumbers) {
        std::shuffle(entries.begin(), entries.end(), random);
    }
    return entries;
}

}  // namespace tunovex::test
