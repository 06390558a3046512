#pragma once

#include <string>
#include <string_view>

namespace tunovex {

// Fixed names (English.inx, Juke.txt, a partner ".mp3", key-qdx.bin, help.htm) were written for a
// file system that ignores letter case. Returns the path of the entry in `directory` whose name
// equals `name` in any letter case, preferring the exact spelling; when none exists, the path
// that a new file of that name would get.
std::string ResolveExistingName(std::string_view directory, std::string_view name);

// The same for a full path: resolves its last component inside its directory.
std::string ResolveExistingPath(std::string_view path);

}  // namespace tunovex
