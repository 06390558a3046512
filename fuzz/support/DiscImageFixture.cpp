/*
 * Builds disc image fixture files from a description. Each sector is filled from its address and
 * the mode of its track, so the bytes are reproducible without storing them. WriteFixtureImage
 * joins the sectors of each session, from the start of its first listed track up to its lead-out,
 * into name.img. It writes any CD-Text to name.cdt and the formatted description to name.disc. The
 * description is taken by value so its file names can be filled in before it is formatted.
 */
#include "fuzz/support/DiscImageFixture.h"

#include <array>

#include "disc/DataSector.h"
#include "disc/DiscImage.h"
#include "fuzz/support/ScratchFolder.h"

namespace tunovex::fuzz {

std::vector<uint8_t> FixtureSector(const DiscImageDescription& description, int32_t lba) {
    std::vector<uint8_t> sector(kImageSectorSize, 0);
    // The mode comes from the last track in list order whose start is at or before lba; an address
    // before every track stays Audio.
    TrackMode mode = TrackMode::Audio;
    for (const ImageTrack& track : description.tracks) {
        if (track.start <= lba) {
            mode = track.mode;
        }
    }
    if (mode == TrackMode::Mode1) {
        // Every five user bytes share one value: for lba 10, bytes 0–4 are 10 and bytes 5–9 are
        // 11, each truncated to 8 bits.
        std::array<uint8_t, kUserDataSize> user{};
        for (size_t i = 0; i < user.size(); ++i) {
            user[i] = static_cast<uint8_t>(lba + static_cast<int32_t>(i / 5));
        }
        // Only the first kRawSectorDataSize bytes are encoded; the bytes after them are filled
        // further down.
        EncodeMode1Sector(
            lba, user, std::span<uint8_t, kRawSectorDataSize>(sector.data(), kRawSectorDataSize));
    } else {
        // Byte i is lba * 7 + i truncated to 8 bits: for lba 2, byte 3 holds 17.
        for (size_t i = 0; i < kRawSectorDataSize; ++i) {
            sector[i] = static_cast<uint8_t>(lba * 7 + static_cast<int32_t>(i));
        }
        if (mode == TrackMode::Mode2) {
            // Sync pattern and a mode 2 header; the rest stays a pattern.
            std::fill(sector.begin() + 1, sector.begin() + 11, 0xFF);
            // Bytes 0 to 11 now form the standard CD sync pattern, 00, ten FFs, 00. Byte 15, the
            // mode byte, is 2, and bytes 12–14 keep the pattern.
            sector[0] = sector[11] = 0;
            sector[15] = 2;
        }
    }
    // The bytes beyond the raw sector data hold (lba * 3 + i * 5) & 0x3F, always 0 to 63: for lba
    // 1, extra byte 2 is 13.
    for (size_t i = 0; i < kImageSectorSize - kRawSectorDataSize; ++i) {
        sector[kRawSectorDataSize + i] =
            static_cast<uint8_t>((lba * 3 + static_cast<int32_t>(i) * 5) & 0x3F);
    }
    return sector;
}

std::string WriteFixtureImage(const std::string& folder, const std::string& name,
                              DiscImageDescription description,
                              const std::vector<uint8_t>& cdText) {
    description.dataFile = name + ".img";
    std::string data;
    for (const ImageSession& session : description.sessions) {
        // first is the start of the first track listed for this session.
        int32_t first = -1;
        for (const ImageTrack& track : description.tracks) {
            if (track.session == session.number && first < 0) {
                first = track.start;
            }
        }
        // Sessions are written in listed order with no gaps, so the .img file is just their
        // sectors in sequence.
        for (int32_t lba = first; lba < session.leadOut; ++lba) {
            const std::vector<uint8_t> sector = FixtureSector(description, lba);
            data.append(sector.begin(), sector.end());
        }
    }
    WriteBytes(folder + "/" + description.dataFile, data);
    // With no CD-Text, cdTextFile stays as given and no .cdt file is written.
    if (!cdText.empty()) {
        description.cdTextFile = name + ".cdt";
        WriteBytes(folder + "/" + description.cdTextFile,
                   std::string(cdText.begin(), cdText.end()));
    }
    // The returned path points at the description file, which names the other files relative to
    // the same folder.
    const std::string path = folder + "/" + name + ".disc";
    WriteBytes(path, FormatDiscImageDescription(description));
    return path;
}

}  // namespace tunovex::fuzz
