/*
 * Resolves a name inside one folder by exact spelling first, then by a case-insensitive match
 * through LowerName, answering every call from two tables filled by a single directory scan.
 */
#include "core/FolderNameIndex.h"

#include <dirent.h>

#include <memory>

#include "core/SongNames.h"
#include "core/TextCase.h"

namespace tunovex {

void FolderNameIndex::Scan() const {
    // Set before the folder is opened, so a folder that cannot be opened is never scanned again
    // and each name then resolves to its own spelling.
    scanned_ = true;
    std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(directory_.c_str()), &::closedir);
    if (!dir) {
        return;
    }
    while (const dirent* entry = ::readdir(dir.get())) {
        std::string name = entry->d_name;
        // try_emplace keeps the first entry readdir returned for a lowered name, so among names
        // that differ only in case the earliest listed wins.
        firstOfLowerName_.try_emplace(LowerName(name), name);
        names_.insert(std::move(name));
    }
}

std::string FolderNameIndex::Resolve(std::string_view name) const {
    if (!scanned_) {
        Scan();
    }
    const std::string wanted(name);
    if (names_.contains(wanted)) {
        return JoinPath(directory_, wanted);
    }
    const auto found = firstOfLowerName_.find(LowerName(name));
    return JoinPath(directory_, found != firstOfLowerName_.end() ? found->second : wanted);
}

}  // namespace tunovex
