#pragma once

#include <string>
#include <string_view>

namespace tunovex {

// printf-style formatting into a string of any length.
std::string PrintfText(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Every status line of the engine starts with this.
inline constexpr const char* kStatusPrefix = "Status : ";
inline std::string StatusLine(std::string_view text) {
    return std::string(kStatusPrefix).append(text);
}

}  // namespace tunovex
