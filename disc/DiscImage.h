#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "core/Status.h"
#include "disc/DiscImageDescription.h"

namespace tunovex {

inline constexpr size_t kImageSectorSize = 2448;  // 2352 bytes of main channel, 96 of R-W

// A disc image opened for reading: its description, its CD-Text packs and the data file of
// 2448-byte sectors, read one sector at a time.
class DiscImage {
public:
    // Reads the description at `descriptionPath` and opens the files it names; a damaged or
    // inconsistent image gives nullptr and a message that names the file and the fault.
    static std::unique_ptr<DiscImage> Load(const std::string& descriptionPath, Status& status);
    ~DiscImage();
    DiscImage(const DiscImage&) = delete;
    DiscImage& operator=(const DiscImage&) = delete;

    const std::string& path() const { return path_; }
    const DiscImageDescription& description() const { return description_; }
    const std::vector<uint8_t>& cdTextPacks() const { return cdText_; }

    int32_t leadOut() const { return description_.sessions.back().leadOut; }
    // The track whose area holds the LBA (from its start to the next start or its session's
    // lead-out); nullptr between sessions and outside the disc.
    const ImageTrack* TrackAt(int32_t lba) const;
    const ImageTrack* FindTrack(int number) const;
    // Where the track's area ends: the next track's start, or its session's lead-out.
    int32_t TrackEnd(const ImageTrack& track) const;
    const ImageSession& SessionOf(const ImageTrack& track) const;
    const ImageTrack& FirstTrackOf(const ImageSession& session) const;
    // False for an LBA outside every track area or a file that cannot be read.
    bool ReadSector(int32_t lba, std::span<uint8_t, kImageSectorSize> sector) const;
    // Sectors that follow one another inside one session, in one read; false when they do not
    // or the file cannot be read.
    bool ReadSectors(int32_t lba, uint32_t count, std::span<uint8_t> sectors) const;

private:
    DiscImage() = default;

    std::string path_;
    DiscImageDescription description_;
    std::vector<uint8_t> cdText_;
    int fd_ = -1;
};

}  // namespace tunovex
