#pragma once

#include <cstddef>

#include "encode/JobContext.h"
#include "encode/SongFileWriter.h"

namespace tunovex {

// The song steps that need no encoding: a ".cdg" with its ".mp3", a ".qdx" with its ".mp3",
// and a song file copied under a new number.
class FileSongSteps {
public:
    explicit FileSongSteps(JobContext& context);

    StepResult CdgSong(size_t row);
    StepResult GraphicsSong(size_t row);
    StepResult RenumberedSong(size_t row);

private:
    // The partner ".mp3" of row `row` in the source folder; empty, after the user was told with
    // `missingFormat` ("(%s.mp3) ... not found."), when it cannot be read.
    std::string PartnerAudio(size_t row, const char* missingFormat);
    StepResult WriteSong(size_t row, const std::string& mp3Path, const std::string& graphicsPath);

    JobContext& context_;
    SongFileWriter writer_;
};

}  // namespace tunovex
