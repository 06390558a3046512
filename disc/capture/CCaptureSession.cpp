/*
 * Runs disc capture over a DiscLibrary. Start fills up to six drive slots from the library's
 * devices, and OpenDisc reads the selected slot's table of contents, sub-code support and CD-Text.
 * CaptureTrack reads one table entry in chunks sized to the owner's buffer, writing audio to a WAV
 * file and converted sub-code to a record file. Slots keep each drive's name, path, fastest speed
 * and last table; Shutdown clears only their drive pointers. Library errors are formatted onto the
 * error stream, and refusals by this class go there as plain lines.
 */
#include "disc/capture/CCaptureSession.h"

#include <algorithm>
#include <cstdio>
#include <ostream>
#include <vector>

#include "core/MessagePump.h"
#include "core/Prompt.h"
#include "disc/CdTextInfo.h"
#include "disc/DiscError.h"
#include "disc/capture/CaptureOwner.h"
#include "disc/capture/DiscSettingSlots.h"
#include "disc/capture/FirstSessionTrim.h"
#include "encode/OutputFile.h"
#include "encode/RawSector.h"
#include "encode/WaveHeader.h"

namespace tunovex {
namespace {

constexpr uint8_t kFullTocForm = 2;
constexpr uint8_t kCdTextFormat = 5;
constexpr size_t kTocHeaderSize = 4;
constexpr size_t kCdTextPackSize = 18;
constexpr size_t kMaxCdTextPacks = 255;
constexpr size_t kCdTextReplySize = kTocHeaderSize + kMaxCdTextPacks * kCdTextPackSize;  // 4594
constexpr uint32_t kSubcodeCapability = 4;

}  // namespace

// services_ is declared first, so library_ and converter_ can use its members; the lambda holds a
// reference to the settings, not a copy of the sync value.
CCaptureSession::CCaptureSession(CaptureSessionServices services)
    : services_(std::move(services)),
      library_(services_.loader, services_.clock, services_.paths),
      converter_([&settings = services_.settings] { return settings.sync; }) {}

CCaptureSession::~CCaptureSession() {
    Shutdown();
}

void CCaptureSession::Start() {
    if (library_.loaded()) {
        // A restart stops the running library first, so no slot keeps a drive from the old one.
        Shutdown();
    }
    // Reset before starting so a failed start lists no drives; a DiscError thrown inside
    // FillDriveSlots keeps the slots filled so far.
    driveCount_ = 0;
    adapterCount_ = 0;
    try {
        StartDiscLibrary(library_);
        adapterCount_ = library_.adapterCount();
        FillDriveSlots();
    } catch (const DiscError& error) {
        Report(error);
    }
}

void CCaptureSession::FillDriveSlots() {
    for (uint8_t a = 0; a < library_.adapterCount(); ++a) {
        const HostAdapter* adapter = library_.adapter(a);
        if (adapter == nullptr) {
            continue;
        }
        for (size_t d = 0; d < adapter->deviceCount(); ++d) {
            const ScsiAddress& at = adapter->device(d)->address();
            DiscDrive* drive = library_.FindDevice(kCdDeviceTypes, at.adapter, at.target, at.lun);
            if (drive == nullptr) {
                continue;
            }
            // Each drive past the sixth is named on the error stream and skipped, and the loop
            // goes on so that every extra drive is reported.
            if (driveCount_ == kDriveSlots) {
                services_.errors << "\nMore than " << kDriveSlots << " CD drives: \""
                                 << drive->DisplayName() << "\" at " << int{at.adapter} << ':'
                                 << int{at.target} << ':' << int{at.lun} << " is left out\n";
                continue;
            }
            DriveSlot& slot = slots_[static_cast<size_t>(driveCount_++)];
            slot.drive = drive;
            // A refilled slot drops any table left from an earlier Start.
            slot.toc.reset();
            slot.name = drive->DisplayName();
            slot.path = drive->devicePath();
            slot.highestReadSpeed = drive->highestReadSpeedIndex();
        }
    }
}

void CCaptureSession::Shutdown() {
    for (DriveSlot& slot : slots_) {
        // Names, paths and tables stay, so DriveName, DrivePath and Toc still answer after
        // Shutdown while UsableDrive refuses.
        slot.drive = nullptr;
    }
    library_.ShutdownLibrary();
}

CCaptureSession::DriveSlot* CCaptureSession::SelectedSlot() {
    if (selectedDrive_ < 0 || selectedDrive_ >= driveCount_) {
        return nullptr;
    }
    return &slots_[static_cast<size_t>(selectedDrive_)];
}

DiscDrive* CCaptureSession::UsableDrive(const char* operation) {
    const DriveSlot* slot = SelectedSlot();
    if (slot == nullptr || slot->drive == nullptr) {
        // An index outside the filled slots gets the bare message; a filled slot whose pointer was
        // cleared adds that the library is stopped.
        Refuse(std::string(operation) + ": no CD drive " + std::to_string(selectedDrive_) +
               (slot == nullptr ? "" : " (the disc library is stopped)"));
        return nullptr;
    }
    return slot->drive;
}

void CCaptureSession::ResetSpeed() {
    speedChosen_ = false;
    // With no valid selection the previous speed index is kept, though it no longer counts as
    // chosen.
    if (const DriveSlot* slot = SelectedSlot()) {
        speedIndex_ = slot->highestReadSpeed;
    }
}

void CCaptureSession::ChooseSpeed(uint8_t speedIndex) {
    speedChosen_ = true;
    speedIndex_ = speedIndex;
}

const DiscToc* CCaptureSession::OpenDisc() {
    DiscDrive* drive = UsableDrive("Open disc");
    // A drive that is not ready returns null with no message from this method and keeps the slot's
    // previous table.
    if (drive == nullptr || drive->TestUnitReady(false) != DiscCode::kSuccess) {
        return nullptr;
    }
    DriveSlot& slot = *SelectedSlot();
    // Reset before the build so that a failed read leaves Toc returning null, not the previous
    // disc's table.
    slot.toc.reset();
    try {
        slot.toc = std::make_unique<DiscToc>(BuildToc(*drive, false, false, false));
    } catch (const DiscError& error) {
        Report(error);
        return nullptr;
    }
    std::vector<uint8_t> fullToc(kFullTocReplySize);
    // If the full TOC cannot be read, the table is kept whole, not trimmed to the first session.
    if (drive->ReadToc(fullToc, kFullTocForm, false) == DiscCode::kSuccess) {
        TrimToFirstSession(*slot.toc, fullToc);
    }
    // TestSubcodeRead changes the drive's read parameters and speed; ReadTrack sets both again
    // before it reads.
    subcodeCapable_ = TestSubcodeRead() == 1;
    ReadCdText(*drive);
    return slot.toc.get();
}

void CCaptureSession::ReadCdText(DiscDrive& drive) {
    std::vector<uint8_t> reply(kCdTextReplySize);
    drive.ReadTocFormat(reply, kCdTextFormat);
    const std::span<const uint8_t> packs = std::span<const uint8_t>(reply).subspan(kTocHeaderSize);
    const size_t count = CountValidCdTextPacks(packs, kMaxCdTextPacks);
    DiscSettingSlots& settings = services_.settings;
    // Cleared first so that a disc with no valid packs, or with packs that fail to parse, leaves
    // the flag at 0.
    settings.cdTextFlag = 0;
    if (count == 0) {
        return;
    }
    CdTextInfo info;
    try {
        // Only the packs counted valid are parsed, each kCdTextPackSize bytes after the four-byte
        // header.
        info = ParseCdTextPacks(packs.first(count * kCdTextPackSize));
    } catch (const DiscError& error) {
        Report(error);
        return;
    }
    // A new disc's text replaces all of the last one's, so no old title outlives its disc.
    settings.cdText.fill({});
    const size_t entries = std::min(info.entries.size(), DiscSettingSlots::kEntries);
    for (size_t k = 0; k < entries; ++k) {
        const CdTextEntry& entry = info.entries[k];
        settings.cdText[k].title =
            CdTextSlotText(entry.field(CdTextField::Title), info.characterSet);
        settings.cdText[k].performer =
            CdTextSlotText(entry.field(CdTextField::Performer), info.characterSet);
    }
    settings.cdTextFlag = info.lastTrack;
}

int CCaptureSession::TestSubcodeRead() {
    DiscDrive* drive = UsableDrive("Sub-code test");
    if (drive == nullptr) {
        return 0;
    }
    if (drive->TestUnitReady(false) != DiscCode::kSuccess) {
        // Not ready counts as capable, as the header states; OpenDisc calls this only after its
        // own ready check has passed.
        return 1;
    }
    drive->AddCapabilities(kSubcodeCapability);
    drive->SetReadParameters(kAudioDataType, kRawSectorSize, false);
    drive->SetSpeed(drive->highestReadSpeedIndex(), false);
    std::vector<uint8_t> sector(kRawSectorSize);
    try {
        // One raw sector at address 0 at the fastest speed; any DiscError means the drive is taken
        // as unable to return sub-code.
        drive->ReadSectors(sector, kRawSectorSize, 1, 0, true);
        return 1;
    } catch (const DiscError& error) {
        Report(error);
        return 0;
    }
}

void CCaptureSession::EjectDisc() {
    if (DiscDrive* drive = UsableDrive("Eject")) {
        drive->EjectDisc();
    }
}

void CCaptureSession::LoadTray() {
    if (DiscDrive* drive = UsableDrive("Load")) {
        drive->LoadTray();
    }
}

const DiscToc* CCaptureSession::Toc(int index) const {
    if (index < 0 || index >= driveCount_) {
        return nullptr;
    }
    return slots_[static_cast<size_t>(index)].toc.get();
}

std::string CCaptureSession::DriveName(int index) const {
    if (index < 0 || index >= driveCount_) {
        return {};
    }
    return slots_[static_cast<size_t>(index)].name;
}

std::string CCaptureSession::DrivePath(int index) const {
    if (index < 0 || index >= driveCount_) {
        return {};
    }
    return slots_[static_cast<size_t>(index)].path;
}

int CCaptureSession::CaptureTrack(int entryIndex) {
    DiscDrive* drive = UsableDrive("Capture");
    if (drive == nullptr) {
        return 0;
    }
    const DiscToc* toc = SelectedSlot()->toc.get();
    if (toc == nullptr) {
        Refuse("Capture: no disc was opened in CD drive " + std::to_string(selectedDrive_));
        return 0;
    }
    if (entryIndex < 0 || entryIndex >= toc->trackCount ||
        static_cast<size_t>(entryIndex) >= toc->tracks.size()) {
        Refuse("Capture: the disc has no track entry " + std::to_string(entryIndex) + " (" +
               std::to_string(toc->trackCount) + " tracks)");
        return 0;
    }
    const TocTrack& track = toc->tracks[static_cast<size_t>(entryIndex)];
    // The byte count is formed in 64 bits, so a huge sector count is rejected instead of wrapping
    // before the WAV size check.
    if (track.length < 0 ||
        !FitsWaveHeader(static_cast<uint64_t>(track.length) * kSectorAudioSize)) {
        Refuse("Capture: track entry " + std::to_string(entryIndex) + " claims " +
               std::to_string(track.length) + " sectors, more than a WAV file holds");
        return 0;
    }
    // With less than one raw sector of buffer, ReadTrack's per-request count would be zero and its
    // loop would never advance.
    if (buffer_.size() < kRawSectorSize) {
        Refuse("Capture: the sector buffer holds less than one sector");
        return 0;
    }
    // Checked after the table and buffer checks, so a drive that is not ready returns 1 with
    // nothing written.
    if (drive->TestUnitReady(false) != DiscCode::kSuccess) {
        return 1;
    }
    try {
        return ReadTrack(*drive, track);
    } catch (const DiscError& error) {
        Report(error);
        return 0;
    }
}

int CCaptureSession::ReadTrack(DiscDrive& drive, const TocTrack& track) {
    // Sized for sub-code sectors either way, so both kinds of capture make the same requests.
    const uint32_t perRequest = static_cast<uint32_t>(
        std::min<size_t>(buffer_.size(), DiscLibrary::kTransferLength) / kRawSectorSize);
    // perRequest counts raw sectors even for plain audio: a 100000-byte buffer below the transfer
    // limit gives 100000 / 2448 = 40 sectors a request.
    const uint32_t sectorSize = subcodeCapable_ ? kRawSectorSize : kSectorAudioSize;
    drive.SetReadParameters(kAudioDataType, sectorSize, false);
    drive.SetSpeed(speedChosen_ ? speedIndex_ : drive.highestReadSpeedIndex(), false);

    CaptureOwner& owner = services_.owner;
    OutputFile* audio = owner.AudioFile();
    // A record file is written only when raw sectors are read, since only they carry the sub-code
    // block after the audio.
    OutputFile* records = sectorSize == kRawSectorSize ? owner.RecordFile() : nullptr;
    converter_.Reset();
    const uint32_t length = static_cast<uint32_t>(track.length);
    // The returned pad is written as zeros after the last sector, and only when the whole track
    // was read.
    const uint32_t pad = WriteWaveHeader(length * static_cast<uint32_t>(kSectorAudioSize), audio);
    owner.SetFileProgress(0);
    int lastPercent = -1;
    uint32_t done = 0;
    while (done < length) {
        // The last request takes only the sectors left: 100 sectors at 40 a request gives 40, 40,
        // 20.
        const uint32_t count = std::min(perRequest, length - done);
        const std::span<uint8_t> chunk = buffer_.first(size_t{count} * sectorSize);
        // A DiscError from the read reaches CaptureTrack, which reports it and returns 0.
        drive.ReadSectors(chunk, sectorSize, count, track.start + static_cast<int32_t>(done), true);
        for (uint32_t s = 0; s < count; ++s) {
            const std::span<const uint8_t> sector =
                chunk.subspan(size_t{s} * sectorSize, sectorSize);
            if (audio != nullptr) {
                audio->Write(sector.first(kSectorAudioSize));
            }
            if (records != nullptr) {
                converter_.ConvertSubcodeBlock(
                    sector.subspan(kSectorAudioSize).first<kSubcodeBlockSize>(), *records);
            }
        }
        done += count;
        // Write failures are checked once per chunk; the first file with a bad status stops the
        // capture with 0.
        for (const OutputFile* file : {audio, records}) {
            if (file != nullptr && !file->status().ok()) {
                Refuse("Capture: " + file->status().message());
                return 0;
            }
        }
        // Pumping messages after each chunk is what lets the owner's Stop request be seen below.
        services_.pump.Pump();
        // Computed in 64 bits so done * 100 cannot wrap; 250 of 1000 sectors gives 25, and the
        // status line is redrawn only when that figure rises.
        const int percent = static_cast<int>(uint64_t{done} * 100 / length);
        if (percent > lastPercent) {
            owner.SetFileProgress(percent);
            char text[96];
            std::snprintf(text, sizeof text,
                          "Status : (%d/%d) File capturing... Please wait, %d%c Complete",
                          owner.CurrentSong() + 1, owner.SongCount(), percent, '%');
            owner.ShowStatus(text);
            lastPercent = percent;
        }
        if (owner.StopRequested()) {
            // Ok stops with 1 and leaves the files as written so far; any other answer clears the
            // request and the capture goes on.
            if (services_.prompt.Ask({"Do you really want to cancel ?", kWindowCaption,
                                      PromptIcon::Warning, PromptButtons::OkCancel}) ==
                PromptAnswer::Ok) {
                return 1;
            }
            owner.ClearStopRequest();
        }
    }
    if (audio != nullptr) {
        audio->WriteZeros(pad);
    }
    return 1;
}

void CCaptureSession::Report(const DiscError& error) {
    FormatError(error, services_.errors);
}

void CCaptureSession::Refuse(const std::string& text) {
    services_.errors << "\nError: " << text << '\n';
}

}  // namespace tunovex
