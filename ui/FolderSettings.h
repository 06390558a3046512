#pragma once

#include <string>
#include <vector>

#include "core/SettingsStore.h"

namespace tunovex {

// The panes' folders and recent-folder lists as the settings store keeps them between runs.
struct FolderSettings {
    static constexpr int kMaxRecentFolders = 10;

    std::string pathSource;
    std::string pathTarget;
    std::vector<std::string> sourceFolders;  // most recent first
    std::vector<std::string> targetFolders;
};

// Counts above 10 are cut to 10 and empty entries are skipped. `defaultPath` stands for a
// folder that was never saved.
FolderSettings LoadFolderSettings(const SettingsStore& settings, const std::string& defaultPath);

// Writes at most 10 entries a list and only the non-empty ones, numbered from 1 by position.
Status SaveFolderSettings(SettingsStore& settings, const FolderSettings& folders);

}  // namespace tunovex
