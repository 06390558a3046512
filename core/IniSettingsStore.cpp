/*
 * Backs the settings interface with one INI file. Each getter loads and parses the whole file,
 * looks the value up and falls back to the default; each setter loads, changes one value and
 * writes the whole serialized text back through ReplaceFileContents. Nothing is cached between
 * calls, so a value another process wrote is seen by the next call.
 */
#include "core/IniSettingsStore.h"

#include <charconv>
#include <cstdlib>
#include <filesystem>

#include "core/AtomicFile.h"
#include "core/IniText.h"
#include "core/SongNames.h"

namespace tunovex {
namespace {

// A missing file is an empty store; one that exists but cannot be read is an error, so that a
// change never replaces values it could not see.
Status Load(const std::string& path, IniText& ini) {
    std::string text;
    const Status read = ReadWholeFile(path, text);
    if (!read.ok() && read.code() != StatusCode::NotFound) {
        return read;
    }
    ini = IniText::Parse(text);
    return Status::Success();
}

}  // namespace

bool ParseSettingsInt(std::string_view text, int& value) {
    // Accepts what from_chars alone rejects, leading blanks and a plus sign: "  +42" gives 42,
    // while "42 ", "", "+" and numbers beyond int range fail.
    while (!text.empty() && text.front() == ' ') {
        text.remove_prefix(1);
    }
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
    }
    const char* end = text.data() + text.size();
    const auto [ptr, error] = std::from_chars(text.data(), end, value);
    return error == std::errc() && ptr == end && !text.empty();
}

IniSettingsStore::IniSettingsStore(std::string filePath) : filePath_(std::move(filePath)) {}

std::string IniSettingsStore::DefaultFilePath() {
    std::string base;
    // XDG_CONFIG_HOME counts only as an absolute path, as the XDG rules require; otherwise
    // $HOME/.config is used, and a relative .config without HOME.
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg != nullptr && xdg[0] == '/') {
        base = xdg;
    } else if (const char* home = std::getenv("HOME"); home != nullptr) {
        base = JoinPath(home, ".config");
    } else {
        base = ".config";
    }
    return JoinPath(JoinPath(base, kSettingsOrganization),
                    std::string(kSettingsApplication) + ".ini");
}

std::string IniSettingsStore::GetString(std::string_view section, std::string_view name,
                                        std::string_view defaultValue) const {
    IniText ini;
    // A failed load leaves ini empty, so an unreadable file gives the default just as a missing
    // value does.
    Load(filePath_, ini);
    const std::string* value = ini.Find(section, name);
    return value != nullptr ? *value : std::string(defaultValue);
}

int IniSettingsStore::GetInt(std::string_view section, std::string_view name,
                             int defaultValue) const {
    IniText ini;
    Load(filePath_, ini);
    const std::string* text = ini.Find(section, name);
    int value = 0;
    return text != nullptr && ParseSettingsInt(*text, value) ? value : defaultValue;
}

Status IniSettingsStore::SetString(std::string_view section, std::string_view name,
                                   std::string_view value) {
    IniText ini;
    // An existing file that cannot be read stops the change before anything is written, so values
    // it could not see are kept.
    if (Status loaded = Load(filePath_, ini); !loaded.ok()) {
        return loaded;
    }
    ini.Set(section, name, value);
    std::error_code error;
    // The error_code overload keeps a failure here from throwing; only the result of the write is
    // returned.
    std::filesystem::create_directories(std::filesystem::path(filePath_).parent_path(), error);
    return ReplaceFileContents(filePath_, ini.Serialize());
}

Status IniSettingsStore::SetInt(std::string_view section, std::string_view name, int value) {
    // Stored as plain decimal text, which GetInt reads back through ParseSettingsInt.
    return SetString(section, name, std::to_string(value));
}

}  // namespace tunovex
