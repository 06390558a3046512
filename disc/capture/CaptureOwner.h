#pragma once

#include "encode/SplitProgress.h"

namespace tunovex {

class OutputFile;

// The window a capture runs for (the Encode Process window; the CLI and tests give their own):
// its per-file progress bar, status line and Stop request, the files it opened for the track and
// where the track stands in its job.
class CaptureOwner : public SplitProgress {
public:
    // The open audio file, or null.
    virtual OutputFile* AudioFile() = 0;
    // The open record stream file, or null when the graphics are not kept.
    virtual OutputFile* RecordFile() = 0;
    // The song being captured, counted from 0, and the number of songs of the job.
    virtual int CurrentSong() const = 0;
    virtual int SongCount() const = 0;
};

}  // namespace tunovex
