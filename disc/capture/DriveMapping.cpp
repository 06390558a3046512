/*
 * Matches a pane folder to one of the session's drive paths by comparing both sides in resolved
 * form.
 */
#include "disc/capture/DriveMapping.h"

#include <filesystem>
#include <system_error>

namespace tunovex {
namespace {

std::string Canonical(const std::string& path) {
    std::error_code error;
    // canonical follows links but fails for paths that do not exist; the error_code form returns
    // an error instead of throwing.
    const std::filesystem::path resolved = std::filesystem::canonical(path, error);
    if (!error) {
        return resolved.string();
    }
    std::string plain = std::filesystem::path(path).lexically_normal().string();
    // The root "/" is kept. Otherwise "/dev//sr0/" falls back to "/dev/sr0".
    while (plain.size() > 1 && plain.back() == '/') {
        plain.pop_back();
    }
    return plain;
}

}  // namespace

std::optional<int> DriveIndexForPath(const std::string& folder,
                                     const std::vector<std::string>& drivePaths) {
    // An empty folder never matches, even against a drive whose path resolves the same way.
    if (folder.empty()) {
        return std::nullopt;
    }
    const std::string wanted = Canonical(folder);
    for (size_t index = 0; index < drivePaths.size(); ++index) {
        // Drives without a path are skipped, and the first match wins when two paths resolve
        // alike.
        if (!drivePaths[index].empty() && Canonical(drivePaths[index]) == wanted) {
            return static_cast<int>(index);
        }
    }
    return std::nullopt;
}

}  // namespace tunovex
