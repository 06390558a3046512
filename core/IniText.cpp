#include "core/IniText.h"

#include <cstdio>

#include "core/TextCase.h"

namespace tunovex {
namespace {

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

std::string EscapeValue(std::string_view value) {
    bool quote = !value.empty() && (value.front() == ' ' || value.back() == ' ');
    std::string body;
    if (!value.empty() && value.front() == '@') {
        body += '@';  // a leading "@" marks typed values; a plain one is doubled
    }
    for (const char c : value) {
        switch (c) {
            case '\\':
                body += "\\\\";
                break;
            case '"':
                body += "\\\"";
                break;
            case '\n':
                body += "\\n";
                break;
            case '\r':
                body += "\\r";
                break;
            case '\t':
                body += "\\t";
                break;
            case ',':
            case ';':
            case '=':
                quote = true;
                body += c;
                break;
            default:
                if (static_cast<unsigned char>(c) < 0x20) {
                    char hex[8];
                    std::snprintf(hex, sizeof hex, "\\x%x", static_cast<unsigned char>(c));
                    body += hex;
                } else {
                    body += c;
                }
        }
    }
    return quote ? "\"" + body + "\"" : body;
}

std::string UnescapeValue(std::string_view raw) {
    std::string out;
    bool inQuotes = false;
    size_t i = 0;
    // Unquoted blanks around the value are not part of it.
    while (i < raw.size() && (raw[i] == ' ' || raw[i] == '\t')) {
        ++i;
    }
    size_t end = raw.size();
    while (end > i && (raw[end - 1] == ' ' || raw[end - 1] == '\t' || raw[end - 1] == '\r')) {
        --end;
    }
    for (; i < end; ++i) {
        const char c = raw[i];
        if (c == '"') {
            inQuotes = !inQuotes;
            continue;
        }
        if (c != '\\' || i + 1 >= end) {
            out += c;
            continue;
        }
        const char next = raw[++i];
        switch (next) {
            case 'n':
                out += '\n';
                break;
            case 'r':
                out += '\r';
                break;
            case 't':
                out += '\t';
                break;
            case 'a':
                out += '\a';
                break;
            case 'b':
                out += '\b';
                break;
            case 'f':
                out += '\f';
                break;
            case 'v':
                out += '\v';
                break;
            case 'x': {
                int code = 0;
                int digits = 0;
                while (digits < 2 && i + 1 < end && HexDigit(raw[i + 1]) >= 0) {
                    code = code * 16 + HexDigit(raw[++i]);
                    ++digits;
                }
                out += static_cast<char>(code);
                break;
            }
            default:
                out += next;
        }
    }
    if (out.size() >= 2 && out[0] == '@' && out[1] == '@') {
        out.erase(0, 1);
    }
    return out;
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
        while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) {
            line.remove_suffix(1);
        }
        while (!line.empty() && line.front() == ' ') {
            line.remove_prefix(1);
        }
        if (line.empty() || line.front() == ';' || line.front() == '#') {
            continue;
        }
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
        if (current == nullptr) {
            current = &ini.SectionNamed("General");
        }
        const std::string unescapedName = UnescapeName(name);
        const std::string value = UnescapeValue(line.substr(equals + 1));
        bool replaced = false;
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
    sections_.push_back({std::string(section), {}});
    return sections_.back();
}

}  // namespace tunovex
