#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "disc/DiscImage.h"
#include "disc/SimDriveState.h"
#include "disc/SimReply.h"

namespace tunovex {

// MODE SENSE and MODE SELECT (6 and 10 bytes) and SET CD SPEED of the simulated drive. Pages:
// 01h (read error recovery, 6 bytes), 0Dh (CD device parameters, 6 bytes) and, on a SCSI-2
// drive, the vendor speed pages 20h (2 bytes), 21h (6), 23h (6) and 31h (2). A block descriptor
// sets the density code and the READ(10) block length.
class SimModeCommands {
public:
    SimModeCommands(const DiscImage& image, SimDriveState& state) : image_(image), state_(state) {}

    SimReply ModeSense(std::span<const uint8_t> cdb);
    SimReply ModeSelect(std::span<const uint8_t> cdb, std::span<const uint8_t> parameters);
    SimReply SetCdSpeed(std::span<const uint8_t> cdb);

private:
    enum class PageControl { Current, Changeable, Default };

    bool KnownPage(uint8_t code) const;
    std::vector<uint8_t> Page(uint8_t code, PageControl control) const;
    std::vector<uint8_t> BlockDescriptor(PageControl control) const;
    SimReply CheckPage(std::span<const uint8_t> page, size_t offset) const;
    void ApplyPage(std::span<const uint8_t> page);

    const DiscImage& image_;
    SimDriveState& state_;
};

}  // namespace tunovex
