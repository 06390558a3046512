#pragma once

#include "encode/CaptureSongSteps.h"
#include "encode/FileSongSteps.h"
#include "encode/JobContext.h"
#include "encode/Mp3Encoder.h"

namespace tunovex {

// How the last job ended: refused before its first song, completed (library files written), or
// ended by a song step (an error or a Stop).
enum class JobOutcome { None, Refused, Completed, Ended };

// The Encode Process window's engine: one Start makes an encode job of the checked source
// rows, numbered and checked against ENGLISH.INX, each row handled by the step its ending
// names, then ENGLISH.INX and Juke.txt written. A disc job goes on by the encoder's events after
// Start returns; every other job has ended when Start returns. The same object runs in the
// window, in the command-line tool and in tests.
class EncodeJob : public Mp3EncoderEvents {
public:
    explicit EncodeJob(const EncodeJobServices& services);
    ~EncodeJob() override;
    EncodeJob(const EncodeJob&) = delete;
    EncodeJob& operator=(const EncodeJob&) = delete;

    // The Start button. Does nothing while a job runs.
    void Start();
    // The Stop button.
    void Stop();

    bool running() const { return context_.state.running; }
    JobOutcome outcome() const { return outcome_; }
    // The CD+G mode: set from the disc's sub-code by the disc settings, forced on by a raw
    // capture, shown by the window's CD+G box.
    bool cdgMode() const { return context_.state.cdgMode; }
    void SetCdgMode(bool on);
    const JobState& state() const { return context_.state; }

    void OnProgress(int32_t done) override;
    void OnComplete() override;

private:
    // Steps 1-8 of Start: false when the job is refused before its first song.
    bool Prepare(size_t& checkedCount);
    bool CheckIndexNumbers();
    StepResult RunStep(JobMode mode, size_t row);
    // The end of a job: library files when it completed, bars, buttons and panes.
    void Finish(bool completed, bool disc);

    JobContext context_;
    FileSongSteps fileSteps_;
    CaptureSongSteps captureSteps_;
    JobOutcome outcome_ = JobOutcome::None;
};

}  // namespace tunovex
