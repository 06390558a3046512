/*
 * Runs a capture session for an encode job, translating a track number into an entry of the
 * selected drive's disc table and handing that entry to the owned CCaptureSession. The session is
 * built with this object as its CaptureOwner, so during a capture its progress, status, Stop and
 * file requests come back here. They reach the job's SplitProgress and CaptureTarget, which are
 * stored only for the length of one CaptureTrack call. Outside that call the forwarding methods do
 * nothing and report defaults.
 */
#include "disc/capture/DiscCaptureSession.h"

#include <ostream>

namespace tunovex {

DiscCaptureSession::DiscCaptureSession(const DiscCaptureServices& services)
    : errors_(services.errors),
      session_(std::make_unique<CCaptureSession>(CaptureSessionServices{
          services.loader, services.clock, services.paths, *this, services.discSlots, services.pump,
          services.prompt, services.errors})) {
    // Started in the constructor and shut down in the destructor, so the session is running for
    // this object's whole lifetime.
    session_->Start();
}

DiscCaptureSession::~DiscCaptureSession() {
    session_->Shutdown();
}

int DiscCaptureSession::CaptureTrack(int trackNumber, const CaptureTarget& target,
                                     SplitProgress& progress) {
    const DiscToc* toc = session_->Toc(session_->selectedDrive());
    // The track number is looked up, not used as an index: the loop stops at both trackCount and
    // the vector's size, and a null table leaves entry at -1.
    int entry = -1;
    for (int k = 0;
         toc != nullptr && k < toc->trackCount && static_cast<size_t>(k) < toc->tracks.size();
         ++k) {
        if (toc->tracks[static_cast<size_t>(k)].number == trackNumber) {
            entry = k;
            break;
        }
    }
    if (entry < 0) {
        errors_ << "\nError: Capture: the disc in CD drive " << session_->selectedDrive()
                << " has no track " << trackNumber << '\n';
        return kCaptureFailed;
    }
    // Set only around the session's capture, so the CaptureOwner callbacks see this job's files
    // and progress and fall back to defaults at any other time.
    target_ = &target;
    progress_ = &progress;
    const int result = session_->CaptureTrack(entry);
    target_ = nullptr;
    progress_ = nullptr;
    return result;
}

void DiscCaptureSession::ShowFileName(const std::string& name) {
    if (progress_ != nullptr) {
        progress_->ShowFileName(name);
    }
}

void DiscCaptureSession::ShowStatus(const std::string& text) {
    if (progress_ != nullptr) {
        progress_->ShowStatus(text);
    }
}

void DiscCaptureSession::SetFileProgress(int position) {
    if (progress_ != nullptr) {
        progress_->SetFileProgress(position);
    }
}

bool DiscCaptureSession::StopRequested() const {
    return progress_ != nullptr && progress_->StopRequested();
}

void DiscCaptureSession::ClearStopRequest() {
    if (progress_ != nullptr) {
        progress_->ClearStopRequest();
    }
}

OutputFile* DiscCaptureSession::AudioFile() {
    return target_ != nullptr ? &target_->audio : nullptr;
}

OutputFile* DiscCaptureSession::RecordFile() {
    return target_ != nullptr ? target_->records : nullptr;
}

int DiscCaptureSession::CurrentSong() const {
    // The target counts songs from 1 and the owner from 0: songNumber 3 gives 2. With no capture
    // running it reports song 0 of 1.
    return target_ != nullptr ? target_->songNumber - 1 : 0;
}

int DiscCaptureSession::SongCount() const {
    return target_ != nullptr ? target_->songCount : 1;
}

}  // namespace tunovex
