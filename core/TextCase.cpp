/*
 * Lower-cases text so that file names and tag words can be compared without regard to case.
 * LowerName walks UTF-8 one byte or one sequence at a time. It maps ASCII letters directly, and it
 * decodes well-formed multi-byte sequences, lowers them through a wide-character ctype facet of a
 * UTF-8 locale and re-encodes them. Any byte that does not start a valid sequence is copied
 * unchanged. The locale is looked up once, lazily, only when a non-ASCII character appears, and
 * LowerAscii changes only A to Z.
 */
#include "core/TextCase.h"

#include <cwctype>
#include <locale>

namespace tunovex {
namespace {

// Tries the names in order and keeps the first locale the system supports. The locale is allocated
// once and never freed, so the facet reference stays valid. When none exists this returns null,
// and non-ASCII letters keep their case.
const std::ctype<wchar_t>* UnicodeCaseFacet() {
    static const std::locale* locale = []() -> const std::locale* {
        for (const char* name : {"C.UTF-8", "C.utf8", "en_US.UTF-8"}) {
            try {
                return new std::locale(name);
            } catch (const std::runtime_error&) {
            }
        }
        return nullptr;
    }();
    return locale != nullptr ? &std::use_facet<std::ctype<wchar_t>>(*locale) : nullptr;
}

// Decodes one UTF-8 sequence at `pos`; returns its length, or 0 when the bytes there are not a
// well-formed sequence.
size_t DecodeUtf8(std::string_view text, size_t pos, char32_t& codePoint) {
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(pos);
    size_t length = 0;
    char32_t value = 0;
    if (lead < 0x80) {
        codePoint = lead;
        return 1;
    } else if ((lead & 0xE0) == 0xC0) {
        length = 2;
        value = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3;
        value = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4;
        value = lead & 0x07;
    } else {
        return 0;
    }
    // A sequence cut off by the end of the text is not well formed.
    if (pos + length > text.size()) {
        return 0;
    }
    for (size_t i = 1; i < length; ++i) {
        if ((byte(pos + i) & 0xC0) != 0x80) {
            return 0;
        }
        value = (value << 6) | (byte(pos + i) & 0x3F);
    }
    // Rejects overlong forms such as C0 80 for a zero, code points above U+10FFFF and UTF-16
    // surrogates; kMinimum is indexed by the sequence length.
    static constexpr char32_t kMinimum[] = {0, 0, 0x80, 0x800, 0x10000};
    if (value < kMinimum[length] || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
        return 0;
    }
    codePoint = value;
    return length;
}

// The inverse of DecodeUtf8's branches; cp must be a code point that DecodeUtf8 would accept, or
// the lowered form of one.
void AppendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

}  // namespace

std::string LowerName(std::string_view utf8Name) {
    std::string out;
    out.reserve(utf8Name.size());
    const std::ctype<wchar_t>* facet = nullptr;
    size_t pos = 0;
    while (pos < utf8Name.size()) {
        const unsigned char c = static_cast<unsigned char>(utf8Name[pos]);
        if (c < 0x80) {
            out +=
                (c >= 'A' && c <= 'Z') ? static_cast<char>(c + ('a' - 'A')) : static_cast<char>(c);
            ++pos;
            continue;
        }
        char32_t cp = 0;
        // An invalid lead or continuation byte means only this single byte is copied, and decoding
        // resumes at the next byte.
        const size_t length = DecodeUtf8(utf8Name, pos, cp);
        if (length == 0) {
            out += static_cast<char>(c);
            ++pos;
            continue;
        }
        if (facet == nullptr) {
            facet = UnicodeCaseFacet();
        }
        if (facet != nullptr) {
            cp = static_cast<char32_t>(facet->tolower(static_cast<wchar_t>(cp)));
        }
        AppendUtf8(out, cp);
        pos += length;
    }
    return out;
}

// Both sides are lowered by the same rules, so bytes that are not valid UTF-8 must match exactly.
bool NamesEqual(std::string_view a, std::string_view b) {
    return LowerName(a) == LowerName(b);
}

std::string LowerAscii(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c + ('a' - 'A'));
        }
    }
    return out;
}

}  // namespace tunovex
