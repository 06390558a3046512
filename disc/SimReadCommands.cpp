/*
 * Implements the simulated drive's read commands. Each command checks its CDB with CdbFields and
 * gives ReadRange a SectorWriter lambda that formats one raw image sector. ReadRange checks the
 * medium, the session of the range and the fault rules, reads the image 32 sectors at a time and
 * calls the writer for each sector. SectorOutput writes into the caller's buffer but counts every
 * byte offered, so bytes past its end show up as an overrun while the placed bytes stay. Seek10
 * sets the sector the vendor read starts from, and VendorRead moves it on after each read without
 * sense.
 */
#include "disc/SimReadCommands.h"

#include <algorithm>
#include <climits>

#include "disc/CdbFields.h"
#include "disc/Msf.h"
#include "disc/SectorFixups.h"
#include "disc/SubchannelQ.h"

namespace tunovex {
namespace {

// Each image sector holds the 2352-byte main channel followed by 96 subcode bytes.
constexpr size_t kMainSize = 2352;
constexpr size_t kSubcodeSize = 96;
constexpr uint8_t kXaForm2Bit = 0x20;  // sub-header submode

enum class SectorKind { Audio, Mode1, Form1, Form2 };

// For Mode 2 tracks, the kind comes from the submode byte of the sub-header: 12 sync bytes and 4
// header bytes, then the sub-header, whose third byte is at offset 18.
SectorKind KindOf(const ImageTrack& track, std::span<const uint8_t, kImageSectorSize> raw) {
    switch (track.mode) {
        case TrackMode::Audio:
            return SectorKind::Audio;
        case TrackMode::Mode1:
            return SectorKind::Mode1;
        case TrackMode::Mode2:
            break;
    }
    return (raw[18] & kXaForm2Bit) != 0 ? SectorKind::Form2 : SectorKind::Form1;
}

SimReply IllegalModeForTrack() {
    return SimReply::Check(SenseKey::kIllegalRequest, 0x64, 0x00);
}

using SectorOutput = SimReadCommands::SectorOutput;

void Append(SectorOutput& out, std::span<const uint8_t> bytes) {
    out.Append(bytes);
}

// Whether READ CD's main-channel selection is one MMC allows: EDC/ECC only with user data, sync
// only with the header, and no C2 error information (this drive has none).
bool ValidMainSelection(uint8_t flags) {
    const bool sync = (flags & 0x80) != 0;
    const uint8_t headers = (flags >> 5) & 0x03;
    const bool user = (flags & 0x10) != 0;
    const bool edc = (flags & 0x08) != 0;
    const bool c2 = (flags & 0x06) != 0;
    const bool reserved = (flags & 0x01) != 0;
    return !c2 && !reserved && !(edc && !user) && !(sync && (headers & 0x01) == 0);
}

// The main-channel fields READ CD selected, in disc order.
void AppendMainChannel(uint8_t flags, SectorKind kind,
                       std::span<const uint8_t, kImageSectorSize> raw, SectorOutput& out) {
    // For audio, any main-channel bit gives the whole 2352 bytes.
    if (kind == SectorKind::Audio) {
        if ((flags & 0xF8) != 0) {
            Append(out, raw.first(kMainSize));
        }
        return;
    }
    const bool xa = kind == SectorKind::Form1 || kind == SectorKind::Form2;
    const uint8_t headers = (flags >> 5) & 0x03;
    if ((flags & 0x80) != 0) {
        Append(out, raw.subspan(0, 12));
    }
    if ((headers & 0x01) != 0) {
        Append(out, raw.subspan(12, 4));
    }
    // Only XA sectors have a sub-header, so on Mode 1 this header code adds nothing.
    if ((headers & 0x02) != 0 && xa) {
        Append(out, raw.subspan(16, 8));
    }
    // EDC/ECC is whatever follows the user data: 288 bytes for Mode 1, 280 for Form 1 and 4 for
    // Form 2.
    const size_t userStart = xa ? 24 : 16;
    const size_t userSize = kind == SectorKind::Form2 ? 2324 : 2048;
    if ((flags & 0x10) != 0) {
        Append(out, raw.subspan(userStart, userSize));
    }
    if ((flags & 0x08) != 0) {
        Append(out, raw.subspan(userStart + userSize, kMainSize - userStart - userSize));
    }
}

}  // namespace

// Bytes beyond the buffer are dropped, but total_ still counts them. This lets the caller see an
// overrun without writing past the buffer.
void SimReadCommands::SectorOutput::Append(std::span<const uint8_t> bytes) {
    const size_t room = buffer_.size() - placed();
    const size_t fits = std::min(room, bytes.size());
    std::copy_n(bytes.begin(), fits, buffer_.begin() + static_cast<ptrdiff_t>(placed()));
    total_ += bytes.size();
}

// Returns only the part of the last `count` bytes that reached the buffer. It is empty when all of
// them fell past its end.
std::span<uint8_t> SimReadCommands::SectorOutput::Last(size_t count) {
    const size_t end = placed();
    const size_t start = total_ >= count ? total_ - count : 0;
    return start >= end ? std::span<uint8_t>() : buffer_.subspan(start, end - start);
}

// FormattedQ gives the disc's BCD layout, and the drive quirk reshapes it. Binary converts track,
// index and both times but leaves byte 6 and the CRC as they are.
std::array<uint8_t, 16> SimReadCommands::DriveQ(const ImageTrack& track, int32_t lba) const {
    std::array<uint8_t, 16> q = FormattedQ(track.control, track.number, track.start, lba);
    const std::array<uint8_t, 16> disc = q;
    switch (image_.description().quirks.formattedQ) {
        case FormattedQLayout::Bcd:
            break;
        case FormattedQLayout::Binary:
            for (const size_t at : {1, 2, 3, 4, 5, 7, 8, 9}) {
                q[at] = static_cast<uint8_t>(FromBcd(disc[at]));
            }
            break;
        case FormattedQLayout::BinaryTrackIndex:
            q[1] = static_cast<uint8_t>(FromBcd(disc[1]));
            q[2] = static_cast<uint8_t>(FromBcd(disc[2]));
            break;
        case FormattedQLayout::AbsoluteTimeFirst:
            // control, absolute time, track, index, relative time, zero, CRC
            q = {disc[0], disc[7], disc[8],  disc[9],  disc[1], disc[2], disc[3], disc[4],
                 disc[5], disc[6], disc[10], disc[11], 0,       0,       0,       0};
            break;
    }
    return q;
}

// The quirks apply only to the whole main channel. Descrambling runs only when the full sector
// landed in the buffer, never on a clipped part.
void SimReadCommands::AppendRaw(const ImageTrack& track,
                                std::span<const uint8_t, kImageSectorSize> raw,
                                SectorOutput& out) const {
    out.Append(raw.first(kMainSize));
    const DriveQuirks& quirks = image_.description().quirks;
    if (track.mode == TrackMode::Audio && quirks.bigEndianAudio) {
        SwapAudioBytes(out.Last(kMainSize));
    } else if (track.mode != TrackMode::Audio && quirks.scrambledData) {
        const std::span<uint8_t> sector = out.Last(kMainSize);
        if (sector.size() == kMainSize) {
            DescrambleSector(sector);  // the same XOR scrambles
        }
    }
}

SimReply SimReadCommands::ReadRange(int32_t lba, uint32_t count, std::span<uint8_t> out,
                                    const SectorWriter& writer) {
    // The medium check comes first, so NOT READY takes priority over range errors. Each call here
    // uses up one becoming-ready poll.
    if (std::optional<SimReply> notReady = state_.MediumCheck()) {
        return *notReady;
    }
    // The end is computed in 64 bits, so an LBA of INT32_MAX with a count of 2 does not overflow.
    const int64_t end = static_cast<int64_t>(lba) + count;
    if (count > 0) {
        // Track areas run without gaps inside a session, so the range is readable when its
        // first and last sectors lie in the same session.
        const ImageTrack* first = image_.TrackAt(lba);
        const ImageTrack* last =
            end - 1 <= INT32_MAX ? image_.TrackAt(static_cast<int32_t>(end - 1)) : nullptr;
        if (first == nullptr || last == nullptr || first->session != last->session) {
            SimReply reply = SimReply::Check(SenseKey::kIllegalRequest, 0x21, 0x00);
            // The information field is the starting LBA when that sector has no track. Otherwise
            // it is the lead-out of the first sector's session, the first sector past the readable
            // area.
            reply.sense->information =
                static_cast<uint32_t>(first == nullptr ? lba : image_.SessionOf(*first).leadOut);
            return reply;
        }
    }
    const FaultRules& faults = state_.faults;
    // A negative start is clipped to 0 before the compare. A hang returns no data and no sense.
    if (faults.hangLba && *faults.hangLba >= static_cast<uint32_t>(std::max(lba, 0)) &&
        *faults.hangLba < end) {
        SimReply reply;
        reply.hangs = true;
        return reply;
    }
    SectorOutput output(out);
    // The scratch buffer lives in the drive state, so its capacity carries over from one command
    // to the next.
    std::vector<uint8_t>& raw = state_.readScratch;
    constexpr uint32_t kBatch = 32;  // sectors read from the image at a time
    const ImageTrack* track = nullptr;
    int32_t trackEnd = 0;
    for (int64_t batchStart = lba; batchStart < end && !output.overrun(); batchStart += kBatch) {
        const auto batch = static_cast<uint32_t>(std::min<int64_t>(kBatch, end - batchStart));
        raw.resize(size_t{batch} * kImageSectorSize);
        // When a batch read fails, the error is reported at the batch's first sector. The sectors
        // before it stay placed.
        const bool read = image_.ReadSectors(static_cast<int32_t>(batchStart), batch, raw);
        for (uint32_t k = 0; k < batch; ++k) {
            const auto sector = static_cast<int32_t>(batchStart + k);
            if (!read || (faults.mediumErrorLba &&
                          *faults.mediumErrorLba == static_cast<uint32_t>(sector))) {
                SimReply failed = SimReply::Check(SenseKey::kMediumError, 0x11, 0x00);
                failed.sense->information = static_cast<uint32_t>(sector);
                failed.placed = output.placed();
                failed.placedInBuffer = true;
                return failed;
            }
            // A track is looked up only when the range crosses into the next track.
            if (track == nullptr || sector >= trackEnd) {
                track = image_.TrackAt(sector);
                trackEnd = image_.TrackEnd(*track);
            }
            const std::span<const uint8_t, kImageSectorSize> bytes(
                raw.data() + size_t{k} * kImageSectorSize, kImageSectorSize);
            if (std::optional<SimReply> refused = writer(sector, *track, bytes, output)) {
                refused->placed = output.placed();
                refused->placedInBuffer = true;
                return *refused;
            }
            // The position is updated sector by sector, so after a later failure it holds the last
            // sector written.
            state_.position = sector;
            if (output.overrun()) {
                break;
            }
        }
    }
    SimReply reply;
    reply.placed = output.placed();
    reply.placedInBuffer = true;
    reply.overrun = output.overrun();
    return reply;
}

SimReply SimReadCommands::ReadCd(std::span<const uint8_t> cdb, std::span<uint8_t> out) {
    CdbFields f(cdb);
    // Bits 4 to 2 of byte 1 give the expected sector type: 0 any, 1 audio, 2 Mode 1, 4 Form 1, 5
    // Form 2. A mismatch with a sector fails at that sector.
    const uint8_t expected = (f.Byte(1) >> 2) & 0x07;
    const uint8_t flags = f.Byte(9);
    // 0 selects no subchannel, 2 the formatted Q and 4 the raw 96 bytes. The noSubcode fault
    // refuses 4.
    const uint8_t subchannel = f.Byte(10) & 0x07;
    f.Require(expected <= 5, 1)
        .Clear(1, 0x01)
        .Require(ValidMainSelection(flags), 9)
        .Clear(10, 0xF8)
        .Require(subchannel == 0 || subchannel == 2 || subchannel == 4, 10)
        .Require(!(subchannel == 4 && state_.faults.noSubcode), 10);
    if (!f.ok()) {
        return f.failure();
    }
    const auto lba = static_cast<int32_t>(f.BigEndian(2, 4));
    // The transfer length is the 24-bit field in bytes 6 to 8.
    const uint32_t count = f.BigEndian(6, 3);
    const bool noSync = image_.description().quirks.noSync;
    const SectorWriter writer = [&](int32_t at, const ImageTrack& track,
                                    std::span<const uint8_t, kImageSectorSize> raw,
                                    SectorOutput& output) -> std::optional<SimReply> {
        const SectorKind kind = KindOf(track, raw);
        const bool matches = expected == 0 || (expected == 1 && kind == SectorKind::Audio) ||
                             (expected == 2 && kind == SectorKind::Mode1) ||
                             (expected == 4 && kind == SectorKind::Form1) ||
                             (expected == 5 && kind == SectorKind::Form2);
        if (!matches) {
            return IllegalModeForTrack();
        }
        // With the noSync quirk, asking for sync on a data sector fails. The check is made per
        // sector, so earlier sectors stay placed.
        if (noSync && kind != SectorKind::Audio && (flags & 0x80) != 0) {
            return SimReply::InvalidField(9);
        }
        // Only a whole main channel with no subchannel goes through AppendRaw and so through the
        // byte-order and scrambling quirks. Every other selection copies the image bytes
        // unchanged.
        const bool wholeMain = kind == SectorKind::Audio ? (flags & 0xF8) != 0 : flags == 0xF8;
        if (wholeMain && subchannel == 0) {
            AppendRaw(track, raw, output);
        } else {
            AppendMainChannel(flags, kind, raw, output);
        }
        if (subchannel == 2) {
            Append(output, DriveQ(track, at));
        } else if (subchannel == 4) {
            Append(output, raw.subspan(kMainSize, kSubcodeSize));
        }
        return std::nullopt;
    };
    return ReadRange(lba, count, out, writer);
}

SimReply SimReadCommands::Read10(std::span<const uint8_t> cdb, std::span<uint8_t> out) {
    CdbFields f(cdb);
    f.Clear(1, 0x07).Clear(6);
    if (!f.ok()) {
        return f.failure();
    }
    const auto lba = static_cast<int32_t>(f.BigEndian(2, 4));
    const uint32_t count = f.BigEndian(7, 2);
    // The block length is fixed for the whole command from the last accepted block descriptor.
    const uint32_t blockLength = state_.blockLength;
    const SectorWriter writer = [&](int32_t at, const ImageTrack& track,
                                    std::span<const uint8_t, kImageSectorSize> raw,
                                    SectorOutput& output) -> std::optional<SimReply> {
        const SectorKind kind = KindOf(track, raw);
        const bool audio = kind == SectorKind::Audio;
        switch (blockLength) {
            case 2048:
                // 2048 gives the user data of Mode 1 (at offset 16) or Form 1 (at offset 24).
                // Audio and Form 2 sectors are refused.
                if (audio || kind == SectorKind::Form2) {
                    return IllegalModeForTrack();
                }
                Append(output, raw.subspan(kind == SectorKind::Mode1 ? 16 : 24, 2048));
                break;
            case 2336:
            case 2340:
                if (audio) {
                    return IllegalModeForTrack();
                }
                // These are the last bytes of the main channel: 2336 starts at offset 16 (after
                // the header) and 2340 starts at offset 12 (after the sync).
                Append(output, raw.subspan(kMainSize - blockLength, blockLength));
                break;
            case 2352:
                AppendRaw(track, raw, output);
                break;
            case 2368:
                // 2368 is the main channel without the quirks, followed by the 16-byte formatted
                // Q. 2448 is the main channel plus the raw subcode straight from the image.
                Append(output, raw.first(kMainSize));
                Append(output, DriveQ(track, at));
                break;
            default:  // 2448, the only other a block descriptor may set
                Append(output, raw.first(blockLength));
                break;
        }
        return std::nullopt;
    };
    return ReadRange(lba, count, out, writer);
}

SimReply SimReadCommands::ReadCdda(std::span<const uint8_t> cdb, std::span<uint8_t> out) {
    CdbFields f(cdb);
    // Selector 0 gives the main channel with its quirks, 1 adds the formatted Q, 2 adds the raw
    // subcode and 3 gives the subcode alone. The noSubcode fault refuses 2 and 3.
    const uint8_t selector = f.Byte(10);
    f.Clear(1, 0x1F)
        .Require(selector <= 3, 10)
        .Require(!(selector >= 2 && state_.faults.noSubcode), 10);
    if (!f.ok()) {
        return f.failure();
    }
    const auto lba = static_cast<int32_t>(f.BigEndian(2, 4));
    // The count is the full 32 bits of bytes 6 to 9.
    const uint32_t count = f.BigEndian(6, 4);
    const SectorWriter writer = [&](int32_t at, const ImageTrack& track,
                                    std::span<const uint8_t, kImageSectorSize> raw,
                                    SectorOutput& output) -> std::optional<SimReply> {
        if (track.mode != TrackMode::Audio) {
            return IllegalModeForTrack();
        }
        if (selector == 0) {
            AppendRaw(track, raw, output);
        } else if (selector != 3) {
            Append(output, raw.first(kMainSize));
        }
        if (selector == 1) {
            Append(output, DriveQ(track, at));
        } else if (selector >= 2) {
            Append(output, raw.subspan(kMainSize, kSubcodeSize));
        }
        return std::nullopt;
    };
    return ReadRange(lba, count, out, writer);
}

// The field checks come before the medium check. A successful seek moves only vendorReadLba, not
// the read position.
SimReply SimReadCommands::Seek10(std::span<const uint8_t> cdb) {
    CdbFields f(cdb);
    f.Clear(1, 0x1F).Clear(6).Clear(7).Clear(8);
    if (!f.ok()) {
        return f.failure();
    }
    if (std::optional<SimReply> notReady = state_.MediumCheck()) {
        return *notReady;
    }
    const auto lba = static_cast<int32_t>(f.BigEndian(2, 4));
    if (image_.TrackAt(lba) == nullptr) {
        SimReply reply = SimReply::Check(SenseKey::kIllegalRequest, 0x21, 0x00);
        reply.sense->information = static_cast<uint32_t>(lba);
        return reply;
    }
    state_.vendorReadLba = lba;
    return SimReply{};
}

SimReply SimReadCommands::VendorRead(std::span<const uint8_t> cdb, std::span<uint8_t> out) {
    CdbFields f(cdb);
    // Bytes 1 to 3 give a byte count, not a sector count. It must be a whole number of 2352-byte
    // sectors; for example, 7056 reads 3 sectors.
    const uint32_t length = f.BigEndian(1, 3);
    f.Require(length % kMainSize == 0, 3);
    for (size_t at = 4; at <= 8; ++at) {
        f.Clear(at);
    }
    if (!f.ok()) {
        return f.failure();
    }
    const auto count = static_cast<uint32_t>(length / kMainSize);
    const SectorWriter writer = [&](int32_t, const ImageTrack& track,
                                    std::span<const uint8_t, kImageSectorSize> raw,
                                    SectorOutput& output) -> std::optional<SimReply> {
        AppendRaw(track, raw, output);
        return std::nullopt;
    };
    SimReply reply = ReadRange(state_.vendorReadLba, count, out, writer);
    // Only a reply without sense moves the start on. A read that overran the buffer still advances
    // by the full count.
    if (!reply.sense) {
        state_.vendorReadLba += static_cast<int32_t>(count);
    }
    return reply;
}

}  // namespace tunovex
