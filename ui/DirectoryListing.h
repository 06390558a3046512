#pragma once

#include <string>
#include <vector>

#include "core/SongFileItem.h"
#include "core/Status.h"
#include "ui/EntryInfoCache.h"

namespace tunovex {

inline constexpr int kUpIcon = -2;  // the pane's own icon for ".."

// Reads `directory` into pane items: every entry but "." and hidden ones (names starting with
// "."), with ".." first unless the directory is the root; sizes, dates, icons and type names; for
// ".cdg" and ".qdx" files the partner audio file's tags, for "-qdx.mp3" files their own. Partners
// are found in any letter case among the folder's own entries, without another directory scan.
Status ReadDirectoryItems(const std::string& directory, EntryInfoCache& entryInfo,
                          std::vector<SongFileItem>& items);

// "%Y-%m-%d  %H:%M" in local time.
std::string FormatPaneDate(long long secondsSinceEpoch);

}  // namespace tunovex
