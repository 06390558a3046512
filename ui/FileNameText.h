#pragma once

#include <string>
#include <string_view>

namespace tunovex {

// File names are the file system's bytes and stay so through every operation; only windows show
// them as text. These two functions are the only crossing between the two.

// The name as UTF-8 for display: valid UTF-8 sequences as they are, every other byte as U+FFFD.
std::string DisplayFileName(std::string_view name);

// The name a user meant by editing DisplayFileName(name) into `edited` (UTF-8). The text the edit
// left unchanged at the start and at the end keeps the name's own bytes, so an undecodable byte
// survives an edit elsewhere in the name; only the text between them, what was typed, is taken
// as UTF-8. An unchanged text gives `name` itself.
std::string EditedFileName(std::string_view name, std::string_view edited);

}  // namespace tunovex
