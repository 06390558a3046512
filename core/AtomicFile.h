#pragma once

#include <string>
#include <string_view>

#include "core/Status.h"

namespace tunovex {

// Reads a whole file; NotFound when it does not exist, IoError for any other failure.
Status ReadWholeFile(const std::string& path, std::string& contents);

// Writes `contents` to a new file beside `path` and renames it over `path`, so readers see either
// the old file or the whole new one, never a half-written one.
Status ReplaceFileContents(const std::string& path, std::string_view contents);

}  // namespace tunovex
