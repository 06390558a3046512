#pragma once

#include <array>
#include <cstdint>
#include <iosfwd>
#include <memory>
#include <span>
#include <string>

#include "disc/DiscLibrary.h"
#include "disc/DiscToc.h"
#include "encode/SubcodeConverter.h"

namespace tunovex {

class CaptureOwner;
class DiscError;
class MessagePump;
class Prompt;
struct DiscSettingSlots;

// What a capture session is given by its owner.
struct CaptureSessionServices {
    ScsiManagerLoader& loader;  // the SCSI manager for the disc library
    Clock& clock;
    DiscLibraryPaths paths;
    CaptureOwner& owner;         // progress, status line, Stop, the open files
    DiscSettingSlots& settings;  // sync value in, CD-Text out
    MessagePump& pump;
    Prompt& prompt;
    std::ostream& errors;  // where library errors are written
};

// The owner of the disc library: lists the CD drives, opens the disc in the selected drive and
// captures its tracks into a WAV file and, when the drive reads R-W sub-code, a record stream
// file. Library errors go to the error stream and nowhere else.
class CCaptureSession {
public:
    static constexpr int kDriveSlots = 6;
    static constexpr uint32_t kCdDeviceTypes = 0x30;  // write-once and CD-ROM

    explicit CCaptureSession(CaptureSessionServices services);
    ~CCaptureSession();
    CCaptureSession(const CCaptureSession&) = delete;
    CCaptureSession& operator=(const CCaptureSession&) = delete;

    // Starts the library and fills the drive slots (the first six CD drives).
    void Start();
    // Stops the library; no drive is used after it.
    void Shutdown();

    void SelectDrive(int index) { selectedDrive_ = index; }
    // The selected drive's fastest read speed, not chosen by the user.
    void ResetSpeed();
    // The speed the user chose (a SpeedRateTable index, or 255 for the fastest).
    void ChooseSpeed(uint8_t speedIndex);
    void ClearSpeedChosen() { speedChosen_ = false; }

    // Reads the disc in the selected drive: its table of contents (first session only), whether
    // the drive reads sub-code, and its CD-Text into the disc settings. Null when the drive is
    // not ready or the table cannot be read.
    const DiscToc* OpenDisc();
    // 1 when the selected drive reads 2448-byte sectors (or is not ready to tell), else 0.
    int TestSubcodeRead();
    void EjectDisc();
    void LoadTray();
    // Captures entry `entryIndex` of the selected drive's table into the owner's files. 1 when
    // done or cancelled by the user (or the drive was not ready: nothing written), 0 when an
    // error stopped it; the files keep what was written then.
    int CaptureTrack(int entryIndex);

    // The owner's sector buffer; requests are sized to it.
    void SetCaptureBuffer(std::span<uint8_t> buffer) { buffer_ = buffer; }

    int driveCount() const { return driveCount_; }
    int adapterCount() const { return adapterCount_; }
    int selectedDrive() const { return selectedDrive_; }
    // "VENDOR PRODUCT REVISION" of a filled slot; empty otherwise.
    std::string DriveName(int index) const;
    // Where the manager says the drive of a filled slot is: its block device (/dev/sr0) or a
    // simulated drive's image; empty otherwise or when the manager names none.
    std::string DrivePath(int index) const;
    // The table the last successful OpenDisc of that slot read; null when there is none.
    const DiscToc* Toc(int index) const;
    bool speedChosen() const { return speedChosen_; }
    uint8_t speedIndex() const { return speedIndex_; }
    bool subcodeCapable() const { return subcodeCapable_; }
    const SubcodeState& subcodeState() const { return converter_.state(); }

private:
    struct DriveSlot {
        DiscDrive* drive = nullptr;  // owned by the library; cleared at Shutdown
        std::unique_ptr<DiscToc> toc;
        std::string name;
        std::string path;
        uint8_t highestReadSpeed = 0;
    };

    DriveSlot* SelectedSlot();
    // The selected drive, or null (said on the error stream, naming `operation`) when there is
    // none to use.
    DiscDrive* UsableDrive(const char* operation);
    void FillDriveSlots();
    void ReadCdText(DiscDrive& drive);
    int ReadTrack(DiscDrive& drive, const TocTrack& track);
    void Report(const DiscError& error);
    void Refuse(const std::string& text);

    CaptureSessionServices services_;
    DiscLibrary library_;
    SubcodeConverter converter_;
    std::array<DriveSlot, kDriveSlots> slots_;
    int driveCount_ = 0;
    int adapterCount_ = 0;
    int selectedDrive_ = 0;
    bool speedChosen_ = false;
    uint8_t speedIndex_ = 0;
    bool subcodeCapable_ = false;
    std::span<uint8_t> buffer_;
};

}  // namespace tunovex
