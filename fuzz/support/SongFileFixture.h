#pragma once

#include <string>

namespace tunovex::fuzz {

// The key text of a song file as the key template carries it: every label the writer fills in.
inline constexpr const char* kFuzzKeyTemplate =
    "[Key]\r\nExtenstion type:1\r\nInput Name:\r\nOutput Name:\r\nModfiy date:\r\n"
    "Modfiy time:\r\n";

// The key file (the encoded key template) and a small graphics file of every record type.
std::string FuzzKeyFile();
std::string FuzzGraphicsFile();

}  // namespace tunovex::fuzz
