#pragma once

#include <string>
#include <string_view>

namespace tunovex {

// Lower-cases a file name given in UTF-8, letter by letter (not only ASCII). Bytes that are not
// valid UTF-8 are kept as they are, so any name on disk survives the call.
std::string LowerName(std::string_view utf8Name);

// File names compare without regard to case.
bool NamesEqual(std::string_view a, std::string_view b);

// Byte text of the ANSI code page lower-cased in its ASCII letters only; used where the format
// looks for ASCII words inside single-byte text.
std::string LowerAscii(std::string_view text);

}  // namespace tunovex
