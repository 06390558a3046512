#pragma once

#include "core/SongNames.h"

#include <string>
#include <string_view>

namespace tunovex {

// program directory + "/FileDown/" + name, collapsed.
std::string FileDownPath(std::string_view programDirectory, std::string_view name);

}  // namespace tunovex
