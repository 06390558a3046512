#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tunovex {

inline constexpr char kPathSeparator = '/';
inline constexpr int32_t kFirstIndexNumber = 1;
inline constexpr int32_t kLastIndexNumber = 49999;

// The name up to, not including, its last "."; a name without "." is its own base.
std::string BaseName(std::string_view fileName);

// directory + separator + name. A directory that already ends in a separator gives a doubled
// one, which the file system accepts.
std::string JoinPath(std::string_view directory, std::string_view name);

// Paths built from a directory that already ends in a separator hold a doubled one; this makes
// every run of separators one.
std::string CollapseSeparators(std::string_view path);

// Splits a path at its last separator: the directory part (without the separator) and the name.
std::string_view DirectoryOf(std::string_view path);
std::string_view FileNameOf(std::string_view path);

// The partner audio of a ".cdg" or ".qdx" file: same directory and base name, suffix ".mp3".
std::string PartnerAudioPath(std::string_view path);

bool IsValidIndexNumber(int64_t indexNumber);

// "%05d-qdx.mp3": the name under which the library knows song `indexNumber`.
std::string IndexNumberName(int32_t indexNumber);

// "%s-qdx.mp3": the multiplexed song built from a base name.
std::string MultiplexedNameForBase(std::string_view baseName);

// The key of a song in the song list: "%05d" of the index number, or the file name when the
// song's index key is 0.
std::string SongListKey(int32_t indexNumber, int32_t indexKey, std::string_view fileName);

}  // namespace tunovex
