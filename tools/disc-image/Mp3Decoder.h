#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/Status.h"

namespace tunovex::discimage {

// Decodes a whole MP3 file with libmpg123 into 16-bit little-endian stereo samples at 44.1 kHz,
// the layout of CD-DA sectors. Mono is spread to both channels; another rate is converted by
// libmpg123 or refused with a message.
Status DecodeMp3(const std::string& path, std::vector<uint8_t>& pcm);

}  // namespace tunovex::discimage
