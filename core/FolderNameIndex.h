#pragma once

#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>

namespace tunovex {

// The names of one folder, read with one directory scan at the first look-up, for operations
// that resolve a name per song (a song list import, titles from names): ResolveExistingName
// would scan the folder again for every name not spelt exactly as on disk.
class FolderNameIndex {
public:
    explicit FolderNameIndex(std::string directory) : directory_(std::move(directory)) {}

    // As ResolveExistingName: the entry named `name` in any letter case, the exact spelling
    // first; when none was there, the path a new file of that name would get.
    std::string Resolve(std::string_view name) const;

private:
    void Scan() const;

    std::string directory_;
    mutable bool scanned_ = false;
    mutable std::unordered_set<std::string> names_;
    mutable std::unordered_map<std::string, std::string> firstOfLowerName_;
};

}  // namespace tunovex
