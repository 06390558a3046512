/*
 * Loads and saves FolderSettings through SettingsStore, under kSettingsSection. The two current
 * folders are stored as plain strings. Each recent list is stored as a count key plus values
 * numbered from 1, and the same LoadRecent/SaveRecent pair handles both lists under different key
 * names. Saving writes in a fixed order and stops at the first write that fails.
 */
#include "ui/FolderSettings.h"

#include <algorithm>

namespace tunovex {
namespace {

std::vector<std::string> LoadRecent(const SettingsStore& settings, const char* countName,
                                    const char* valuePrefix) {
    // A missing count reads as 0 and gives an empty list. A negative count also becomes 0, and a
    // stored count of 25 is cut to 10.
    const int count = std::clamp(settings.GetInt(kSettingsSection, countName, 0), 0,
                                 FolderSettings::kMaxRecentFolders);
    std::vector<std::string> folders;
    for (int i = 1; i <= count; ++i) {
        std::string folder =
            settings.GetString(kSettingsSection, valuePrefix + std::to_string(i), "");
        // An empty value is dropped, so the later folders move up and the list may be shorter than
        // the count.
        if (!folder.empty()) {
            folders.push_back(std::move(folder));
        }
    }
    return folders;
}

Status SaveRecent(SettingsStore& settings, const std::vector<std::string>& folders,
                  const char* countName, const char* valuePrefix) {
    // The count includes empty entries, but their numbered keys are not written. Values numbered
    // above a new, smaller count stay stored but are never read, because loading stops at the
    // count.
    const int count = std::min(static_cast<int>(folders.size()), FolderSettings::kMaxRecentFolders);
    Status status = settings.SetInt(kSettingsSection, countName, count);
    // The loop ends at the first failed write, and that failure is returned.
    for (int i = 0; i < count && status.ok(); ++i) {
        if (!folders[static_cast<size_t>(i)].empty()) {
            status = settings.SetString(kSettingsSection, valuePrefix + std::to_string(i + 1),
                                        folders[static_cast<size_t>(i)]);
        }
    }
    return status;
}

}  // namespace

FolderSettings LoadFolderSettings(const SettingsStore& settings, const std::string& defaultPath) {
    FolderSettings folders;
    // `defaultPath` is used only when the key was never saved.
    folders.pathSource = settings.GetString(kSettingsSection, "PathSource", defaultPath);
    folders.pathTarget = settings.GetString(kSettingsSection, "PathTarget", defaultPath);
    folders.sourceFolders = LoadRecent(settings, "SrcFolderCount", "SrcFolder");
    folders.targetFolders = LoadRecent(settings, "DstFolderCount", "DstFolder");
    return folders;
}

Status SaveFolderSettings(SettingsStore& settings, const FolderSettings& folders) {
    // Each later write runs only after the previous one succeeded.
    Status status = settings.SetString(kSettingsSection, "PathSource", folders.pathSource);
    if (status.ok()) {
        status = settings.SetString(kSettingsSection, "PathTarget", folders.pathTarget);
    }
    if (status.ok()) {
        status = SaveRecent(settings, folders.sourceFolders, "SrcFolderCount", "SrcFolder");
    }
    if (status.ok()) {
        status = SaveRecent(settings, folders.targetFolders, "DstFolderCount", "DstFolder");
    }
    return status;
}

}  // namespace tunovex
