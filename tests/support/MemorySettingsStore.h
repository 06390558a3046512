/*
 * Keeps settings in a map whose key is the lowercased section and name joined by a newline, so
 * reads and writes that differ only in letter case reach the same entry. Integers are stored as
 * decimal text and parsed back when read.
 */
#pragma once

#include <map>
#include <string>

#include "core/SettingsStore.h"
#include "core/TextCase.h"

namespace tunovex::test {

// Settings in memory, with the store's rule that names match without regard to case.
class MemorySettingsStore : public SettingsStore {
public:
    std::string GetString(std::string_view section, std::string_view name,
                          std::string_view defaultValue) const override {
        const auto found = values_.find(Key(section, name));
        return found != values_.end() ? found->second : std::string(defaultValue);
    }
    int GetInt(std::string_view section, std::string_view name, int defaultValue) const override {
        const auto found = values_.find(Key(section, name));
        int value = 0;
        // A stored value that ParseSettingsInt rejects, such as text that is not a number, reads
        // as the default, just as a missing one does.
        return found != values_.end() && ParseSettingsInt(found->second, value) ? value
                                                                                : defaultValue;
    }
    Status SetString(std::string_view section, std::string_view name,
                     std::string_view value) override {
        values_[Key(section, name)] = std::string(value);
        return Status::Success();
    }
    Status SetInt(std::string_view section, std::string_view name, int value) override {
        return SetString(section, name, std::to_string(value));
    }
    size_t size() const { return values_.size(); }

private:
    static std::string Key(std::string_view section, std::string_view name) {
        // The newline keeps section "ab" with name "c" apart from section "a" with name "bc".
        return LowerAscii(section) + '\n' + LowerAscii(name);
    }
    std::map<std::string, std::string> values_;
};

}  // namespace tunovex::test
