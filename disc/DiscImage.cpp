/*
 * Opens a disc image for simulated reads. Load parses the description, reads any CD-Text packs and
 * opens the data file, checking its size against the layout; the descriptor stays open until
 * destruction. The data file holds each session's sectors back to back, from its first track's
 * start to its lead-out. ReadSectors therefore maps an LBA to a file offset by adding up the
 * lengths of earlier sessions.
 */
#include "disc/DiscImage.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "core/AtomicFile.h"
#include "core/SongNames.h"

namespace tunovex {
namespace {

constexpr size_t kCdTextPackSize = 18;
// 65532 is not a multiple of 18, so the largest file accepted is 3640 packs, 65520 bytes.
constexpr size_t kMaxCdTextBytes = 65532;  // what the READ TOC data length can count

Status Damaged(const std::string& path, const std::string& why) {
    return Status::Failure(StatusCode::InvalidInput, "Disc image " + path + ": " + why);
}

}  // namespace

std::unique_ptr<DiscImage> DiscImage::Load(const std::string& descriptionPath, Status& status) {
    std::unique_ptr<DiscImage> image(new DiscImage);
    image->path_ = descriptionPath;
    std::string text;
    if (status = ReadWholeFile(descriptionPath, text); !status.ok()) {
        status = Damaged(descriptionPath, status.message());
        return nullptr;
    }
    if (status = ParseDiscImageDescription(text, image->description_); !status.ok()) {
        status = Damaged(descriptionPath, status.message());
        return nullptr;
    }
    const std::string folder(DirectoryOf(descriptionPath));
    // Names are taken relative to the description's folder; with no folder a name is used as is.
    const auto beside = [&folder](const std::string& name) {
        return folder.empty() ? name : JoinPath(folder, name);
    };
    const DiscImageDescription& d = image->description_;
    if (!d.cdTextFile.empty()) {
        std::string packs;
        if (Status read = ReadWholeFile(beside(d.cdTextFile), packs); !read.ok()) {
            status = Damaged(descriptionPath, "CD-Text: " + read.message());
            return nullptr;
        }
        if (packs.empty() || packs.size() % kCdTextPackSize != 0 ||
            packs.size() > kMaxCdTextBytes) {
            status = Damaged(descriptionPath, "the CD-Text file " + d.cdTextFile +
                                                  " is not a whole number of 18-byte packs");
            return nullptr;
        }
        image->cdText_.assign(packs.begin(), packs.end());
    }
    // On the failure returns below, the dropped unique_ptr runs the destructor, which closes a
    // descriptor that did open.
    const std::string dataPath = beside(d.dataFile);
    image->fd_ = ::open(dataPath.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat info {};
    if (image->fd_ < 0 || ::fstat(image->fd_, &info) != 0) {
        status = Damaged(descriptionPath, "cannot read " + dataPath + ": " + std::strerror(errno));
        return nullptr;
    }
    // Example: one session whose first track starts at 0 with lead-out 1000 needs exactly
    // 2,448,000 bytes.
    const int64_t expected = DataSectorCount(d) * static_cast<int64_t>(kImageSectorSize);
    if (info.st_size != expected) {
        status = Damaged(descriptionPath,
                         "the data file " + d.dataFile + " holds " + std::to_string(info.st_size) +
                             " bytes where the layout needs " + std::to_string(expected));
        return nullptr;
    }
    status = Status::Success();
    return image;
}

DiscImage::~DiscImage() {
    if (fd_ >= 0) {
        ::close(fd_);
    }
}

const ImageTrack* DiscImage::TrackAt(int32_t lba) const {
    const std::vector<ImageTrack>& tracks = description_.tracks;
    for (size_t k = 0; k < tracks.size(); ++k) {
        const ImageTrack& track = tracks[k];
        // A track ends at the next track's start unless that track opens another session; then it
        // ends at its own lead-out. LBAs before the first track, between a lead-out and the next
        // session's first track, or past the last lead-out give nullptr.
        const bool lastOfSession = k + 1 == tracks.size() || tracks[k + 1].session != track.session;
        const int32_t end = lastOfSession ? SessionOf(track).leadOut : tracks[k + 1].start;
        if (lba >= track.start && lba < end) {
            return &track;
        }
    }
    return nullptr;
}

int32_t DiscImage::TrackEnd(const ImageTrack& track) const {
    const std::vector<ImageTrack>& tracks = description_.tracks;
    // The index comes from the pointer's position, so the track must be an element of this image's
    // description.
    const size_t k = static_cast<size_t>(&track - tracks.data());
    const bool lastOfSession = k + 1 == tracks.size() || tracks[k + 1].session != track.session;
    return lastOfSession ? SessionOf(track).leadOut : tracks[k + 1].start;
}

const ImageTrack* DiscImage::FindTrack(int number) const {
    for (const ImageTrack& track : description_.tracks) {
        if (track.number == number) {
            return &track;
        }
    }
    return nullptr;
}

const ImageSession& DiscImage::SessionOf(const ImageTrack& track) const {
    // CheckDiscLayout numbers sessions 1..n in vector order, so session S is element S-1.
    return description_.sessions[static_cast<size_t>(track.session - 1)];
}

const ImageTrack& DiscImage::FirstTrackOf(const ImageSession& session) const {
    for (const ImageTrack& track : description_.tracks) {
        if (track.session == session.number) {
            return track;
        }
    }
    return description_.tracks.front();  // a checked layout has a track in every session
}

bool DiscImage::ReadSector(int32_t lba, std::span<uint8_t, kImageSectorSize> sector) const {
    return ReadSectors(lba, 1, sector);
}

bool DiscImage::ReadSectors(int32_t lba, uint32_t count, std::span<uint8_t> sectors) const {
    // A count of 0 needs no bytes and gives true for any LBA inside a session.
    const size_t bytes = size_t{count} * kImageSectorSize;
    if (sectors.size() < bytes) {
        return false;
    }
    int64_t index = 0;
    // index counts sectors of earlier sessions. Example: session 1 from 0 to 1000, session 2 from
    // 1500 to 2000; LBA 1600 gives index 1000 + 100 = 1100, offset 1100 * 2448.
    for (const ImageSession& session : description_.sessions) {
        const int32_t first = FirstTrackOf(session).start;
        if (lba >= first && lba < session.leadOut) {
            // A run crossing the lead-out is refused whole; the sum is taken in 64 bits so a large
            // count cannot wrap.
            if (static_cast<int64_t>(lba) + count > session.leadOut) {
                return false;
            }
            index += lba - first;
            auto offset = static_cast<off_t>(index * static_cast<int64_t>(kImageSectorSize));
            for (size_t done = 0; done < bytes;) {
                // A short read continues where it stopped and EINTR is retried; an error or end of
                // file fails the read.
                const ssize_t got = ::pread(fd_, sectors.data() + done, bytes - done, offset);
                if (got <= 0) {
                    if (got < 0 && errno == EINTR) {
                        continue;
                    }
                    return false;
                }
                done += static_cast<size_t>(got);
                offset += got;
            }
            return true;
        }
        index += session.leadOut - first;
    }
    return false;
}

}  // namespace tunovex
