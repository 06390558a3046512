#pragma once

#include <string>
#include <string_view>

namespace tunovex {

// Paths of the shop's own files below the program directory (which ends in a separator). The
// download code collapses every run of separators to one before use.
std::string CollapseSeparators(std::string_view path);

// program directory + "/FileDown/" + name, collapsed.
std::string FileDownPath(std::string_view programDirectory, std::string_view name);

}  // namespace tunovex
