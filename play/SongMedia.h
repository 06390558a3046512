#pragma once

#include <string>

#include "core/Status.h"

namespace tunovex::play {

// What playing a song needs: where its graphics and its audio are, and its title and singer
// (code-page bytes from the audio's tag block; empty when it has none).
struct SongMedia {
    std::string graphicsPath;
    std::string audioPath;     // empty when the song has no audio to play
    std::string audioProblem;  // why, for the user
    std::string title;
    std::string singer;
};

// A ".cdg" or ".qdx" file plays with its partner ".mp3" (same base name, any letter case); a
// "-qdx.mp3" song file is its own audio. Unsupported for any other file.
Status FindSongMedia(const std::string& songPath, SongMedia& media);

}  // namespace tunovex::play
