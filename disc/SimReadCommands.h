#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>

#include "disc/DiscImage.h"
#include "disc/SimDriveState.h"
#include "disc/SimReply.h"

namespace tunovex {

// READ CD (BEh), READ(10) (28h) and READ CDDA (D8h) of the simulated drive. `bufferSize` is
// what the caller can take: a transfer that does not fit is cut there and flagged as overrun.
class SimReadCommands {
public:
    SimReadCommands(const DiscImage& image, SimDriveState& state) : image_(image), state_(state) {}

    SimReply ReadCd(std::span<const uint8_t> cdb, size_t bufferSize);
    SimReply Read10(std::span<const uint8_t> cdb, size_t bufferSize);
    SimReply ReadCdda(std::span<const uint8_t> cdb, size_t bufferSize);

private:
    // Appends the bytes of one sector to `out`; a reply instead when the sector cannot be read
    // that way.
    using SectorWriter = std::function<std::optional<SimReply>(
        int32_t lba, const ImageTrack& track, std::span<const uint8_t, kImageSectorSize> raw,
        std::vector<uint8_t>& out)>;

    SimReply ReadRange(int32_t lba, uint32_t count, size_t sectorBytesHint, size_t bufferSize,
                       const SectorWriter& writer);

    const DiscImage& image_;
    SimDriveState& state_;
};

}  // namespace tunovex
