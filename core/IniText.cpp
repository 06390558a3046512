/*
 * Reads and writes INI text with the escaping QSettings uses. Parse walks the lines, opens a
 * section on "[name]", puts keys before any section into "General", and unescapes names from %XX
 * and values from backslash escapes and quotes. Find, Set and SectionNamed match section and value
 * names after LowerAscii, so a repeated key overwrites the earlier text and keeps its first
 * spelling. Serialize writes the sections in first-seen order, separated by blank lines, escaping
 * every name and value back.
 */
#include "core/IniText.h"

#include <algorithm>
#include <cstdio>
#include <iterator>

#include "core/TextCase.h"

namespace tunovex {
namespace {

// Used for every section and value look-up, so "General" and "general" name one section.
bool SameName(std::string_view a, std::string_view b) {
    return LowerAscii(a) == LowerAscii(b);
}

bool IsPlainNameChar(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
           c == '-' || c == '.';
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

// Section and value names: QSettings writes characters outside a plain set as "%XX".
std::string EscapeName(std::string_view name) {
    std::string out;
    for (const char c : name) {
        if (IsPlainNameChar(c)) {
            out += c;
        } else {
            // Room for '%', two uppercase hex digits and the terminator: a space becomes "%20".
            char hex[4];
            std::snprintf(hex, sizeof hex, "%%%02X", static_cast<unsigned char>(c));
            out += hex;
        }
    }
    return out;
}

std::string UnescapeName(std::string_view name) {
    std::string out;
    for (size_t i = 0; i < name.size(); ++i) {
        // Example: "a%20b" becomes "a b"; a '%' without two hex digits after it, as at the end of
        // "50%", is kept as it stands.
        if (name[i] == '%' && i + 2 < name.size() && HexDigit(name[i + 1]) >= 0 &&
            HexDigit(name[i + 2]) >= 0) {
            out += static_cast<char>(HexDigit(name[i + 1]) * 16 + HexDigit(name[i + 2]));
            i += 2;
        } else {
            out += name[i];
        }
    }
    return out;
}

// Control characters QSettings writes by their letter; the reader also knows the last four.
constexpr struct {
    char letter;
    char code;
} kNamedEscapes[] = {{'a', '\a'}, {'b', '\b'}, {'f', '\f'}, {'n', '\n'},  {'r', '\r'}, {'t', '\t'},
                     {'v', '\v'}, {'"', '"'},  {'?', '?'},  {'\'', '\''}, {'\\', '\\'}};
// EscapeValue searches only these first seven entries; the other four are recognized only when
// reading.
constexpr size_t kWrittenNamedEscapes = 7;

std::string HexEscape(unsigned char c) {
    char hex[8];
    // Lower-case hex without padding: byte 0x01 becomes \x1.
    std::snprintf(hex, sizeof hex, "\\x%x", c);
    return hex;
}

std::string EscapeValue(std::string_view value) {
    // The reader trims unquoted blanks at either end, so a value starting or ending in a space is
    // quoted to keep them.
    bool quote = !value.empty() && (value.front() == ' ' || value.back() == ' ');
    std::string body;
    if (!value.empty() && value.front() == '@') {
        body += '@';  // a leading "@" marks typed values; a plain one is doubled
    }
    // A reader takes every hex digit after "\x" as part of the escape, so a hex digit that
    // follows one is escaped too, as QSettings does.
    bool escapeHexDigit = false;
    for (const char c : value) {
        const auto byte = static_cast<unsigned char>(c);
        // Example: byte 0x01 followed by 'a' is written as \x1\x61, since \x1a would read back as
        // one code unit; the flag stays set while hex digits keep coming.
        if (escapeHexDigit && HexDigit(c) >= 0) {
            body += HexEscape(byte);
            continue;
        }
        escapeHexDigit = false;
        if (c == '\\' || c == '"') {
            body += '\\';
            body += c;
            continue;
        }
        // Any comma, semicolon or equals sign puts the whole value in quotes, as QSettings writes
        // it.
        if (c == ',' || c == ';' || c == '=') {
            quote = true;
        }
        if (byte >= 0x20) {
            body += c;  // UTF-8 is written as it is, like QSettings does
            continue;
        }
        const auto* named = std::find_if(std::begin(kNamedEscapes),
                                         std::begin(kNamedEscapes) + kWrittenNamedEscapes,
                                         [c](const auto& escape) { return escape.code == c; });
        if (named != std::begin(kNamedEscapes) + kWrittenNamedEscapes) {
            body += '\\';
            body += named->letter;
        } else {
            body += HexEscape(byte);
            escapeHexDigit = true;
        }
    }
    return quote ? "\"" + body + "\"" : body;
}

// Collects the text of a value: bytes as they stand in the file, and the UTF-16 code units that
// escapes give, as UTF-8 (a surrogate pair makes one character; a lone surrogate becomes '?',
// as Qt's conversion makes it).
class ValueText {
public:
    void AddByte(char c) {
        FlushSurrogate();
        text_ += c;
    }
    void AddCodeUnit(char16_t unit) {
        // A low surrogate right after a held high one combines with it: D83D then DE00 gives
        // 0x1F600, written as four UTF-8 bytes.
        if (unit >= 0xDC00 && unit <= 0xDFFF && highSurrogate_ != 0) {
            AppendUtf8(0x10000 + ((highSurrogate_ - 0xD800) << 10) + (unit - 0xDC00));
            highSurrogate_ = 0;
            return;
        }
        // Any other unit first turns a pending high surrogate into '?', so an unpaired high
        // surrogate still leaves a mark.
        FlushSurrogate();
        if (unit >= 0xD800 && unit <= 0xDBFF) {
            highSurrogate_ = unit;
        } else if (unit >= 0xDC00 && unit <= 0xDFFF) {
            text_ += '?';
        } else {
            AppendUtf8(unit);
        }
    }
    // Flushes first so that a value ending in a high surrogate still yields its '?'.
    std::string Take() {
        FlushSurrogate();
        return std::move(text_);
    }

private:
    void FlushSurrogate() {
        if (highSurrogate_ != 0) {
            text_ += '?';
            highSurrogate_ = 0;
        }
    }
    // UTF-8 by range: one byte below 0x80, two below 0x800, three below 0x10000, otherwise four;
    // 0xE9 gives C3 A9.
    void AppendUtf8(char32_t code) {
        if (code < 0x80) {
            text_ += static_cast<char>(code);
        } else if (code < 0x800) {
            text_ += static_cast<char>(0xC0 | (code >> 6));
            text_ += static_cast<char>(0x80 | (code & 0x3F));
        } else if (code < 0x10000) {
            text_ += static_cast<char>(0xE0 | (code >> 12));
            text_ += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            text_ += static_cast<char>(0x80 | (code & 0x3F));
        } else {
            text_ += static_cast<char>(0xF0 | (code >> 18));
            text_ += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
            text_ += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            text_ += static_cast<char>(0x80 | (code & 0x3F));
        }
    }

    std::string text_;
    char16_t highSurrogate_ = 0;
};

// Reads a value as QSettings does: "\x" takes every hex digit that follows and "\0" to "\7" every
// octal digit (the code unit keeps its low 16 bits); an unknown escape stands for nothing.
std::string UnescapeValue(std::string_view raw) {
    ValueText out;
    bool inQuotes = false;
    size_t i = 0;
    // Unquoted blanks around the value are not part of it.
    while (i < raw.size() && (raw[i] == ' ' || raw[i] == '\t')) {
        ++i;
    }
    size_t end = raw.size();
    // A trailing '\r' is dropped along with blanks, for lines that kept it.
    while (end > i && (raw[end - 1] == ' ' || raw[end - 1] == '\t' || raw[end - 1] == '\r')) {
        --end;
    }
    while (i < end) {
        const char c = raw[i++];
        // Quote marks are never part of the value, wherever they stand.
        if (c == '"') {
            inQuotes = !inQuotes;
            continue;
        }
        if (c != '\\') {
            out.AddByte(c);
            continue;
        }
        // A backslash at the very end adds nothing.
        if (i >= end) {
            break;
        }
        const char next = raw[i++];
        if (next == 'x' || (next >= '0' && next <= '7')) {
            const int base = next == 'x' ? 16 : 8;
            const auto digit = [base](char d) {
                return base == 16 ? HexDigit(d) : (d >= '0' && d <= '7' ? d - '0' : -1);
            };
            // For octal the digit after the backslash already counts, so "\101" gives 0x41; "\x"
            // with no digits after it adds nothing.
            char16_t unit = next == 'x' ? 0 : static_cast<char16_t>(next - '0');
            bool any = next != 'x';
            while (i < end && digit(raw[i]) >= 0) {
                // Only the low 16 bits survive: a long run of digits wraps rather than failing.
                unit = static_cast<char16_t>(unit * base + digit(raw[i++]));
                any = true;
            }
            if (any) {
                out.AddCodeUnit(unit);
            }
            continue;
        }
        // A letter missing from the table matches nothing, so that escape adds nothing.
        for (const auto& escape : kNamedEscapes) {
            if (escape.letter == next) {
                out.AddByte(escape.code);
                break;
            }
        }
    }
    std::string text = out.Take();
    // Undoes the '@' doubling that EscapeValue adds, so "@@x" reads as "@x".
    if (text.size() >= 2 && text[0] == '@' && text[1] == '@') {
        text.erase(0, 1);
    }
    return text;
}

}  // namespace

IniText IniText::Parse(std::string_view text) {
    IniText ini;
    Section* current = nullptr;
    size_t lineStart = 0;
    while (lineStart < text.size()) {
        size_t lineEnd = text.find('\n', lineStart);
        if (lineEnd == std::string_view::npos) {
            lineEnd = text.size();
        }
        std::string_view line = text.substr(lineStart, lineEnd - lineStart);
        lineStart = lineEnd + 1;
        // Trailing blanks and '\r' are trimmed, so files with CRLF line ends parse like LF ones.
        while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) {
            line.remove_suffix(1);
        }
        while (!line.empty() && line.front() == ' ') {
            line.remove_prefix(1);
        }
        // Lines starting with ';' or '#' are comments; lines without '=' are skipped further down.
        if (line.empty() || line.front() == ';' || line.front() == '#') {
            continue;
        }
        // A section name seen again, in any ASCII case, returns to the existing section instead of
        // opening a second one.
        if (line.front() == '[' && line.back() == ']') {
            current = &ini.SectionNamed(UnescapeName(line.substr(1, line.size() - 2)));
            continue;
        }
        const size_t equals = line.find('=');
        if (equals == std::string_view::npos) {
            continue;
        }
        std::string_view name = line.substr(0, equals);
        while (!name.empty() && name.back() == ' ') {
            name.remove_suffix(1);
        }
        // Keys before any section header go to "General", the section QSettings uses for them.
        if (current == nullptr) {
            current = &ini.SectionNamed("General");
        }
        const std::string unescapedName = UnescapeName(name);
        const std::string value = UnescapeValue(line.substr(equals + 1));
        bool replaced = false;
        // Each earlier value of the same name gets the new text; the spelling first seen is the
        // one kept.
        for (Value& existing : current->values) {
            if (SameName(existing.name, unescapedName)) {
                existing.text = value;
                replaced = true;
            }
        }
        if (!replaced) {
            current->values.push_back({unescapedName, value});
        }
    }
    return ini;
}

std::string IniText::Serialize() const {
    std::string out;
    for (const Section& section : sections_) {
        // A blank line between sections, none before the first or after the last.
        if (!out.empty()) {
            out += '\n';
        }
        out += '[' + EscapeName(section.name) + "]\n";
        for (const Value& value : section.values) {
            out += EscapeName(value.name) + '=' + EscapeValue(value.text) + '\n';
        }
    }
    return out;
}

// Returns nullptr when no section of that name holds the value; names match as SameName compares
// them.
const std::string* IniText::Find(std::string_view section, std::string_view name) const {
    for (const Section& candidate : sections_) {
        if (!SameName(candidate.name, section)) {
            continue;
        }
        for (const Value& value : candidate.values) {
            if (SameName(value.name, name)) {
                return &value.text;
            }
        }
    }
    return nullptr;
}

void IniText::Set(std::string_view section, std::string_view name, std::string_view value) {
    // A missing section is added at the end, so a new section is serialized after all existing
    // ones.
    Section& target = SectionNamed(section);
    for (Value& existing : target.values) {
        if (SameName(existing.name, name)) {
            existing.text = value;
            return;
        }
    }
    target.values.push_back({std::string(name), std::string(value)});
}

IniText::Section& IniText::SectionNamed(std::string_view section) {
    for (Section& candidate : sections_) {
        if (SameName(candidate.name, section)) {
            return candidate;
        }
    }
    // New sections start empty; Set or Parse adds their values.
    sections_.push_back({std::string(section), {}});
    return sections_.back();
}

}  // namespace tunovex
