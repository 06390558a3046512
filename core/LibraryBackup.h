#pragma once

#include <string>

#include "core/Prompt.h"

namespace tunovex {

// The path up to the last "." of its file name, followed by ".bak" (English.inx -> English.bak).
std::string BackupPathFor(const std::string& path);

// Before a library file is written anew, an existing one becomes its backup: an older backup,
// in any letter case, is deleted, then the file is renamed. A failure shows "Backup Error ! ..."
// and the caller writes the new file anyway.
void BackUpLibraryFile(const std::string& path, Prompt& prompt);

}  // namespace tunovex
