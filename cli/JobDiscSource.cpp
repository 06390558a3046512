/*
 * Implements the disc source of a job. The constructor builds the loader, capture session and
 * setting model. ListInto points a SongPane at a drive and lets the pane list the disc. While it
 * works, the model calls back through the DiscSettingOwner overrides to store the drive index,
 * table of contents, bit rate and CD+G mode. ListInto and the DiscSettings getters then read those
 * fields.
 */
#include "cli/JobDiscSource.h"

#include "ui/SongPane.h"

namespace tunovex::cli {

JobDiscSource::JobDiscSource(const DiscLibraryPaths& paths, std::span<uint8_t> sectorBuffer,
                             MessagePump& pump, Prompt& prompt, std::ostream& errors)
    : loader_(clock_, errors),
      session_(DiscCaptureServices{loader_, clock_, paths, slots_, pump, prompt, errors}),
      model_(&session_.session(), *this, slots_) {
    // The session captures into the caller's buffer. A span does not own it, so the buffer must
    // outlive this object.
    session_.SetCaptureBuffer(sectorBuffer);
}

JobDiscSource::~JobDiscSource() = default;

Status JobDiscSource::ListInto(SongPane& pane, const DriveSpec& spec) {
    const CCaptureSession& session = session_.session();
    std::string folder = spec.path;
    if (spec.slot >= 0) {
        // Slots count from 0. For example, with two drives found, drive:2 is refused as NotFound.
        if (spec.slot >= session.driveCount()) {
            return Status::Failure(StatusCode::NotFound,
                                   "there is no CD drive " + std::to_string(spec.slot) + " (" +
                                       std::to_string(session.driveCount()) + " found)");
        }
        folder = session.DrivePath(spec.slot);
        if (folder.empty()) {
            return Status::Failure(StatusCode::Unsupported,
                                   "CD drive " + std::to_string(spec.slot) + " (" +
                                       session.DriveName(spec.slot) +
                                       ") names no device whose disc can be listed");
        }
    } else if (!model_.IsDrive(folder)) {
        return Status::Failure(StatusCode::NotFound,
                               folder +
                                   " is neither a folder nor a CD drive (tunovex-cli drives "
                                   "lists the drives)");
    }
    pane.SetDiscDrives(&model_);
    pane.SetDirectory(folder);
    // Cleared before listing, so a non-null toc_ afterwards shows that the model set it during
    // this listing.
    toc_ = nullptr;
    Status listed;
    // A false return carries the reason in listed. A listing that succeeds without reading a disc
    // is caught next.
    if (!pane.ListDirectory(&listed)) {
        return listed;
    }
    if (toc_ == nullptr) {
        return Status::Failure(StatusCode::NotFound,
                               "no disc could be read in " + session.DriveName(driveIndex_));
    }
    return Status::Success();
}

void JobDiscSource::ChooseBitRate(int32_t bitsPerSecond) {
    // The model is given the position in kBitRateChoices, not the rate. A rate that is not in the
    // list leaves the model's choice unchanged.
    for (size_t position = 0; position < kBitRateChoices.size(); ++position) {
        if (kBitRateChoices[position].bitsPerSecond == bitsPerSecond) {
            model_.ChooseBitRate(static_cast<int>(position));
        }
    }
}

void JobDiscSource::SetBitRate(int index, int32_t bitsPerSecond) {
    bitRateIndex_ = index;
    bitRate_ = bitsPerSecond;
}

}  // namespace tunovex::cli
