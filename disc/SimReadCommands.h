#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>

#include "disc/DiscImage.h"
#include "disc/SimDriveState.h"
#include "disc/SimReply.h"

namespace tunovex {

// READ CD (BEh), READ(10) (28h), READ CDDA (D8h) and, on drives with the vendor-read quirk,
// SEEK(10) (2Bh) and the vendor read E4h of the simulated drive. The sectors go straight into
// `out`, the caller's buffer: a transfer that does not fit is cut there and flagged as overrun.
class SimReadCommands {
public:
    SimReadCommands(const DiscImage& image, SimDriveState& state) : image_(image), state_(state) {}

    SimReply ReadCd(std::span<const uint8_t> cdb, std::span<uint8_t> out);
    SimReply Read10(std::span<const uint8_t> cdb, std::span<uint8_t> out);
    SimReply ReadCdda(std::span<const uint8_t> cdb, std::span<uint8_t> out);
    SimReply Seek10(std::span<const uint8_t> cdb);
    SimReply VendorRead(std::span<const uint8_t> cdb, std::span<uint8_t> out);

    // Where the bytes of the sectors go.
    class SectorOutput {
    public:
        explicit SectorOutput(std::span<uint8_t> buffer) : buffer_(buffer) {}
        // Copies what fits; the bytes that did not fit count as overrun.
        void Append(std::span<const uint8_t> bytes);
        // The bytes appended last, to be changed in place (those that fit).
        std::span<uint8_t> Last(size_t count);
        size_t placed() const { return std::min(total_, buffer_.size()); }
        bool overrun() const { return total_ > buffer_.size(); }

    private:
        std::span<uint8_t> buffer_;
        size_t total_ = 0;
    };

private:
    // Writes the bytes of one sector; a reply instead when the sector cannot be read that way.
    using SectorWriter = std::function<std::optional<SimReply>(
        int32_t lba, const ImageTrack& track, std::span<const uint8_t, kImageSectorSize> raw,
        SectorOutput& out)>;

    SimReply ReadRange(int32_t lba, uint32_t count, std::span<uint8_t> out,
                       const SectorWriter& writer);
    // The formatted Q of a sector as this drive gives it.
    std::array<uint8_t, 16> DriveQ(const ImageTrack& track, int32_t lba) const;
    // 2352 bytes of main channel as this drive gives them raw.
    void AppendRaw(const ImageTrack& track, std::span<const uint8_t, kImageSectorSize> raw,
                   SectorOutput& out) const;

    const DiscImage& image_;
    SimDriveState& state_;
};

}  // namespace tunovex
