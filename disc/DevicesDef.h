#pragma once

#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "disc/ModelTables.h"

namespace tunovex {

inline constexpr const char* kDevicesDefName = "DEVICES.DEF";
inline constexpr size_t kMaxDevicesDefRows = 100;

// The model rows of a DEVICES.DEF text: at most 100 lines, each read with a limit of 80
// characters (a longer line goes on as the next one), each a quoted product id, white space and
// a hexadecimal class code. Reading stops at the first line that does not match. Product ids are
// cut to 16 characters.
std::vector<ModelRow> ReadDevicesDef(std::istream& in);

// The first folder of `folders` that holds DEVICES.DEF (the name in any letter case); the path.
std::optional<std::string> FindDevicesDef(const std::vector<std::string>& folders);

}  // namespace tunovex
