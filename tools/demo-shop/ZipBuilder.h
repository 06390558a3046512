#pragma once

#include <string>
#include <vector>

#include "core/Status.h"

namespace tunovex::demo {

struct ZipMember {
    std::string name;   // name inside the archive
    std::string bytes;  // contents
};

// Builds a ZIP archive (deflated entries) in memory.
Status BuildZip(const std::vector<ZipMember>& members, std::string& archive);

}  // namespace tunovex::demo
