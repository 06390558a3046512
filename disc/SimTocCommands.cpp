/*
 * Builds the data-in replies of READ TOC/PMA/ATIP and READ SUB-CHANNEL from the disc image's
 * description and the drive's current position. Each public command first runs chained checks on
 * its CDB through CdbFields, tested once with ok(). It then asks the shared drive state whether a
 * medium is ready. Next it assembles a byte vector whose length header is filled in last. Last, it
 * trims the vector to the CDB's allocation length. The helpers only read the image, while format 1
 * of READ SUB-CHANNEL reads the position kept in SimDriveState.
 */
#include "disc/SimTocCommands.h"

#include "disc/CdbFields.h"
#include "disc/Msf.h"

namespace tunovex {
namespace {

// Track number 0xAA names the lead-out, both in a request (READ TOC byte 6) and in the lead-out
// descriptor.
constexpr uint8_t kLeadOutTrack = 0xAA;
// ADR 1 in the high nibble; a track's control nibble is ORed into the low one.
constexpr uint8_t kAdrPosition = 0x10;
// ADR 5, used only for the B0 descriptor of a full TOC.
constexpr uint8_t kAdrMultiSession = 0x50;
// Audio status byte of every READ SUB-CHANNEL header this drive sends.
constexpr uint8_t kNoAudioStatus = 0x15;
// MSF bit of CDB byte 1, the only one of the low five bits these commands accept; the Clear masks
// below are its complement within 0x1F, that is 0x1D.
constexpr uint8_t kMsfBit = 0x02;

// The length field excludes its own two bytes: a track TOC with two tracks plus lead-out is 4 +
// 3×8 = 28 bytes and reports 26. Call it once the vector is complete and before any trimming.
void PutLength(std::vector<uint8_t>& reply) {
    const size_t length = reply.size() - 2;
    reply[0] = static_cast<uint8_t>(length >> 8);
    reply[1] = static_cast<uint8_t>(length);
}

// Four bytes, most significant first; a negative LBA goes out as its two's-complement bit pattern.
void PutBigEndian(std::vector<uint8_t>& out, uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) {
        out.push_back(static_cast<uint8_t>(value >> shift));
    }
}

SimReply WithData(std::vector<uint8_t> data) {
    SimReply reply;
    reply.data = std::move(data);
    return reply;
}

}  // namespace

// Either form appends four bytes: MSF is a reserved zero then minute, second and frame from
// LbaToMsf, LBA is the address itself in big-endian order.
void SimTocCommands::TrackAddress(std::vector<uint8_t>& out, int32_t lba, bool msf) const {
    if (msf) {
        const Msf time = LbaToMsf(lba);
        out.insert(out.end(), {0, time.minute, time.second, time.frame});
    } else {
        PutBigEndian(out, static_cast<uint32_t>(lba));
    }
}

// Gives 0x20 when the disc has more than one session or any Mode 2 track, otherwise 0x00; FullToc
// sends it as PSEC of the A0 descriptor.
uint8_t SimTocCommands::DiscType() const {
    const DiscImageDescription& d = image_.description();
    bool xa = d.sessions.size() > 1;
    for (const ImageTrack& track : d.tracks) {
        xa = xa || track.mode == TrackMode::Mode2;
    }
    return xa ? 0x20 : 0x00;
}

