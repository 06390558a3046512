/*
 * Maps a fixed file name onto the spelling actually on disk. An exact lstat hit wins; otherwise
 * the directory is scanned and the first entry whose lower-cased name matches is used. With no
 * match, or a directory that cannot be opened, the plainly joined path comes back.
 */
#include "core/NameResolver.h"

#include <dirent.h>
#include <sys/stat.h>

#include <memory>

#include "core/SongNames.h"
#include "core/TextCase.h"

namespace tunovex {

std::string ResolveExistingName(std::string_view directory, std::string_view name) {
    std::string exact = JoinPath(directory, name);
    struct stat info {};
    if (::lstat(exact.c_str(), &info) == 0) {
        return exact;
    }
    const std::string dirPath(directory);
    std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(dirPath.c_str()), &::closedir);
    if (!dir) {
        return exact;
    }
    const std::string wanted = LowerName(name);
    while (const dirent* entry = ::readdir(dir.get())) {
        const std::string_view entryName = entry->d_name;
        if (LowerName(entryName) == wanted) {
            return JoinPath(directory, entryName);
        }
    }
    return exact;
}

std::string ResolveExistingPath(std::string_view path) {
    const size_t slash = path.rfind(kPathSeparator);
    if (slash == std::string_view::npos) {
        // JoinPath(".", "a") gives "./a", and the prefix is cut so a bare name stays bare; for
        // "/a" below, "//a" loses one slash.
        return ResolveExistingName(".", path).substr(2);
    }
    if (slash == 0) {
        return ResolveExistingName("/", path.substr(1)).substr(1);
    }
    return ResolveExistingName(path.substr(0, slash), path.substr(slash + 1));
}

}  // namespace tunovex
