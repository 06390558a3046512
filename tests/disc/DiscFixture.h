#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "disc/DiscImage.h"
#include "disc/DiscImageDescription.h"
#include "disc/ScsiTypes.h"
#include "disc/SimulatedScsiManager.h"
#include "tests/disc/ManualClock.h"
#include "tests/support/TempDir.h"

namespace tunovex::test {

// A small disc with a known layout:
//   session 1: track 1 audio at 0 (10 sectors, ISRC), track 2 audio at 10 (12 sectors, copy
//              permitted, no ISRC), track 3 mode 1 data at 22 (5 sectors); lead-out at 27;
//   session 2: track 4 mode 1 data at 11427 (3 sectors); lead-out at 11430.
// Audio and sub-code bytes follow AudioByte and SubcodeByte; data sectors hold DataUserByte.
DiscImageDescription TwoSessionDisc();
// One session of two audio tracks (0 and 10, lead-out 22), no catalog number, no CD-Text.
DiscImageDescription PlainAudioDisc();

uint8_t AudioByte(int32_t lba, size_t i);
uint8_t SubcodeByte(int32_t lba, size_t i);
uint8_t DataUserByte(int32_t lba, size_t i);

// The CD-Text of TwoSessionDisc: disc "FIXTURE DISC" by "THE TESTERS", tracks "ONE", "TWO", ""
// by "THE TESTERS" (written as a tab the second time), "SOLO", "".
std::vector<uint8_t> FixtureCdText();

// The 2448 bytes the image holds for an LBA.
std::vector<uint8_t> ImageSector(const DiscImageDescription& description, int32_t lba);

// Writes NAME.disc, NAME.img and, when packs are given, NAME.cdt into the folder; returns the
// description's path.
std::string WriteImage(const std::string& folder, const std::string& name,
                       DiscImageDescription description, const std::vector<uint8_t>& cdText = {});

std::unique_ptr<DiscImage> LoadImage(const std::string& path);

// A manager with the one drive at 0:0:0, and a way to send it CDBs.
class SimulatedRig {
public:
    explicit SimulatedRig(DiscImageDescription description,
                          const std::vector<uint8_t>& cdText = {});

    ScsiResult Send(std::initializer_list<uint8_t> cdb, std::vector<uint8_t>& buffer,
                    DataDirection direction = DataDirection::In);
    ScsiResult SendNoData(std::initializer_list<uint8_t> cdb);
    // Data-in with a buffer of `size` bytes; the bytes that came.
    std::vector<uint8_t> Read(std::initializer_list<uint8_t> cdb, size_t size, ScsiResult* result);

    TempDir folder;
    ManualClock clock;
    SimulatedScsiManager manager{clock};
    SimulatedDrive* drive = nullptr;
};

}  // namespace tunovex::test
