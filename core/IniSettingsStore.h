#pragma once

#include <string>

#include "core/SettingsStore.h"

namespace tunovex {

// The settings store as an INI file that QSettings reads and writes too. Every call reads the
// file afresh, and every change replaces the whole file at once, so a crash never leaves half of
// it behind.
class IniSettingsStore : public SettingsStore {
public:
    explicit IniSettingsStore(std::string filePath);

    // "$XDG_CONFIG_HOME/ZOKA Tunovex/tunovex.ini", or under ~/.config without that variable:
    // where QSettings keeps the same file.
    static std::string DefaultFilePath();

    std::string GetString(std::string_view section, std::string_view name,
                          std::string_view defaultValue) const override;
    int GetInt(std::string_view section, std::string_view name, int defaultValue) const override;
    Status SetString(std::string_view section, std::string_view name,
                     std::string_view value) override;
    Status SetInt(std::string_view section, std::string_view name, int value) override;

    const std::string& filePath() const { return filePath_; }

private:
    std::string filePath_;
};

}  // namespace tunovex
