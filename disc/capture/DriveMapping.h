#pragma once

#include <optional>
#include <string>
#include <vector>

namespace tunovex {

// The slot of the drive that a pane folder names: the first of `drivePaths` (the session's
// drives in slot order: a block device such as /dev/sr0, or a simulated drive's image) that is
// the same file as `folder` once links are followed, so /dev/cdrom finds /dev/sr0. Paths that
// cannot be resolved are compared as written, without doubled or trailing separators. Nothing
// when no drive matches.
std::optional<int> DriveIndexForPath(const std::string& folder,
                                     const std::vector<std::string>& drivePaths);

}  // namespace tunovex
