#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/Status.h"
#include "disc/DriveQuirks.h"
#include "disc/FaultRules.h"
#include "disc/ScsiTypes.h"

namespace tunovex {

enum class CommandSet { Mmc, Scsi2 };
enum class TrackMode { Audio, Mode1, Mode2 };

struct ImageTrack {
    int number = 1;
    int session = 1;
    uint8_t control = 0;  // Q control nibble: bit 2 data, bit 1 copy permitted, ...
    int32_t start = 0;    // LBA of index 1
    TrackMode mode = TrackMode::Audio;
    std::string isrc;  // 12 characters, or empty
};

struct ImageSession {
    int number = 1;
    int32_t leadOut = 0;  // LBA where the session's lead-out starts
};

// The text description of a disc image (docs/disc-image.md): the drive, the disc's layout and
// the fault rules. File names are relative to the description's folder.
struct DiscImageDescription {
    static constexpr int kFormatVersion = 1;
    // Where a simulated manager can place a drive: the adapter count it reports is one byte and
    // an adapter has 16 targets.
    static constexpr int kLastAdapter = 254;
    static constexpr int kTargetsPerAdapter = 16;

    std::string vendor = "TUNOVEX";
    std::string product = "SIMULATED CD";
    std::string revision = "1.00";
    uint8_t deviceType = 5;
    std::string adapter = "ATAPI";
    CommandSet commandSet = CommandSet::Mmc;
    std::optional<ScsiAddress> address;
    bool bcdFullToc = false;
    std::string dataFile;
    std::string catalog;  // 13 digits, or empty
    std::string cdTextFile;
    std::vector<ImageSession> sessions;
    std::vector<ImageTrack> tracks;
    DriveQuirks quirks;
    FaultRules faults;
};

// Parses and checks a description; the message names the line that is wrong.
Status ParseDiscImageDescription(std::string_view text, DiscImageDescription& description);
std::string FormatDiscImageDescription(const DiscImageDescription& description);
// The layout rules a description must keep: sessions 1..n, tracks numbered on from the first in
// ascending order inside their session, each session's tracks before its lead-out, sessions in
// order, data tracks marked in the control nibble, valid ISRCs and catalog number.
Status CheckDiscLayout(const DiscImageDescription& description);
// Sectors the data file holds: per session, from its first track's start to its lead-out.
int64_t DataSectorCount(const DiscImageDescription& description);

}  // namespace tunovex
