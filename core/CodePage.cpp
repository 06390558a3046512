/*
 * Converts text between UTF-8 and a named code page with iconv. A CodePage checks its name once
 * and falls back to the default when iconv does not know it. It also notes whether the page agrees
 * with ASCII, so that pure-ASCII text can be copied without opening a converter. Every conversion
 * opens its own iconv handle through Converter, which replaces each character it cannot convert
 * with '?'.
 */
#include "core/CodePage.h"

#include <iconv.h>

#include <algorithm>
#include <cerrno>

namespace tunovex {
namespace {

class Converter {
public:
    // iconv_open returns (iconv_t)-1 on failure, which ok() tests. The handle is closed only if it
    // was opened, and copying is forbidden so that it is closed exactly once.
    Converter(const char* to, const char* from) : handle_(::iconv_open(to, from)) {}
    ~Converter() {
        if (ok()) {
            ::iconv_close(handle_);
        }
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;
    bool ok() const { return handle_ != reinterpret_cast<iconv_t>(-1); }

    // Converts all of `input`; an input sequence that cannot be converted (or is malformed)
    // becomes one '?', skipping `skipLength(position)` bytes of input.
    template <typename SkipLength>
    std::string Convert(std::string_view input, SkipLength skipLength) {
        std::string out;
        out.reserve(input.size() * 2);
        char buffer[512];
        char* in = const_cast<char*>(input.data());
        size_t inLeft = input.size();
        while (inLeft > 0) {
            char* outPtr = buffer;
            size_t outLeft = sizeof buffer;
            const size_t result = ::iconv(handle_, &in, &inLeft, &outPtr, &outLeft);
            out.append(buffer, static_cast<size_t>(outPtr - buffer));
            // E2BIG only means the 512-byte buffer filled. Its contents are already appended, so
            // the loop goes on from the same input position.
            if (result != static_cast<size_t>(-1) || errno == E2BIG) {
                continue;
            }
            // EILSEQ or EINVAL: one character that has no place in the target.
            const size_t skip = std::min(inLeft, skipLength(std::string_view(in, inLeft)));
            in += skip;
            // The skip is capped by the bytes left. After the '?' is added, the reset clears any
            // shift state iconv kept from the bad sequence.
            inLeft -= skip;
            out += '?';
            ::iconv(handle_, nullptr, nullptr, nullptr, nullptr);
        }
        return out;
    }

private:
    iconv_t handle_;
};

// Length of the UTF-8 sequence at the front of text, judged by its lead byte: 110xxxxx gives 2,
// 1110xxxx gives 3, 11110xxx gives 4, and anything else gives 1. If a continuation byte is
// missing, only the bytes before it count, so C3 41 gives 1 and the 'A' is kept. The text must not
// be empty.
size_t Utf8SequenceLength(std::string_view text) {
    const unsigned char lead = static_cast<unsigned char>(text.front());
    size_t length = 1;
    if ((lead & 0xE0) == 0xC0) {
        length = 2;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4;
    }
    for (size_t i = 1; i < length; ++i) {
        if (i >= text.size() || (static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
            return i;
        }
    }
    return length;
}

// A name is known when iconv can open a converter from it to UTF-8.
bool KnownToIconv(const std::string& name) {
    const Converter probe("UTF-8", name.c_str());
    return probe.ok();
}

bool IsAscii(std::string_view text) {
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

}  // namespace

CodePage::CodePage(std::string name) : name_(std::move(name)), valid_(KnownToIconv(name_)) {
    if (!valid_) {
        name_ = kDefaultName;
    }
    std::string ascii;
    // Bytes 1 to 127; the NUL byte is left out of the test.
    for (int c = 1; c < 0x80; ++c) {
        ascii += static_cast<char>(c);
    }
    // The ASCII shortcut applies only if both directions give every byte back unchanged.
    asciiCompatible_ = ToUtf8(ascii) == ascii && FromUtf8(ascii) == ascii;
}

std::string CodePage::ToUtf8(std::string_view codePageText) const {
    if (asciiCompatible_ && IsAscii(codePageText)) {
        return std::string(codePageText);
    }
    Converter converter("UTF-8", name_.c_str());
    // If no converter opens, the text is returned as it came.
    if (!converter.ok()) {
        return std::string(codePageText);
    }
    // Code-page input is skipped one byte per unconvertible byte.
    return converter.Convert(codePageText, [](std::string_view) { return size_t{1}; });
}

std::string CodePage::FromUtf8(std::string_view utf8Text) const {
    if (asciiCompatible_ && IsAscii(utf8Text)) {
        return std::string(utf8Text);
    }
    Converter converter(name_.c_str(), "UTF-8");
    if (!converter.ok()) {
        return std::string(utf8Text);
    }
    return converter.Convert(utf8Text, Utf8SequenceLength);
}

// Unlike the other FromUtf8, this one takes no ASCII shortcut. It opens one converter and converts
// each character on its own, stopping at the first one that would pass maxBytes. With maxBytes 3
// and "abcé" in a single-byte page, a, b and c fill the 3 bytes and é is left out.
std::string CodePage::FromUtf8(std::string_view utf8Text, size_t maxBytes) const {
    Converter converter(name_.c_str(), "UTF-8");
    std::string out;
    // One character at a time, so the cut falls between the code page's characters.
    for (size_t at = 0; at < utf8Text.size();) {
        const std::string_view character =
            utf8Text.substr(at, Utf8SequenceLength(utf8Text.substr(at)));
        at += character.size();
        // Without a working converter, the raw UTF-8 bytes are counted and kept.
        const std::string converted = converter.ok()
                                          ? converter.Convert(character, Utf8SequenceLength)
                                          : std::string(character);
        // The break drops this character and everything after it, even a later, shorter one that
        // would fit.
        if (out.size() + converted.size() > maxBytes) {
            break;
        }
        out += converted;
    }
    return out;
}

}  // namespace tunovex
