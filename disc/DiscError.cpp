/*
 * Builds the disc library's error exception and its messages. A DiscError caps both argument lists
 * and formats its first message once, at construction. FormatDiscMessage looks up the code's
 * printf-style format and fills it through FormatMessage, which passes each conversion and the
 * next argument to Convert. It then cuts the result to the 80-byte buffer, and FormatError prints
 * the first and, when set, the secondary message the same way.
 */
#include "disc/DiscError.h"

#include <cstdio>
#include <cstring>
#include <ostream>

#include "disc/ErrorMessageTable.h"

namespace tunovex {
namespace {

// Counts the terminating NUL, so a message keeps at most 79 characters.
constexpr size_t kMessageBufferSize = 80;

// Arguments past the eighth are dropped; shorter lists pass unchanged.
DiscErrorArguments Capped(DiscErrorArguments arguments) {
    if (arguments.size() > DiscError::kMaxArguments) {
        arguments.resize(DiscError::kMaxArguments);
    }
    return arguments;
}

// One printf conversion with its argument. Texts and numbers are taken for what the format
// asks: a number where a text is wanted prints as decimal, a text where a number is wanted as 0.
std::string Convert(const std::string& spec, char conversion, const DiscErrorArgument* argument) {
    char piece[64];
    if (conversion == 's') {
        std::string text;
        if (argument != nullptr) {
            text = std::holds_alternative<std::string>(*argument)
                       ? std::get<std::string>(*argument)
                       : std::to_string(std::get<uint32_t>(*argument));
        }
        // The width and precision of a %s are the format's own small numbers; the text itself
        // may be of any length, so it is padded here rather than through a fixed buffer.
        std::string format = spec;
        format.back() = 's';
        // The first snprintf only measures the padded length; the second writes into a string of
        // exactly that size, the +1 leaving room for the NUL snprintf adds. A negative result
        // gives an empty piece.
        const int needed = std::snprintf(nullptr, 0, format.c_str(), text.c_str());
        std::string out(static_cast<size_t>(needed > 0 ? needed : 0), '\0');
        std::snprintf(out.data(), out.size() + 1, format.c_str(), text.c_str());
        return out;
    }
    unsigned long value = 0;
    if (argument != nullptr && std::holds_alternative<uint32_t>(*argument)) {
        value = std::get<uint32_t>(*argument);
    }
    std::string format;
    // Length modifiers in the format are dropped and a single 'l' goes before the conversion
    // letter, so the value is passed as long or unsigned long: "%02X" and "%02hX" both become
    // "%02lX", and 10 prints as "0A".
    for (const char c : spec) {
        if (c != 'l' && c != 'h') {
            format += c;
        }
    }
    format.insert(format.size() - 1, "l");
    if (conversion == 'd' || conversion == 'i') {
        std::snprintf(piece, sizeof piece, format.c_str(), static_cast<long>(value));
    } else if (conversion == 'c') {
        // %c takes the low byte of the number, with no flags or width applied.
        return std::string(1, static_cast<char>(value));
    } else {
        std::snprintf(piece, sizeof piece, format.c_str(), value);
    }
    return piece;
}

// Plain characters are copied and "%%" becomes one '%'. Any other '%' is scanned over flags,
// width, precision and l/h, and a recognised conversion takes the next argument in order, so "%s
// at %lu" with {"x", 7} gives "x at 7".
std::string FormatMessage(const char* format, std::span<const DiscErrorArgument> arguments) {
    std::string out;
    size_t next = 0;
    for (const char* p = format; *p != '\0'; ++p) {
        if (*p != '%') {
            out += *p;
            continue;
        }
        if (p[1] == '%') {
            out += '%';
            ++p;
            continue;
        }
        const char* start = p++;
        while (*p != '\0' && std::strchr("-+ #0", *p) != nullptr) {
            ++p;
        }
        while (*p >= '0' && *p <= '9') {
            ++p;
        }
        if (*p == '.') {
            ++p;
            while (*p >= '0' && *p <= '9') {
                ++p;
            }
        }
        while (*p == 'l' || *p == 'h') {
            ++p;
        }
        // An unknown conversion letter, or a '%' cut off by the end of the format, is copied
        // literally and uses up no argument.
        if (*p == '\0' || std::strchr("sudixXoc", *p) == nullptr) {
            out.append(start, p);  // not a conversion this table uses: keep it as written
            if (*p == '\0') {
                break;
            }
            out += *p;
            continue;
        }
        const std::string spec(start, p + 1);
        const DiscErrorArgument* argument = next < arguments.size() ? &arguments[next] : nullptr;
        ++next;
        out += Convert(spec, *p, argument);
    }
    return out;
}

}  // namespace

// what_ is declared after code_ and arguments_, so it is formatted from the already capped list.
DiscError::DiscError(DiscStatus code, DiscErrorArguments arguments, DiscStatus secondaryCode,
                     DiscErrorArguments secondaryArguments)
    : code_(code),
      arguments_(Capped(std::move(arguments))),
      secondaryCode_(secondaryCode),
      secondaryArguments_(Capped(std::move(secondaryArguments))),
      what_(FormatDiscMessage(code_, arguments_)) {}

void RaiseError(DiscStatus code, DiscErrorArguments arguments, DiscStatus secondaryCode,
                DiscErrorArguments secondaryArguments) {
    throw DiscError(code, std::move(arguments), secondaryCode, std::move(secondaryArguments));
}

std::string FormatDiscMessage(DiscStatus code, std::span<const DiscErrorArgument> arguments) {
    std::string message = FormatMessage(ErrorMessageFormat(code), arguments);
    // Example: a 100-character message keeps its first 79; one of 79 is kept whole.
    if (message.size() >= kMessageBufferSize) {
        message.resize(kMessageBufferSize - 1);
    }
    return message;
}

void FormatError(const DiscError& error, std::ostream& out) {
    out << "\nError: " << FormatDiscMessage(error.code(), error.arguments()) << '\n';
    // kSuccess as the secondary code means there is no second message.
    if (error.secondaryCode() != DiscCode::kSuccess) {
        out << FormatDiscMessage(error.secondaryCode(), error.secondaryArguments()) << '\n';
    }
    out.flush();
}

}  // namespace tunovex
