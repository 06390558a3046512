/*
 * Small string helpers for file names and paths. They split at the last '.' or separator, join
 * paths and collapse separators, and build the names the library uses for songs, partner audio and
 * song list keys.
 */
#include "core/SongNames.h"

#include <cstdio>

namespace tunovex {

std::string BaseName(std::string_view fileName) {
    // Only the last dot counts: "a.b.cdg" gives "a.b", and "x-qdx.mp3" gives "x-qdx".
    const size_t dot = fileName.rfind('.');
    return std::string(dot == std::string_view::npos ? fileName : fileName.substr(0, dot));
}

std::string JoinPath(std::string_view directory, std::string_view name) {
    std::string path;
    path.reserve(directory.size() + 1 + name.size());
    path.append(directory);
    path += kPathSeparator;
    path.append(name);
    return path;
}

std::string CollapseSeparators(std::string_view path) {
    std::string collapsed;
    collapsed.reserve(path.size());
    for (const char c : path) {
        if (c == kPathSeparator && !collapsed.empty() && collapsed.back() == kPathSeparator) {
            continue;
        }
        collapsed += c;
    }
    return collapsed;
}

std::string_view DirectoryOf(std::string_view path) {
    const size_t slash = path.rfind(kPathSeparator);
    return slash == std::string_view::npos ? std::string_view{} : path.substr(0, slash);
}

std::string_view FileNameOf(std::string_view path) {
    const size_t slash = path.rfind(kPathSeparator);
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

std::string PartnerAudioPath(std::string_view path) {
    // nameStart marks where the file name begins, so a dot inside the directory is ignored.
    // "d.v/song" gives "d.v/song.mp3", and "d/song.cdg" gives "d/song.mp3".
    const size_t nameStart = path.size() - FileNameOf(path).size();
    const size_t dot = path.rfind('.');
    const bool dotInName = dot != std::string_view::npos && dot >= nameStart;
    std::string partner(dotInName ? path.substr(0, dot) : path);
    partner += ".mp3";
    return partner;
}

bool IsValidIndexNumber(int64_t indexNumber) {
    return indexNumber >= kFirstIndexNumber && indexNumber <= kLastIndexNumber;
}

std::string IndexNumberName(int32_t indexNumber) {
    char name[32];
    // %05d pads to at least five digits, so 42 becomes "00042-qdx.mp3". The 32-byte buffer fits
    // any int32 value.
    std::snprintf(name, sizeof name, "%05d-qdx.mp3", indexNumber);
    return name;
}

std::string MultiplexedNameForBase(std::string_view baseName) {
    std::string name(baseName);
    name += "-qdx.mp3";
    return name;
}

std::string SongListKey(int32_t indexNumber, int32_t indexKey, std::string_view fileName) {
    // For example, index number 7 with a nonzero index key gives "00007". The 16-byte buffer fits
    // even "-2147483648".
    if (indexKey == 0) {
        return std::string(fileName);
    }
    char key[16];
    std::snprintf(key, sizeof key, "%05d", indexNumber);
    return key;
}

}  // namespace tunovex
