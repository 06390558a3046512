#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/PaneDiscDrives.h"
#include "core/Status.h"
#include "disc/capture/DiscSettingOwner.h"
#include "disc/capture/DiscSettingSlots.h"

namespace tunovex {

class CCaptureSession;

// The Disc Setting window without its window: the drive, speed and bit-rate choices, the sync
// value, the CD+G indicator, eject and load, and the source pane's disc tracks (the drive
// mapping with RefreshDisc and FillTrackList). The session is null where discs cannot be read;
// then, as with a session that found no drive, the lists are empty and no disc work is done.
class DiscSettingModel : public PaneDiscDrives {
public:
    static constexpr int32_t kSyncMin = -75;
    static constexpr int32_t kSyncMax = 75;

    // What the window adds: a wait cursor around disc work, and a call when the source pane's
    // listing changed what the window shows (the drive, the speed, the CD+G indicator).
    struct Hooks {
        std::function<void(bool busy)> busy;
        std::function<void()> changed;
    };

    // The window's creation: the session's drives with the owner's drive selected, the current
    // speed and the owner's bit rate. The sync value is the one the slots hold.
    DiscSettingModel(CCaptureSession* session, DiscSettingOwner& owner,
                     DiscSettingSlots& discSlots);
    void SetHooks(Hooks hooks) { hooks_ = std::move(hooks); }

    std::vector<std::string> DriveNames() const;
    // The path of the drive in list position `index`; empty when there is none.
    std::string DrivePath(int index) const;
    int driveSelection() const { return driveSelection_; }  // -1 without drives
    int speedPosition() const { return speedPosition_; }    // -1 for none
    int bitRatePosition() const { return bitRatePosition_; }
    // Enabled and checked exactly when the selected drive reads sub-code.
    bool cdgIndicator() const { return cdgIndicator_; }
    int32_t sync() const { return slots_.sync; }

    // The window was shown or hidden, or a drive was chosen in its list: that drive becomes the
    // selected one and its disc is read. While a job runs nothing is read, and another drive
    // than the job's is refused.
    Status UseListedDrive(int listSelection);
    // Positions outside the lists change nothing.
    void ChooseSpeed(int position);
    void ChooseBitRate(int position);
    Status Eject();
    Status Load();
    // OK: the drive chosen in the list stays chosen and the typed sync value applies.
    void Accept(int32_t sync);

    // Reads the disc in the selected drive again and gives its tracks as rows under `folder`;
    // CD+G mode follows the drive's sub-code.
    std::vector<SongFileItem> RefreshDisc(const std::string& folder);

    std::vector<DriveChoice> Drives() const override;
    bool IsDrive(const std::string& folder) const override;
    std::optional<std::vector<SongFileItem>> ListDisc(const std::string& folder) override;

private:
    bool HasDrives() const;
    Status RefuseDuringJob() const;
    std::vector<std::string> DrivePaths() const;
    void ShowCurrentSpeed();
    void Busy(bool busy) const;

    CCaptureSession* session_;
    DiscSettingOwner& owner_;
    DiscSettingSlots& slots_;
    Hooks hooks_;
    int driveSelection_ = -1;
    int speedPosition_ = -1;
    int bitRatePosition_ = 0;
    bool cdgIndicator_ = false;
};

}  // namespace tunovex
