#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/Status.h"

namespace tunovex::play {

// A PNG image (8-bit RGB, no interlace) of `width` x `height` pixels given as 0x??RRGGBB,
// row by row.
std::vector<uint8_t> EncodePng(int width, int height, const uint32_t* pixels);

// Writes it to `path` as a whole new file (never half of one).
Status WritePng(const std::string& path, int width, int height, const uint32_t* pixels);

}  // namespace tunovex::play
