/*
 * Converts text between the terminal, UTF-8 and the configured code page. The code page always
 * converts by way of UTF-8. The terminal side passes bytes through unchanged unless the locale's
 * encoding is neither UTF-8 nor ASCII and iconv knows it.
 */
#include "cli/TerminalText.h"

#include <langinfo.h>

#include "core/IniSettingsStore.h"
#include "core/TextCase.h"

namespace tunovex::cli {
namespace {

// The plain C locale names ASCII; its users type and read UTF-8.
bool IsUtf8Terminal(const std::string& encoding) {
    // Compares without regard to case; an empty name, as when nl_langinfo returns null, counts as
    // UTF-8.
    const std::string lower = LowerAscii(encoding);
    return lower.empty() || lower == "utf-8" || lower == "utf8" || lower == "ansi_x3.4-1968" ||
           lower == "ascii" || lower == "us-ascii";
}

}  // namespace

TerminalText TerminalText::ForEnvironment() {
    const IniSettingsStore settings(IniSettingsStore::DefaultFilePath());
    const char* encoding = ::nl_langinfo(CODESET);
    return TerminalText(settings.GetString(kSettingsSection, "CodePage", CodePage::kDefaultName),
                        encoding != nullptr ? encoding : "");
}

TerminalText::TerminalText(const std::string& codePageName, const std::string& terminalEncoding)
    : codePage_(codePageName) {
    if (!IsUtf8Terminal(terminalEncoding)) {
        // An encoding iconv cannot open leaves the terminal side unset, so text passes through
        // unconverted instead of going through the default code page that CodePage would fall back
        // to.
        terminal_.emplace(terminalEncoding);
        if (!terminal_->valid()) {
            terminal_.reset();
        }
    }
}

std::string TerminalText::ToUtf8(std::string_view argument) const {
    return terminal_ ? terminal_->ToUtf8(argument) : std::string(argument);
}

std::string TerminalText::ToCodePage(std::string_view argument) const {
    // Two steps: terminal bytes to UTF-8, then UTF-8 to the code page; FromCodePage runs the same
    // path backwards.
    return codePage_.FromUtf8(ToUtf8(argument));
}

std::string TerminalText::ToCodePage(std::string_view argument, size_t maxBytes) const {
    return codePage_.FromUtf8(ToUtf8(argument), maxBytes);
}

std::string TerminalText::FromCodePage(std::string_view text) const {
    return FromUtf8(codePage_.ToUtf8(text));
}

std::string TerminalText::FromUtf8(std::string_view utf8Text) const {
    return terminal_ ? terminal_->FromUtf8(utf8Text) : std::string(utf8Text);
}

}  // namespace tunovex::cli
