#pragma once

#include <string>
#include <string_view>

#include "core/Status.h"

namespace tunovex {

// Per-user settings by section and value name. Names are matched without regard to letter case,
// so "sync" and "Sync" are one value. Strings are UTF-8. A value that is absent (or, for an
// integer, not a whole number) reads as the given default; nothing is ever deleted.
class SettingsStore {
public:
    virtual ~SettingsStore() = default;
    virtual std::string GetString(std::string_view section, std::string_view name,
                                  std::string_view defaultValue) const = 0;
    virtual int GetInt(std::string_view section, std::string_view name, int defaultValue) const = 0;
    virtual Status SetString(std::string_view section, std::string_view name,
                             std::string_view value) = 0;
    virtual Status SetInt(std::string_view section, std::string_view name, int value) = 0;
};

inline constexpr const char* kSettingsSection = "Settings";
inline constexpr const char* kCustomInfoSection = "CustomInfo";
inline constexpr const char* kSettingsOrganization = "ZOKA Tunovex";
inline constexpr const char* kSettingsApplication = "tunovex";

// Parses a whole decimal integer as the store keeps it; false for anything else.
bool ParseSettingsInt(std::string_view text, int& value);

}  // namespace tunovex
