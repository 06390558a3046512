/*
 * Builds a DiscToc from a drive. BuildToc loads the disc and parses READ TOC's track descriptors
 * into tracks plus a closing lead-out entry. On request it also reads each data track's first raw
 * sector for its mode, the ISRCs and catalog number, and the CD-Text packs. Every later step works
 * on the tracks from the table step, so that step must run first. CD-Text and the disc identifier
 * are read only when the first track is audio.
 */
#include "disc/DiscToc.h"

#include <array>

#include "disc/CdTextPacks.h"
#include "disc/DiscDrive.h"
#include "disc/DiscError.h"
#include "disc/Msf.h"

namespace tunovex {
namespace {

// 4 header bytes plus 100 descriptors of 8 bytes each.
constexpr size_t kTrackTableLength = 804;  // header and 100 descriptors
// 4 header bytes plus 255 packs of 18 bytes, 4 + 4590.
constexpr size_t kCdTextLength = 4594;     // header and 255 packs
constexpr size_t kMaxCdTextPacks = 255;
// Copied in front of a 2340-byte read so the mode byte sits at offset 15, as in a full 2352-byte
// sector.
constexpr std::array<uint8_t, 12> kSync = {0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                                           0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00};

uint32_t BigEndian32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0] << 24 | p[1] << 16 | p[2] << 8 | p[3]);
}

void ReadTrackTable(DiscDrive& drive, DiscToc& toc) {
    std::array<uint8_t, kTrackTableLength> reply{};
    drive.ReadToc(reply, 0, true);
    // The first two bytes count the bytes that follow them, so the reply ends 2 past that count,
    // capped at the buffer. A count of 26 gives end 28, with descriptors at 4, 12 and 20.
    const size_t end = std::min<size_t>(2u + (reply[0] << 8 | reply[1]), reply.size());
    toc.firstTrack = reply[2];
    toc.lastTrack = reply[3];
    bool leadOutFound = false;
    for (size_t at = 4; at + 8 <= end; at += 8) {
        const uint8_t* d = reply.data() + at;
        const auto start = static_cast<int32_t>(BigEndian32(d + 4));
        if (start < kFirstDiscLba || start > kLastDiscLba) {
            // No disc has such an address; lengths from it would be nonsense or overflow.
            RaiseError(DiscCode::kText, {"The table of contents puts " +
                                         (d[2] > 99 ? std::string("the lead-out")
                                                    : "track " + std::to_string(d[2])) +
                                         " at LBA " + std::to_string(start) + ", off the disc"});
        }
        // A track number above 99 marks the lead-out, and the walk stops there even if more
        // descriptors follow.
        if (d[2] > 99) {
            toc.leadOut = start;
            leadOutFound = true;
            break;
        }
        // Tracks past the hundredth are dropped, but the walk goes on so a later lead-out is still
        // found.
        if (toc.tracks.size() >= kMaxTocTracks) {
            continue;
        }
        const uint8_t control = d[1] & 0x0F;
        TocTrack track;
        track.start = start;
        track.valid = true;
        track.number = d[2];
        track.kind = (control & 0x04) != 0 ? TrackKind::Data : TrackKind::Audio;
        track.dataTrack = (control >> 2) & 1;
        track.copyPermitted = (control >> 1) & 1;
        track.fourChannel = (control >> 3) & 1;
        track.preEmphasis = control & 1;
        toc.tracks.push_back(track);
    }
    if (!leadOutFound) {
        // Without it no track has a length, and every read would run into the unknown.
        RaiseError(DiscCode::kText, {std::string("The table of contents has no lead-out")});
    }
    toc.trackCount = static_cast<int>(toc.tracks.size());
    for (size_t k = 0; k < toc.tracks.size(); ++k) {
        // Each length runs to the next start, and the last track's to the lead-out. Tracks at 0
        // and 15000 with the lead-out at 30000 get 15000 each.
        const int32_t next = k + 1 < toc.tracks.size() ? toc.tracks[k + 1].start : toc.leadOut;
        toc.tracks[k].length = next - toc.tracks[k].start;
    }
    TocTrack leadOut;
    leadOut.start = toc.leadOut;
    leadOut.valid = true;
    leadOut.number = kLeadOutTrackNumber;
    toc.tracks.push_back(leadOut);
}