// Example: format 2 comes either from byte 2 = 0x02, or from a zero format nibble with byte 9 =
// 0x80 (bits 6-7 = 2). Giving both, or byte 9 bits 6-7 = 3, fails at byte 9.
SimReply SimTocCommands::ReadToc(std::span<const uint8_t> cdb) {
    CdbFields f(cdb);
    const uint8_t formatField = f.Byte(2) & 0x0F;
    const uint8_t oldForm = f.Byte(9) >> 6;
    const bool scsi2 = image_.description().commandSet == CommandSet::Scsi2;
    // Byte 2 may hold only the format nibble and bytes 3-5 must be zero; a SCSI-2 drive refuses
    // any non-zero format field.
    f.Clear(1, static_cast<uint8_t>(~kMsfBit & 0x1F))
        .Clear(2, 0xF0)
        .Clear(3)
        .Clear(4)
        .Clear(5)
        .Require(!(scsi2 && formatField != 0), 2)
        .Require(formatField == 0 || oldForm == 0, 9)
        .Require(oldForm != 3, 9);
    // The old form can yield only 0-2 since 3 is refused, so CD-Text (5) is reachable only through
    // the format field, which SCSI-2 refuses.
    const uint8_t format = formatField != 0 ? formatField : oldForm;
    f.Require(format <= 2 || format == 5, 2);
    const uint8_t number = f.Byte(6);
    // Expects the image to hold at least one track.
    const int lastTrack = image_.description().tracks.back().number;
    if (format == 0) {
        f.Require(number == kLeadOutTrack || number <= lastTrack, 6);
    } else if (format == 2) {
        // For the full TOC byte 6 is a session number; 0 passes and becomes session 1 below.
        f.Require(number <= image_.description().sessions.size(), 6);
    }
    if (!f.ok()) {
        return f.failure();
    }
    // Reached only after the CDB has passed, so a malformed CDB gets ILLEGAL REQUEST whatever the
    // medium state.
    if (std::optional<SimReply> notReady = state_.MediumCheck()) {
        return *notReady;
    }
    const bool msf = (f.Byte(1) & kMsfBit) != 0;
    SimReply reply = format == 0   ? TrackToc(number, msf)
                     : format == 1 ? SessionInfo(msf)
                     : format == 2 ? FullToc(number == 0 ? 1 : number)
                                   : CdText();
    // Trimming to bytes 7-8 leaves the length header as built, so a 4-byte allocation returns just
    // the header with the full length, enough for a second, larger request.
    const size_t allocation = f.BigEndian(7, 2);
    if (reply.data.size() > allocation) {
        reply.data.resize(allocation);
    }
    return reply;
}

// Descriptors are 8 bytes each. startTrack 0 lists every track, n lists tracks numbered n and up,
// and 0xAA skips them all so only the lead-out descriptor follows. The lead-out borrows the last
// track's control.
SimReply SimTocCommands::TrackToc(int startTrack, bool msf) const {
    const DiscImageDescription& d = image_.description();
    std::vector<uint8_t> out = {0, 0, static_cast<uint8_t>(d.tracks.front().number),
                                static_cast<uint8_t>(d.tracks.back().number)};
    for (const ImageTrack& track : d.tracks) {
        if (startTrack != kLeadOutTrack && track.number >= startTrack) {
            out.insert(out.end(), {0, static_cast<uint8_t>(kAdrPosition | track.control),
                                   static_cast<uint8_t>(track.number), 0});
            TrackAddress(out, track.start, msf);
        }
    }
    out.insert(out.end(),
               {0, static_cast<uint8_t>(kAdrPosition | d.tracks.back().control), kLeadOutTrack, 0});
    TrackAddress(out, image_.leadOut(), msf);
    PutLength(out);
    return WithData(std::move(out));
}

// The header's first session is always 1 and its last session is the count; the one descriptor
// gives the first track of the last session and its start.
SimReply SimTocCommands::SessionInfo(bool msf) const {
    const DiscImageDescription& d = image_.description();
    const ImageTrack& first = image_.FirstTrackOf(d.sessions.back());
    std::vector<uint8_t> out = {0,
                                0,
                                1,
                                static_cast<uint8_t>(d.sessions.size()),
                                0,
                                static_cast<uint8_t>(kAdrPosition | first.control),
                                static_cast<uint8_t>(first.number),
                                0};
    TrackAddress(out, first.start, msf);
    PutLength(out);
    return WithData(std::move(out));
}

