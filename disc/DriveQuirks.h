#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/Status.h"

namespace tunovex {

// How a simulated drive's formatted Q (READ CD sub-channel 2, READ(10) at 2368 bytes, READ CDDA
// selector 1) comes out.
enum class FormattedQLayout {
    Bcd,                // as on the disc
    Binary,             // track, index and both times in binary
    BinaryTrackIndex,   // track and index in binary, the times in BCD
    AbsoluteTimeFirst,  // the absolute time before track and index
};

// The ways some drive models deviate from MMC, so that each drive class has a drive to work on.
struct DriveQuirks {
    FormattedQLayout formattedQ = FormattedQLayout::Bcd;
    bool bigEndianAudio = false;  // CD-DA in 2352-byte reads with the bytes of each sample swapped
    bool scrambledData = false;   // raw 2352-byte data sectors still scrambled
    bool noSync = false;          // READ CD refuses to give a data sector's sync field
    bool vendorRead = false;      // knows SEEK(10) and the vendor read E4h

    friend bool operator==(const DriveQuirks&, const DriveQuirks&) = default;
};

// One quirk as descriptions and make-disc-image write it: "binary-q", "binary-q-track-index",
// "q-absolute-first", "big-endian-audio", "scrambled-data", "no-sync", "vendor-read".
Status AddDriveQuirk(std::string_view text, DriveQuirks& quirks);
std::vector<std::string> DriveQuirkTexts(const DriveQuirks& quirks);

}  // namespace tunovex