void ReadDataModes(DiscDrive& drive, DiscToc& toc) {
    // A drive with a 2340-byte raw block returns sectors without their 12 sync bytes.
    const bool withoutSync = drive.rawBlockLength() == 2340;
    for (int k = 0; k < toc.trackCount; ++k) {
        TocTrack& track = toc.tracks[static_cast<size_t>(k)];
        if (track.kind == TrackKind::Audio) {
            continue;
        }
        std::array<uint8_t, 2352> sector{};
        if (withoutSync) {
            drive.SetReadParameters(1, 2340, true);
            std::copy(kSync.begin(), kSync.end(), sector.begin());
            drive.ReadSectors(std::span(sector).subspan(kSync.size()), 2340, 1, track.start, true);
        } else {
            drive.SetReadParameters(1, 2352, true);
            drive.ReadSectors(sector, 2352, 1, track.start, true);
        }
        track.modeByte = sector[15];
        switch (track.modeByte) {
            case 0:
                track.kind = TrackKind::Mode0;
                break;
            case 1:
                track.kind = TrackKind::Mode1;
                break;
            case 2:
                track.kind = TrackKind::Mode2;
                break;
            default:
                RaiseError(DiscCode::kBugcheck, {});
        }
    }
    // Puts the drive back to 2048-byte reads after the raw reads above.
    drive.SetReadParameters(1, 2048, true);
}

void ReadCodes(DiscDrive& drive, DiscToc& toc) {
    for (int k = 0; k < toc.trackCount; ++k) {
        TocTrack& track = toc.tracks[static_cast<size_t>(k)];
        drive.ReadIsrc(track.number, track.isrc);
        track.isrcPresent = !track.isrc.empty();
    }
    drive.ReadMediaCatalogNumber(toc.catalog);
    toc.catalogPresent = !toc.catalog.empty();
}

void ReadCdText(DiscDrive& drive, DiscToc& toc) {
    std::vector<uint8_t> reply(kCdTextLength, 0);
    if (drive.ReadTocFormat(reply, 5) != DiscCode::kSuccess) {
        return;
    }
    // The length counts the 2 bytes after it plus the packs, which start at offset 4. A length of
    // 182 gives 180 bytes, which is 10 packs.
    const size_t dataLength = static_cast<size_t>(reply[0] << 8 | reply[1]);
    if (dataLength < 2) {
        return;
    }
    const size_t bytes = dataLength - 2;
    const size_t count = bytes / kCdTextPackSize;
    // A reply that is not a whole number of packs from 1 to 255 is ignored, and the disc then has
    // no CD-Text.
    if (bytes % kCdTextPackSize != 0 || count < 1 || count > kMaxCdTextPacks) {
        return;
    }
    const std::span<const uint8_t> packs = std::span(reply).subspan(4, bytes);
    if (CountValidCdTextPacks(packs, count) != count) {
        return;  // one bad pack spoils the block
    }
    toc.cdTextPacks.assign(packs.begin(), packs.end());
    toc.cdTextPackCount = static_cast<uint16_t>(count);
    toc.cdText = ParseCdTextPacks(packs);
}

}  // namespace

DiscToc BuildToc(DiscDrive& drive, bool readModes, bool readCodes, bool readCdText) {
    DiscToc toc;
    drive.LoadDisc(true, true);
    ReadTrackTable(drive, toc);
    if (readModes) {
        ReadDataModes(drive, toc);
    }
    if (readCodes) {
        ReadCodes(drive, toc);
    }
    const bool audioFirst = toc.trackCount > 0 && toc.tracks.front().kind == TrackKind::Audio;
    if (readCdText && audioFirst) {
        ReadCdText(drive, toc);
    }
    toc.sessionCount = drive.GetSessionCount();
    if (audioFirst) {
        toc.discId = DiscIdentifier(toc);
    }
    return toc;
}

uint32_t DiscIdentifier(const DiscToc& toc) {
    if (toc.trackCount <= 0) {
        return 0;
    }
    // Whole seconds of lba plus 150 frames at 75 frames a second, so LBA 0 gives 2.
    const auto seconds = [](int32_t lba) { return (lba + 150) / 75; };
    uint32_t digitSum = 0;
    for (int k = 0; k < toc.trackCount; ++k) {
        for (int32_t s = seconds(toc.tracks[static_cast<size_t>(k)].start); s > 0; s /= 10) {
            digitSum += static_cast<uint32_t>(s % 10);
        }
    }
    const auto length =
        static_cast<uint32_t>(seconds(toc.leadOut) - seconds(toc.tracks.front().start));
    // Tracks at 0 and 15000 with the lead-out at 30000 give seconds 2 and 202 and a digit sum of
    // 6. The length is 402 - 2 = 400 (0x190) and there are 2 tracks, so the result is 0x06019002.
    return (digitSum % 255) << 24 | (length & 0xFFFF) << 8 |
           static_cast<uint32_t>(toc.trackCount & 0xFF);
}

}  // namespace tunovex
