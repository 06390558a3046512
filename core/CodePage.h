#pragma once

#include <string>
#include <string_view>

namespace tunovex {

// Converts between the single-byte "ANSI code page" text that song files and library files hold
// and the UTF-8 that windows show. A character the target cannot hold becomes '?'.
class CodePage {
public:
    static constexpr const char* kDefaultName = "WINDOWS-1252";

    explicit CodePage(std::string name = kDefaultName);

    // False when iconv does not know the name; conversions then fall back to the default.
    bool valid() const { return valid_; }
    const std::string& name() const { return name_; }

    std::string ToUtf8(std::string_view codePageText) const;
    std::string FromUtf8(std::string_view utf8Text) const;
    // The same, keeping the whole characters that fit in `maxBytes` of code-page text: a field
    // cut after the conversion never ends in half of a multi-byte character.
    std::string FromUtf8(std::string_view utf8Text, size_t maxBytes) const;

private:
    std::string name_;
    bool valid_ = false;
    // ASCII means the same in the code page and in UTF-8, so ASCII text needs no converter.
    bool asciiCompatible_ = false;
};

}  // namespace tunovex