// Descriptors are 11 bytes; `time` sends numbers as BCD or binary by bcdFullToc, so track 12
// becomes 0x12 or 0x0C. Sessions below startSession are skipped, but the header still counts all
// of them.
SimReply SimTocCommands::FullToc(int startSession) const {
    const DiscImageDescription& d = image_.description();
    const bool bcd = d.bcdFullToc;
    const auto time = [bcd](int value) { return bcd ? ToBcd(value) : static_cast<uint8_t>(value); };
    std::vector<uint8_t> out = {0, 0, 1, static_cast<uint8_t>(d.sessions.size())};
    // POINT, control, ATIME (min, sec, frame), then PMIN, PSEC, PFRAME; numbers go through
    // `time` (BCD or binary), the disc type byte does not.
    const auto add = [&](const ImageSession& session, uint8_t adrControl, uint8_t point,
                         std::array<uint8_t, 3> atime, uint8_t zero, std::array<uint8_t, 3> ptime) {
        out.insert(out.end(), {static_cast<uint8_t>(session.number), adrControl, 0, point, atime[0],
                               atime[1], atime[2], zero, ptime[0], ptime[1], ptime[2]});
    };
    for (const ImageSession& session : d.sessions) {
        if (session.number < startSession) {
            continue;
        }
        const ImageTrack& first = image_.FirstTrackOf(session);
        // The session's last track is the final one in the track list that belongs to it; it stays
        // the first track when the session has only one.
        const ImageTrack* last = &first;
        for (const ImageTrack& track : d.tracks) {
            last = track.session == session.number ? &track : last;
        }
        const Msf leadOut = LbaToMsf(session.leadOut);
        // A0 carries the first track number and the disc type, A1 the last track number, A2 the
        // session's lead-out start; all three have a zero ATIME.
        add(session, static_cast<uint8_t>(kAdrPosition | first.control), 0xA0, {0, 0, 0}, 0,
            {time(first.number), DiscType(), 0});
        add(session, static_cast<uint8_t>(kAdrPosition | last->control), 0xA1, {0, 0, 0}, 0,
            {time(last->number), 0, 0});
        add(session, static_cast<uint8_t>(kAdrPosition | last->control), 0xA2, {0, 0, 0}, 0,
            {time(leadOut.minute), time(leadOut.second), time(leadOut.frame)});
        for (const ImageTrack& track : d.tracks) {
            if (track.session == session.number) {
                const Msf start = LbaToMsf(track.start);
                add(session, static_cast<uint8_t>(kAdrPosition | track.control), time(track.number),
                    {0, 0, 0}, 0, {time(start.minute), time(start.second), time(start.frame)});
            }
        }
        // Every session but the final one gets B0, whose byte between ATIME and PTIME is 1.
        // d.sessions is indexed by session number here, which relies on sessions being numbered
        // from 1 in list order: session 1's successor sits at index 1.
        if (session.number < static_cast<int>(d.sessions.size())) {
            // Mode 5 pointer B0: where the next session's program area starts, and the
            // outermost lead-out the disc allows.
            const Msf next = LbaToMsf(
                image_.FirstTrackOf(d.sessions[static_cast<size_t>(session.number)]).start);
            add(session, static_cast<uint8_t>(kAdrMultiSession | last->control), 0xB0,
                {time(next.minute), time(next.second), time(next.frame)}, time(1),
                {time(79), time(59), time(74)});
        }
    }
    PutLength(out);
    return WithData(std::move(out));
}

// The packs follow a 4-byte header of zeros; with no packs the reply is the header alone,
// reporting length 2.
SimReply SimTocCommands::CdText() const {
    std::vector<uint8_t> out = {0, 0, 0, 0};
    const std::vector<uint8_t>& packs = image_.cdTextPacks();
    out.insert(out.end(), packs.begin(), packs.end());
    PutLength(out);
    return WithData(std::move(out));
}

