#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tunovex {

// Settings held as sections of named string values, read from and written to the INI text that
// QSettings uses (so the program and the command-line tool share one file). Section and value
// names are matched without regard to letter case; a value keeps the spelling it was first
// written with.
class IniText {
public:
    static IniText Parse(std::string_view text);
    std::string Serialize() const;

    const std::string* Find(std::string_view section, std::string_view name) const;
    void Set(std::string_view section, std::string_view name, std::string_view value);

private:
    struct Value {
        std::string name;
        std::string text;
    };
    struct Section {
        std::string name;
        std::vector<Value> values;
    };

    Section& SectionNamed(std::string_view section);

    std::vector<Section> sections_;
};

}  // namespace tunovex
