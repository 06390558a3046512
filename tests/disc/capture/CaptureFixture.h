#pragma once

#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "core/MessagePump.h"
#include "disc/DiscImageDescription.h"
#include "disc/ScsiManagerLoader.h"
#include "disc/SimulatedScsiManager.h"
#include "disc/capture/CCaptureSession.h"
#include "disc/capture/CaptureOwner.h"
#include "disc/capture/DiscSettingSlots.h"
#include "encode/RawSector.h"
#include "tests/disc/ManualClock.h"
#include "tests/support/ScriptedPrompt.h"
#include "tests/support/TempDir.h"

namespace tunovex::test {

// The owner window of a capture: records what it is shown; Stop is a flag.
class RecordingCaptureOwner : public CaptureOwner {
public:
    void ShowFileName(const std::string&) override {}
    void ShowStatus(const std::string& text) override { statuses.push_back(text); }
    void SetFileProgress(int position) override { positions.push_back(position); }
    bool StopRequested() const override { return stopRequested; }
    void ClearStopRequest() override { stopRequested = false; }
    OutputFile* AudioFile() override { return audio; }
    OutputFile* RecordFile() override { return records; }
    int CurrentSong() const override { return current; }
    int SongCount() const override { return count; }

    std::vector<std::string> statuses;
    std::vector<int> positions;
    bool stopRequested = false;
    OutputFile* audio = nullptr;
    OutputFile* records = nullptr;
    int current = 0;
    int count = 1;
};

// Counts rounds and runs a callback in each (e.g. to press Stop mid-capture).
class ScriptedPump : public MessagePump {
public:
    void Pump() override {
        ++rounds;
        if (onPump) {
            onPump(rounds);
        }
    }
    int rounds = 0;
    std::function<void(int round)> onPump;
};

// A single-session disc of one audio track of `sectors` sectors.
DiscImageDescription OneTrackDisc(int32_t sectors);
// Session 1: ten audio tracks of 10 sectors (lead-out 100); session 2: a data track at 11500.
DiscImageDescription TenPlusDataDisc(bool bcdFullToc);

// A capture session over simulated drives, one per description (targets 0, 1, ... of adapter
// 0), with the owner, settings, pump, prompt and error stream of a test.
class CaptureRig {
public:
    explicit CaptureRig(const std::vector<DiscImageDescription>& discs,
                        const std::vector<uint8_t>& cdText = {});

    SimulatedDrive& drive(int index = 0);
    // READ CD commands the drive saw since the last ClearHistory: their sector counts.
    std::vector<uint32_t> ReadCdCounts(int index = 0);

    TempDir folder;
    ManualClock clock;
    SimulatedScsiManager manager{clock};
    GivenScsiManagerLoader loader{&manager};
    RecordingCaptureOwner owner;
    DiscSettingSlots settings;
    ScriptedPump pump;
    ScriptedPrompt prompt;
    std::ostringstream errors;
    std::vector<uint8_t> buffer = std::vector<uint8_t>(kSectorBufferSize);
    std::unique_ptr<CCaptureSession> session;
};

}  // namespace tunovex::test
