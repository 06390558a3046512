#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "core/Status.h"
#include "play/CdgInstruction.h"

namespace tunovex::play {

// The graphics of one song, read from any of the files that carry them.
struct SongGraphics {
    std::vector<CdgInstruction> instructions;  // in the order of their sectors
    uint32_t lengthSectors = 0;                // how long the graphics run
    std::string warning;                       // damage that was worked around, for the user
};

// A ".cdg" file: whole blocks of four packs; a shorter piece at the end is left out, as the
// conversion into a graphics file leaves it out.
Status ReadCdgFile(const std::string& path, SongGraphics& graphics);

// The bytes of a graphics file (".qdx"), as a file holds them or as a song file carries them
// (with zero padding after the trailer). `name` names the source in messages.
Status ParseGraphicsFile(std::span<const uint8_t> bytes, const std::string& name,
                         SongGraphics& graphics);
Status ReadGraphicsFile(const std::string& path, SongGraphics& graphics);

// The graphics frame of a multiplexed song file ("-qdx.mp3").
Status ReadSongFileGraphics(const std::string& path, SongGraphics& graphics);

// Any of the three, chosen by the file's name.
Status ReadSongGraphics(const std::string& path, SongGraphics& graphics);

}  // namespace tunovex::play
