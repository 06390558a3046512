#pragma once

#include <optional>
#include <string>

namespace tunovex::fuzz {

// What a written song file must hold.
struct SongFileExpectation {
    std::string source;                   // the source MP3 as it was read
    std::string baseName;                 // the source's base name
    std::optional<std::string> keyText;   // the key text its key frame decodes to; none: no frame
    std::optional<std::string> graphics;  // the graphics file it carries; none: no frame
};

// Reads the song file at `path` as a player would and checks it frame by frame: the tag's size,
// the twelve text frames from the source's tag block, the key and graphics frames, the graphics
// on its 512-byte boundary, the source's audio after the tag, and the graphics read back through
// the player's reader.
void CheckSongFile(const std::string& path, const SongFileExpectation& expected);

}  // namespace tunovex::fuzz
