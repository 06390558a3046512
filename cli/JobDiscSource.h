#pragma once

#include <iosfwd>
#include <span>
#include <string>

#include "core/Status.h"
#include "disc/Clock.h"
#include "disc/ScsiManagerLoader.h"
#include "disc/capture/DiscCaptureSession.h"
#include "disc/capture/DiscSettingModel.h"
#include "disc/capture/DiscSettingOwner.h"
#include "disc/capture/DiscSettingSlots.h"
#include "disc/capture/DiscSettingTables.h"
#include "encode/DiscSettings.h"

namespace tunovex {
class MessagePump;
class Prompt;
class SongPane;
}  // namespace tunovex

namespace tunovex::cli {

// How SOURCE names a drive: by the session's slot ("drive:N", --drive N) or by its device path.
struct DriveSpec {
    int slot = -1;     // -1: by path
    std::string path;  // a block device or a simulated drive's image, as `drives` prints it
};

// A disc as the source of a job: the capture session over the drives TUNOVEX_SCSI names, with
// what the Encode Process and Disc Setting windows would hold for it (drive, disc, bit rate, sync,
// CD+G mode). The source pane lists the disc's tracks through it, as the program's pane does.
class JobDiscSource : private DiscSettingOwner, public DiscSettings {
public:
    JobDiscSource(const DiscLibraryPaths& paths, std::span<uint8_t> sectorBuffer, MessagePump& pump,
                  Prompt& prompt, std::ostream& errors);
    ~JobDiscSource() override;
    JobDiscSource(const JobDiscSource&) = delete;
    JobDiscSource& operator=(const JobDiscSource&) = delete;

    // Points `pane` at the drive `spec` names and lists its disc's tracks there. Refused, with
    // the reason, when there is no such drive or no disc can be read in it.
    Status ListInto(SongPane& pane, const DriveSpec& spec);

    // As the Disc Setting window's lists set them; the bit rate is one of its list.
    void ChooseBitRate(int32_t bitsPerSecond);
    void AcceptSync(int32_t sync) { model_.Accept(sync); }

    DiscCapture& capture() { return session_; }
    // Whether the drive reads R-W sub-code: the job's CD+G mode.
    bool cdgMode() const { return cdgMode_; }

    // DiscSettings
    int32_t BitRate() const override { return bitRate_; }
    int32_t Sync() const override { return slots_.sync; }

private:
    // DiscSettingOwner
    int DriveIndex() const override { return driveIndex_; }
    void SetDriveIndex(int index) override { driveIndex_ = index; }
    const DiscToc* Toc() const override { return toc_; }
    void SetToc(const DiscToc* toc) override { toc_ = toc; }
    void SetSpeedIndex(uint8_t) override {}
    int BitRateIndex() const override { return bitRateIndex_; }
    void SetBitRate(int index, int32_t bitsPerSecond) override;
    void SetCdgMode(bool on) override { cdgMode_ = on; }
    void ShowCdgBox(bool) override {}
    // The job starts after the disc is listed.
    bool JobRunning() const override { return false; }

    // Before the model, which asks for them while it is made.
    int driveIndex_ = 0;
    const DiscToc* toc_ = nullptr;
    int bitRateIndex_ = kDefaultBitRateChoice;
    int32_t bitRate_ = Mp3Encoder::kDefaultBitRate;
    bool cdgMode_ = false;

    SystemClock clock_;
    EnvironmentScsiManagerLoader loader_;
    DiscSettingSlots slots_;
    DiscCaptureSession session_;
    DiscSettingModel model_;
};

}  // namespace tunovex::cli
