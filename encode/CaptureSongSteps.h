#pragma once

#include <cstddef>
#include <functional>

#include "encode/JobContext.h"
#include "encode/SongFileWriter.h"

namespace tunovex {

// Asked before a disc job on a drive that does not read the graphics sub-code: Ok captures the
// tracks into MP3 files without graphics.
inline constexpr const char* kMp3OnlyQuestion = "Do you want only MP3 capture (not include qdx) ?";

// The songs that go through the MP3 encoder: CD tracks captured from the disc (the disc job,
// which goes on by the encoder's events) and raw captures split from ".bin" files (one song,
// waited for). Both end in the same song completion: graphics file, tag, song file.
class CaptureSongSteps {
public:
    // `endJob(completed)` ends a disc job: the library files when it completed, the buttons, the
    // panes.
    CaptureSongSteps(JobContext& context, std::function<void(bool completed)> endDiscJob);

    // Collects the checked tracks and captures the first. False when the job ended before its
    // first capture.
    bool StartDiscJob();
    StepResult RawCaptureSong(size_t row);

    void OnProgress(int32_t done);
    void OnComplete();

private:
    void CaptureStep();
    // Starts the encoding of the current song's WAV file.
    void StartEncoding();
    // The current song could not be made: the user is told, its intermediate files go, and the
    // job ends as a song step that returns 0 does.
    void FailSong(const std::string& message, const std::string& shortForm);
    // The song's own files, once its encoding is over.
    bool FinishSong(size_t row);
    void DeleteIntermediates();

    JobContext& context_;
    std::function<void(bool)> endDiscJob_;
    SongFileWriter writer_;
};

}  // namespace tunovex
