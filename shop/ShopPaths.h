#pragma once

#include <string>
#include <string_view>

namespace tunovex {

// program directory + "/FileDown/" + name, collapsed.
std::string FileDownPath(std::string_view programDirectory, std::string_view name);

// Whether an archive may be stored in FileDown under `fileName` (a link's file name): not empty,
// not "." or "..", holding no path separator ("/" or "\\"), and not naming one of the program's
// own files there (DownList.txt, in any letter case).
bool IsArchiveFileName(std::string_view fileName);

}  // namespace tunovex
