#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tunovex::test {

struct ZipEntry {
    std::string name;
    std::string bytes;
    // Unix type and permission bits (e.g. S_IFLNK | 0777); 0 writes no Unix attributes.
    uint32_t unixMode = 0;
    // When set, the size (and check sum of) what the directory declares instead of the truth.
    int64_t declaredSize = -1;
};

// Writes a ZIP archive of deflated entries.
void WriteZip(const std::string& path, const std::vector<ZipEntry>& entries);
// The same archive's bytes.
std::string ZipBytes(const std::vector<ZipEntry>& entries);

}  // namespace tunovex::test
