#include "ui/EntryInfoCache.h"

namespace tunovex {

const ShellEntryInfo& EntryInfoCache::Info(const std::string& path, const std::string& lowerName,
                                           bool isFolder) {
    std::string key;
    if (isFolder) {
        key = "/";  // no file name holds a separator, so no suffix collides with it
    } else {
        const size_t dot = lowerName.rfind('.');
        key = dot == std::string::npos ? std::string() : lowerName.substr(dot);
    }
    auto found = bySuffix_.find(key);
    if (found == bySuffix_.end()) {
        found = bySuffix_.emplace(key, shell_.EntryInfo(path, isFolder)).first;
    }
    return found->second;
}

}  // namespace tunovex
