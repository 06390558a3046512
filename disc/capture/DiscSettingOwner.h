#pragma once

#include <cstdint>

#include "disc/DiscToc.h"

namespace tunovex {

// The Encode Process window as the disc settings see it: the drive and disc a disc job
// captures from, the read speed and bit rate it uses, and its CD+G mode with box 1096.
class DiscSettingOwner {
public:
    virtual ~DiscSettingOwner() = default;

    virtual int DriveIndex() const = 0;
    virtual void SetDriveIndex(int index) = 0;
    // The table of contents of the disc in the selected drive; null without a disc.
    virtual const DiscToc* Toc() const = 0;
    virtual void SetToc(const DiscToc* toc) = 0;
    virtual void SetSpeedIndex(uint8_t speedIndex) = 0;
    virtual int BitRateIndex() const = 0;
    virtual void SetBitRate(int index, int32_t bitsPerSecond) = 0;
    // CD+G mode; box 1096 is enabled and checked with it.
    virtual void SetCdgMode(bool on) = 0;
    // Box 1096 shows while the source pane lists a drive.
    virtual void ShowCdgBox(bool shown) = 0;
    // While a job runs, its capture owns the drive and its rows.
    virtual bool JobRunning() const = 0;
};

}  // namespace tunovex
