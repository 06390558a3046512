#pragma once

#include <cstdint>
#include <iosfwd>
#include <memory>
#include <span>

#include "disc/DiscLibraryPaths.h"
#include "disc/capture/CCaptureSession.h"
#include "disc/capture/CaptureOwner.h"
#include "encode/DiscCapture.h"

namespace tunovex {

class Clock;
class MessagePump;
class Prompt;
class ScsiManagerLoader;
struct DiscSettingSlots;

// Where the program's disc library finds its drives and says what went wrong.
struct DiscManagerServices {
    ScsiManagerLoader& loader;
    Clock& clock;
    DiscLibraryPaths paths;
    std::ostream& errors;
};

// What a capture session is given.
struct DiscCaptureServices {
    ScsiManagerLoader& loader;
    Clock& clock;
    DiscLibraryPaths paths;
    DiscSettingSlots& discSlots;  // the sync value in, the CD-Text out
    MessagePump& pump;
    Prompt& prompt;
    std::ostream& errors;  // where library errors are written
};

// The capture session as the encode job drives it: owns the CCaptureSession (started when made,
// shut down when destroyed) and captures a track by its number from the table of the disc last
// opened in the selected drive, into the job's files, with the job's progress and Stop.
class DiscCaptureSession : public DiscCapture, private CaptureOwner {
public:
    explicit DiscCaptureSession(const DiscCaptureServices& services);
    ~DiscCaptureSession() override;
    DiscCaptureSession(const DiscCaptureSession&) = delete;
    DiscCaptureSession& operator=(const DiscCaptureSession&) = delete;

    CCaptureSession& session() { return *session_; }
    void SetCaptureBuffer(std::span<uint8_t> buffer) { session_->SetCaptureBuffer(buffer); }

    bool SubcodeCapable() const override { return session_->subcodeCapable(); }
    // A number the disc's table does not count is refused on the error stream (kCaptureFailed).
    int CaptureTrack(int trackNumber, const CaptureTarget& target,
                     SplitProgress& progress) override;

private:
    void ShowFileName(const std::string& name) override;
    void ShowStatus(const std::string& text) override;
    void SetFileProgress(int position) override;
    bool StopRequested() const override;
    void ClearStopRequest() override;
    OutputFile* AudioFile() override;
    OutputFile* RecordFile() override;
    int CurrentSong() const override;
    int SongCount() const override;

    std::ostream& errors_;
    std::unique_ptr<CCaptureSession> session_;
    const CaptureTarget* target_ = nullptr;  // while a track is captured
    SplitProgress* progress_ = nullptr;
};

}  // namespace tunovex
