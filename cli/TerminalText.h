#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/CodePage.h"

namespace tunovex::cli {

// The one place where the command-line tool converts text. Arguments and output are in the
// locale's encoding (UTF-8 under the plain C locale, as current tools take it); tags, library
// files, catalogues and download lists hold code-page text. A character the other side cannot
// hold becomes '?'. File names are bytes and are never converted.
class TerminalText {
public:
    // The code page named in the settings ("Settings"/"CodePage", Windows-1252 by default) and
    // the encoding of the locale's character type (the caller has set the locale).
    static TerminalText ForEnvironment();

    TerminalText(const std::string& codePageName, const std::string& terminalEncoding);

    std::string ToCodePage(std::string_view argument) const;
    // For a fixed-width field: the whole characters that fit in `maxBytes` of code-page text.
    std::string ToCodePage(std::string_view argument, size_t maxBytes) const;
    std::string FromCodePage(std::string_view text) const;
    // The settings store keeps UTF-8.
    std::string ToUtf8(std::string_view argument) const;
    std::string FromUtf8(std::string_view utf8Text) const;
    const CodePage& codePage() const { return codePage_; }

private:
    CodePage codePage_;
    std::optional<CodePage> terminal_;  // none when the terminal speaks UTF-8
};

}  // namespace tunovex::cli
