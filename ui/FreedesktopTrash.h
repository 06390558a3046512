#pragma once

#include <string>

#include "core/Status.h"

namespace tunovex {

// The desktop's trash as the freedesktop.org trash specification describes it, working on the
// file system's bytes: names that are not valid UTF-8 go in and come back unchanged.
class FreedesktopTrash {
public:
    // `homeTrash` is the user's own trash folder, HomeTrash() on a desktop.
    explicit FreedesktopTrash(std::string homeTrash) : homeTrash_(std::move(homeTrash)) {}

    // $XDG_DATA_HOME/Trash, or ~/.local/share/Trash when that is not set; empty without a home.
    static std::string HomeTrash();

    // Moves an entry into the trash of its volume: the home trash when it lies on the same one,
    // else the volume's own ($topdir/.Trash/$uid when the administrator made one, or
    // $topdir/.Trash-$uid). Failures name the entry.
    Status Move(const std::string& path) const;

private:
    std::string homeTrash_;
};

}  // namespace tunovex
