#pragma once

#include <cstdint>
#include <span>

#include "disc/DiscImage.h"
#include "disc/SimDriveState.h"
#include "disc/SimReply.h"

namespace tunovex {

// READ TOC/PMA/ATIP (43h) and READ SUB-CHANNEL (42h) of the simulated drive.
class SimTocCommands {
public:
    SimTocCommands(const DiscImage& image, SimDriveState& state) : image_(image), state_(state) {}

    // Formats 0 (tracks), 1 (sessions), 2 (full TOC) and 5 (CD-Text), chosen by the format field
    // or, on older software, by bits 6-7 of the control byte. A SCSI-2 drive knows only the
    // latter (no CD-Text).
    SimReply ReadToc(std::span<const uint8_t> cdb);
    // Formats 1 (current position), 2 (media catalog number) and 3 (ISRC).
    SimReply ReadSubchannel(std::span<const uint8_t> cdb);

private:
    void TrackAddress(std::vector<uint8_t>& out, int32_t lba, bool msf) const;
    SimReply TrackToc(int startTrack, bool msf) const;
    SimReply SessionInfo(bool msf) const;
    SimReply FullToc(int startSession) const;
    SimReply CdText() const;
    uint8_t DiscType() const;

    const DiscImage& image_;
    SimDriveState& state_;
};

}  // namespace tunovex