// Byte 2 may hold only SubQ (0x40). Format 3 also needs byte 6 to name a track of the image, which
// is what lets the dereference below go unchecked.
SimReply SimTocCommands::ReadSubchannel(std::span<const uint8_t> cdb) {
    CdbFields f(cdb);
    const uint8_t format = f.Byte(3);
    const uint8_t track = f.Byte(6);
    f.Clear(1, static_cast<uint8_t>(~kMsfBit & 0x1F))
        .Clear(2, 0xBF)
        .Require(format >= 1 && format <= 3, 3)
        .Clear(4)
        .Clear(5)
        .Require(format != 3 || image_.FindTrack(track) != nullptr, 6);
    if (!f.ok()) {
        return f.failure();
    }
    if (std::optional<SimReply> notReady = state_.MediumCheck()) {
        return *notReady;
    }
    const bool subQ = (f.Byte(2) & 0x40) != 0;
    const bool msf = (f.Byte(1) & kMsfBit) != 0;
    // Without SubQ only this header goes out, reporting length 0. The length sits in byte 3 alone;
    // the largest block here is 20 bytes, so byte 2 stays 0.
    std::vector<uint8_t> out = {0, kNoAudioStatus, 0, 0};
    const DiscImageDescription& d = image_.description();
    if (subQ && format == 1) {
        // A position outside every track is reported as in the first track, and the index is
        // always 1.
        const ImageTrack* at = image_.TrackAt(state_.position);
        const ImageTrack& current = at != nullptr ? *at : d.tracks.front();
        out.insert(out.end(), {1, static_cast<uint8_t>(kAdrPosition | current.control),
                               static_cast<uint8_t>(current.number), 1});
        TrackAddress(out, state_.position, msf);
        // Relative MSF converts the distance from the track start less kLeadInOffset; the LBA form
        // is the plain difference in sectors.
        if (msf) {
            const Msf relative = LbaToMsf(state_.position - current.start - kLeadInOffset);
            out.insert(out.end(), {0, relative.minute, relative.second, relative.frame});
        } else {
            PutBigEndian(out, static_cast<uint32_t>(state_.position - current.start));
        }
    } else if (subQ && format == 2) {
        // A non-empty catalog is read for 13 characters, so it must hold at least 13. An empty one
        // clears the valid bit and sends 13 zero bytes.
        const bool valid = !d.catalog.empty();
        out.insert(out.end(), {2, 0, 0, 0, static_cast<uint8_t>(valid ? 0x80 : 0)});
        for (size_t i = 0; i < 13; ++i) {
            out.push_back(valid ? static_cast<uint8_t>(d.catalog[i]) : 0);
        }
        out.insert(out.end(), {0, 0});
    } else if (subQ && format == 3) {
        const ImageTrack& wanted = *image_.FindTrack(track);
        // With an ISRC the byte uses ADR 3 and 12 characters are read, so a present ISRC must hold
        // at least 12. Without one it uses ADR 1 and sends 12 zeros.
        const bool valid = !wanted.isrc.empty();
        out.insert(
            out.end(),
            {3, static_cast<uint8_t>((valid ? 0x30 : kAdrPosition) | wanted.control),
             static_cast<uint8_t>(wanted.number), 0, static_cast<uint8_t>(valid ? 0x80 : 0)});
        for (size_t i = 0; i < 12; ++i) {
            out.push_back(valid ? static_cast<uint8_t>(wanted.isrc[i]) : 0);
        }
        out.insert(out.end(), {0, 0, 0});
    }
    out[3] = static_cast<uint8_t>(out.size() - 4);
    SimReply reply = WithData(std::move(out));
    // Trimmed to bytes 7-8 like READ TOC; byte 3 keeps the untrimmed count.
    const size_t allocation = f.BigEndian(7, 2);
    if (reply.data.size() > allocation) {
        reply.data.resize(allocation);
    }
    return reply;
}

}  // namespace tunovex
