#pragma once

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "core/LibraryEntry.h"
#include "core/SongNames.h"
#include "core/TextCase.h"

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
            case 2:  // differs from case 0 in letter case only
                text = LowerAscii(stem).append(std::to_string(k - 2));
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
    // Log-uniform singer ranks: a few singers with many songs, a long tail with one or two.
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    auto skewed = [&](size_t pool) {
        return std::min(pool - 1, static_cast<size_t>(std::pow(double(pool), unit(random))) - 1);
    };
    std::vector<LibraryEntry> entries;
    entries.reserve(count);
    for (size_t k = 0; k < count; ++k) {
        LibraryEntry entry;
        entry.indexNumber = repeatNumbers ? static_cast<int32_t>(random() % (count / 4 + 1) + 1)
                                          : static_cast<int32_t>(k % kLastIndexNumber + 1);
        entry.indexKey = entry.indexNumber;
        entry.fileName = IndexNumberName(entry.indexNumber);
        entry.singer = name("Singer", skewed(singerPool));
        entry.title = name("Title", random() % titlePool);
        entries.push_back(std::move(entry));
    }
    if (!repeatNumbers) {
        std::shuffle(entries.begin(), entries.end(), random);
    }
    return entries;
}

}  // namespace tunovex::test
