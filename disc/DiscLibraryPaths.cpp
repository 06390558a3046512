/*
 * Builds the default paths. The trace goes to the program folder. DEVICES.DEF is searched in the
 * supplied folder, then the current folder when it can be read, then the settings file's folder,
 * then each PATH entry.
 */
#include "disc/DiscLibraryPaths.h"

#include <cstdlib>
#include <filesystem>

#include "core/IniSettingsStore.h"
#include "core/ProgramPaths.h"

namespace tunovex {

DiscLibraryPaths DefaultDiscLibraryPaths(const ProgramPaths& programPaths) {
    DiscLibraryPaths paths;
    paths.dataDirectory = programPaths.programDirectory();
    paths.devicesDefFolders.push_back(programPaths.suppliedDirectory());
    std::error_code error;
    const std::filesystem::path current = std::filesystem::current_path(error);
    if (!error) {
        paths.devicesDefFolders.push_back(current.string());
    }
    paths.devicesDefFolders.push_back(
        std::filesystem::path(IniSettingsStore::DefaultFilePath()).parent_path().string());
    if (const char* searchPath = std::getenv("PATH")) {
        const std::string_view all = searchPath;
        size_t start = 0;
        // PATH is split on ':' and empty entries are skipped, so "/a::/b" gives "/a" and "/b". A
        // last entry with no colon after it ends at the string's end.
        while (start <= all.size()) {
            const size_t end = std::min(all.find(':', start), all.size());
            if (end > start) {
                paths.devicesDefFolders.emplace_back(all.substr(start, end - start));
            }
            start = end + 1;
        }
    }
    return paths;
}

}  // namespace tunovex
