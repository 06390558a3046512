/*
 * Backs the Disc Setting window and the source pane's disc listing. Drive names and paths come
 * from the session, the chosen drive, speed, bit rate and CD+G mode are stored through the owner,
 * and the sync value lives in the slots. Any call that would read or move a disc first checks
 * HasDrives. Calls that change the drive or tray are also refused while the owner reports a
 * running job. Disc reads are wrapped in the busy hook, and after a disc is opened the speed
 * position and CD+G indicator are refreshed from the session.
 */
#include "disc/capture/DiscSettingModel.h"

#include "disc/capture/CCaptureSession.h"
#include "disc/capture/DiscSettingTables.h"
#include "disc/capture/DiscTrackList.h"
#include "disc/capture/DriveMapping.h"

namespace tunovex {

DiscSettingModel::DiscSettingModel(CCaptureSession* session, DiscSettingOwner& owner,
                                   DiscSettingSlots& discSlots)
    : session_(session), owner_(owner), slots_(discSlots) {
    // ShowCurrentSpeed dereferences the session, so it runs only when a drive exists. An
    // out-of-range saved drive index falls back to drive 0.
    if (HasDrives()) {
        const int index = owner_.DriveIndex();
        driveSelection_ = index >= 0 && index < session_->driveCount() ? index : 0;
        ShowCurrentSpeed();
    }
    const int bitRate = owner_.BitRateIndex();
    // A saved bit-rate index outside the list falls back to position 8 (128000 bits per second).
    bitRatePosition_ = bitRate >= 0 && bitRate < static_cast<int>(kBitRateChoices.size())
                           ? bitRate
                           : kDefaultBitRateChoice;
}

bool DiscSettingModel::HasDrives() const {
    return session_ != nullptr && session_->driveCount() > 0;
}

Status DiscSettingModel::RefuseDuringJob() const {
    return Status::Failure(StatusCode::Busy,
                           "An encode job is running.\n\nThe drive and its disc can be changed "
                           "when the job has ended.");
}

std::vector<std::string> DiscSettingModel::DriveNames() const {
    std::vector<std::string> names;
    for (int index = 0; session_ != nullptr && index < session_->driveCount(); ++index) {
        names.push_back(session_->DriveName(index));
    }
    return names;
}

std::string DiscSettingModel::DrivePath(int index) const {
    return session_ != nullptr ? session_->DrivePath(index) : std::string();
}

std::vector<std::string> DiscSettingModel::DrivePaths() const {
    std::vector<std::string> paths;
    for (int index = 0; session_ != nullptr && index < session_->driveCount(); ++index) {
        paths.push_back(session_->DrivePath(index));
    }
    return paths;
}

void DiscSettingModel::ShowCurrentSpeed() {
    // If no speed was chosen, the session's speed is reset before it is read. An index the list
    // does not hold leaves speedPosition_ at -1.
    if (!session_->speedChosen()) {
        session_->ResetSpeed();
    }
    speedPosition_ = SpeedListPosition(session_->speedIndex());
}

void DiscSettingModel::Busy(bool busy) const {
    if (hooks_.busy) {
        hooks_.busy(busy);
    }
}

Status DiscSettingModel::UseListedDrive(int listSelection) {
    if (!HasDrives()) {
        return Status::Success();
    }
    // A list selection outside the drives falls back to the owner's current drive.
    const int index = listSelection >= 0 && listSelection < session_->driveCount()
                          ? listSelection
                          : owner_.DriveIndex();
    if (owner_.JobRunning()) {
        // Its capture reads the selected drive now: another one cannot be had, and this one's
        // disc is not read again under it.
        driveSelection_ = owner_.DriveIndex();
        // The list snaps back to the job's drive. Picking that same drive succeeds without reading
        // anything, while picking any other drive is refused.
        return index == owner_.DriveIndex() ? Status::Success() : RefuseDuringJob();
    }
    driveSelection_ = index;
    owner_.SetDriveIndex(index);
    session_->SelectDrive(index);
    Busy(true);
    // The table from OpenDisc is stored in the owner, which is where RefreshDisc and
    // CaptureTrack's caller later read it.
    owner_.SetToc(session_->OpenDisc());
    Busy(false);
    ShowCurrentSpeed();
    // A drive without a disc keeps the last sub-code test, as the session does.
    cdgIndicator_ = session_->subcodeCapable();
    return Status::Success();
}

void DiscSettingModel::ChooseSpeed(int position) {
    if (position < 0 || position >= static_cast<int>(kSpeedChoices.size())) {
        return;
    }
    // The list position is mapped to the drive's speed index, so position 24 sends 255. The owner
    // is updated even when no session exists.
    const uint8_t speedIndex = kSpeedChoices[static_cast<size_t>(position)].speedIndex;
    if (session_ != nullptr) {
        session_->ChooseSpeed(speedIndex);
    }
    owner_.SetSpeedIndex(speedIndex);
    speedPosition_ = position;
}

void DiscSettingModel::ChooseBitRate(int position) {
    if (position < 0 || position >= static_cast<int>(kBitRateChoices.size())) {
        return;
    }
    bitRatePosition_ = position;
    // Both the position and its rate go to the owner: position 0 gives 32000 and position 13 gives
    // 320000.
    owner_.SetBitRate(position, kBitRateChoices[static_cast<size_t>(position)].bitsPerSecond);
}

Status DiscSettingModel::Eject() {
    if (!HasDrives()) {
        return Status::Success();
    }
    if (owner_.JobRunning()) {
        return RefuseDuringJob();
    }
    Busy(true);
    session_->EjectDisc();
    Busy(false);
    return Status::Success();
}

Status DiscSettingModel::Load() {
    if (!HasDrives()) {
        return Status::Success();
    }
    if (owner_.JobRunning()) {
        return RefuseDuringJob();
    }
    Busy(true);
    session_->LoadTray();
    Busy(false);
    return Status::Success();
}

void DiscSettingModel::Accept(int32_t sync) {
    // The value is stored in the slots as passed, where the capture session reads it as its
    // graphics offset.
    slots_.sync = sync;
}

std::vector<SongFileItem> DiscSettingModel::RefreshDisc(const std::string& folder) {
    if (!HasDrives()) {
        return {};
    }
    Busy(true);
    owner_.SetToc(session_->OpenDisc());
    Busy(false);
    // The table is read back from the owner rather than from the OpenDisc result, so the rows
    // match what the owner holds. A null table yields no rows.
    const DiscToc* toc = owner_.Toc();
    std::vector<SongFileItem> items =
        toc != nullptr ? DiscTrackItems(*toc, slots_, folder) : std::vector<SongFileItem>{};
    ShowCurrentSpeed();
    cdgIndicator_ = session_->subcodeCapable();
    // CD+G mode follows the drive's sub-code test each time the disc is re-read.
    owner_.SetCdgMode(cdgIndicator_);
    return items;
}

std::vector<DriveChoice> DiscSettingModel::Drives() const {
    std::vector<DriveChoice> drives;
    for (int index = 0; session_ != nullptr && index < session_->driveCount(); ++index) {
        // Drives with an empty path are left out, because the pane can only map a folder back to a
        // drive that has a path.
        if (!session_->DrivePath(index).empty()) {
            drives.push_back({session_->DrivePath(index), session_->DriveName(index)});
        }
    }
    return drives;
}

bool DiscSettingModel::IsDrive(const std::string& folder) const {
    return DriveIndexForPath(folder, DrivePaths()).has_value();
}

std::optional<std::vector<SongFileItem>> DiscSettingModel::ListDisc(const std::string& folder) {
    const std::optional<int> index = DriveIndexForPath(folder, DrivePaths());
    // The CD+G box is shown exactly when the folder names one of the drives.
    owner_.ShowCdgBox(index.has_value());
    if (!index) {
        return std::nullopt;
    }
    if (owner_.JobRunning()) {
        // The job's capture reads this disc now: its rows stay those of the table it has.
        const DiscToc* toc = owner_.DriveIndex() == *index ? owner_.Toc() : nullptr;
        return toc != nullptr ? DiscTrackItems(*toc, slots_, folder) : std::vector<SongFileItem>{};
    }
    owner_.SetDriveIndex(*index);
    session_->SelectDrive(*index);
    // Cleared first, so the speed list shows the speed the next capture uses.
    session_->ClearSpeedChosen();
    std::vector<SongFileItem> items = RefreshDisc(folder);
    driveSelection_ = *index;
    if (hooks_.changed) {
        // Called last, after driveSelection_ is updated, so the window sees the new drive, speed
        // and indicator.
        hooks_.changed();
    }
    return items;
}

}  // namespace tunovex
