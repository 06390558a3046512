#pragma once

#include <cstdint>
#include <exception>
#include <iosfwd>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "disc/DiscStatus.h"

namespace tunovex {

// One argument of an error message: a number (the formats' %lu and %02lX) or a text (%s).
using DiscErrorArgument = std::variant<uint32_t, std::string>;
using DiscErrorArguments = std::vector<DiscErrorArgument>;

// The error a disc-library operation raises: a code with up to eight arguments, and a
// secondary code (1 when there is none) with its own up to eight arguments, usually the status
// that made the operation fail.
class DiscError : public std::exception {
public:
    static constexpr size_t kMaxArguments = 8;

    DiscError(DiscStatus code, DiscErrorArguments arguments,
              DiscStatus secondaryCode = DiscCode::kSuccess,
              DiscErrorArguments secondaryArguments = {});

    DiscStatus code() const { return code_; }
    const DiscErrorArguments& arguments() const { return arguments_; }
    DiscStatus secondaryCode() const { return secondaryCode_; }
    const DiscErrorArguments& secondaryArguments() const { return secondaryArguments_; }

    // The first message, formatted.
    const char* what() const noexcept override { return what_.c_str(); }

private:
    DiscStatus code_;
    DiscErrorArguments arguments_;
    DiscStatus secondaryCode_;
    DiscErrorArguments secondaryArguments_;
    std::string what_;
};

// Builds and throws a DiscError.
[[noreturn]] void RaiseError(DiscStatus code, DiscErrorArguments arguments,
                             DiscStatus secondaryCode = DiscCode::kSuccess,
                             DiscErrorArguments secondaryArguments = {});

// The code's message (empty for a code the table lacks) with the arguments put in as its format
// names them, cut to what fits the 80-byte message buffer (79 characters). A missing argument
// counts as 0 or an empty text.
std::string FormatDiscMessage(DiscStatus code, std::span<const DiscErrorArgument> arguments);

// Writes the error as the library reports it: "\nError: %s\n" with the message, then, unless
// the secondary code is 1, "%s\n" with the secondary message.
void FormatError(const DiscError& error, std::ostream& out);

}  // namespace tunovex
