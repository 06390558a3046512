#pragma once

#include <string>
#include <vector>

#include "core/Prompt.h"
#include "core/Status.h"
#include "ui/Shell.h"

namespace tunovex {

// Copies files and folders (recursively) into `destination`, keeping their permissions and
// modification times. When a name already exists there the user is asked Yes, All, No or Cancel;
// "No" skips that entry, "Cancel" stops the copy. A copied file appears under its name only when
// complete. The first entry that cannot be copied stops the copy; its failure names it. Entries
// that are the destination itself or contain it are refused rather than copied into themselves.
Status CopyEntries(const std::vector<std::string>& sources, const std::string& destination,
                   Prompt& prompt);

// Deletes entries after the user confirms: to the trash, or for good when `permanent`.
// Returns Cancelled when the user said no; the first entry that cannot be deleted stops the run
// and its failure names it.
Status DeleteEntries(const std::vector<std::string>& paths, bool permanent, Shell& shell,
                     Prompt& prompt);

}  // namespace tunovex
