/*
 * Turns an existing library file into its ".bak" backup before the file is rewritten.
 * BackupPathFor derives the backup name, and ResolveExistingPath finds an older backup in any
 * letter case. That older backup is deleted before the rename, so no second backup differing only
 * in case is left behind.
 */
#include "core/LibraryBackup.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

#include "core/NameResolver.h"
#include "core/SongNames.h"

namespace tunovex {
namespace {

bool Exists(const std::string& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0;
}

}  // namespace

std::string BackupPathFor(const std::string& path) {
    // The dot must lie inside the file name: for "dir.d/English" the dot at 3 precedes nameStart
    // 6, so the result is "dir.d/English.bak".
    const size_t nameStart = path.size() - FileNameOf(path).size();
    const size_t dot = path.rfind('.');
    std::string backup = dot != std::string::npos && dot >= nameStart ? path.substr(0, dot) : path;
    backup += ".bak";
    return backup;
}

void BackUpLibraryFile(const std::string& path, Prompt& prompt) {
    if (!Exists(path)) {
        return;
    }
    const std::string backup = BackupPathFor(path);
    const std::string olderBackup = ResolveExistingPath(backup);
    // If the unlink fails, the rename is skipped, the file stays where it is, and the error box is
    // shown.
    const bool moved = (!Exists(olderBackup) || ::unlink(olderBackup.c_str()) == 0) &&
                       std::rename(path.c_str(), backup.c_str()) == 0;
    if (!moved) {
        prompt.Ask({std::string("Backup Error ! ")
                        .append(path)
                        .append(" -> ")
                        .append(backup)
                        .append("   "),
                    kApplicationCaption, PromptIcon::Warning, PromptButtons::Ok});
    }
}

}  // namespace tunovex
