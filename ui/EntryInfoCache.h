#pragma once

#include <string>
#include <unordered_map>

#include "ui/Shell.h"

namespace tunovex {

// Icons and type names looked up once per kind of file (its lower-cased suffix), not per file: a
// library folder holds tens of thousands of files of a handful of kinds.
class EntryInfoCache {
public:
    explicit EntryInfoCache(Shell& shell) : shell_(shell) {}

    // `lowerName` is the entry's lower-cased file name.
    const ShellEntryInfo& Info(const std::string& path, const std::string& lowerName,
                               bool isFolder);

private:
    Shell& shell_;
    std::unordered_map<std::string, ShellEntryInfo> bySuffix_;
};

}  // namespace tunovex
