#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/SongFileItem.h"

namespace tunovex {

// A CD drive as a pane folder names it.
struct DriveChoice {
    std::string path;  // the block device (/dev/sr0) or a simulated drive's image
    std::string name;  // "VENDOR PRODUCT REVISION"
};

// The CD drives the source pane can list. An audio CD has no file system: a pane whose folder
// names a drive lists the disc's tracks instead of a directory.
class PaneDiscDrives {
public:
    virtual ~PaneDiscDrives() = default;
    // The drives found at start, in slot order.
    virtual std::vector<DriveChoice> Drives() const = 0;
    // Whether `folder` names one of them (the path itself or a link to it).
    virtual bool IsDrive(const std::string& folder) const = 0;
    // The source pane lists `folder`: nothing when it names no drive; otherwise that drive
    // becomes the selected one, its disc is read, and the disc's tracks come back (none without a
    // disc).
    virtual std::optional<std::vector<SongFileItem>> ListDisc(const std::string& folder) = 0;
};

}  // namespace tunovex
