#include "disc/SimReadCommands.h"

#include <algorithm>
#include <climits>

#include "disc/CdbFields.h"
#include "disc/SubchannelQ.h"

namespace tunovex {
namespace {

constexpr size_t kMainSize = 2352;
constexpr size_t kSubcodeSize = 96;
constexpr uint8_t kXaForm2Bit = 0x20;  // sub-header submode

enum class SectorKind { Audio, Mode1, Form1, Form2 };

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

void Append(std::vector<uint8_t>& out, std::span<const uint8_t> bytes) {
    out.insert(out.end(), bytes.begin(), bytes.end());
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
                       std::span<const uint8_t, kImageSectorSize> raw, std::vector<uint8_t>& out) {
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
    if ((headers & 0x02) != 0 && xa) {
        Append(out, raw.subspan(16, 8));
    }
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

SimReply SimReadCommands::ReadRange(int32_t lba, uint32_t count, size_t sectorBytesHint,
                                    size_t bufferSize, const SectorWriter& writer) {
    if (std::optional<SimReply> notReady = state_.MediumCheck()) {
        return *notReady;
    }
    const int64_t end = static_cast<int64_t>(lba) + count;
    if (count > 0) {
        // Track areas run without gaps inside a session, so the range is readable when its
        // first and last sectors lie in the same session.
        const ImageTrack* first = image_.TrackAt(lba);
        const ImageTrack* last =
            end - 1 <= INT32_MAX ? image_.TrackAt(static_cast<int32_t>(end - 1)) : nullptr;
        if (first == nullptr || last == nullptr || first->session != last->session) {
            SimReply reply = SimReply::Check(SenseKey::kIllegalRequest, 0x21, 0x00);
            reply.sense->information =
                static_cast<uint32_t>(first == nullptr ? lba : image_.SessionOf(*first).leadOut);
            return reply;
        }
    }
    const FaultRules& faults = state_.faults;
    if (faults.hangLba && *faults.hangLba >= static_cast<uint32_t>(std::max(lba, 0)) &&
        *faults.hangLba < end) {
        SimReply reply;
        reply.hangs = true;
        return reply;
    }
    SimReply reply;
    reply.data.reserve(std::min(bufferSize, sectorBytesHint * count));
    std::array<uint8_t, kImageSectorSize> raw{};
    for (int64_t at = lba; at < end; ++at) {
        const auto sector = static_cast<int32_t>(at);
        if (faults.mediumErrorLba && *faults.mediumErrorLba == static_cast<uint32_t>(sector)) {
            SimReply failed = SimReply::Check(SenseKey::kMediumError, 0x11, 0x00);
            failed.sense->information = static_cast<uint32_t>(sector);
            return failed;
        }
        if (!image_.ReadSector(sector, raw)) {
            SimReply failed = SimReply::Check(SenseKey::kMediumError, 0x11, 0x00);
            failed.sense->information = static_cast<uint32_t>(sector);
            return failed;
        }
        if (std::optional<SimReply> refused =
                writer(sector, *image_.TrackAt(sector), raw, reply.data)) {
            return *refused;
        }
        state_.position = sector;
        if (reply.data.size() > bufferSize) {
            reply.data.resize(bufferSize);
            reply.overrun = true;
            break;
        }
    }
    return reply;
}

SimReply SimReadCommands::ReadCd(std::span<const uint8_t> cdb, size_t bufferSize) {
    CdbFields f(cdb);
    const uint8_t expected = (f.Byte(1) >> 2) & 0x07;
    const uint8_t flags = f.Byte(9);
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
    const uint32_t count = f.BigEndian(6, 3);
    const SectorWriter writer = [&](int32_t at, const ImageTrack& track,
                                    std::span<const uint8_t, kImageSectorSize> raw,
                                    std::vector<uint8_t>& out) -> std::optional<SimReply> {
        const SectorKind kind = KindOf(track, raw);
        const bool matches = expected == 0 || (expected == 1 && kind == SectorKind::Audio) ||
                             (expected == 2 && kind == SectorKind::Mode1) ||
                             (expected == 4 && kind == SectorKind::Form1) ||
                             (expected == 5 && kind == SectorKind::Form2);
        if (!matches) {
            return IllegalModeForTrack();
        }
        AppendMainChannel(flags, kind, raw, out);
        if (subchannel == 2) {
            Append(out, FormattedQ(track.control, track.number, track.start, at));
        } else if (subchannel == 4) {
            Append(out, raw.subspan(kMainSize, kSubcodeSize));
        }
        return std::nullopt;
    };
    return ReadRange(lba, count, kImageSectorSize, bufferSize, writer);
}

SimReply SimReadCommands::Read10(std::span<const uint8_t> cdb, size_t bufferSize) {
    CdbFields f(cdb);
    f.Clear(1, 0x07).Clear(6);
    if (!f.ok()) {
        return f.failure();
    }
    const auto lba = static_cast<int32_t>(f.BigEndian(2, 4));
    const uint32_t count = f.BigEndian(7, 2);
    const uint32_t blockLength = state_.blockLength;
    const SectorWriter writer = [&](int32_t at, const ImageTrack& track,
                                    std::span<const uint8_t, kImageSectorSize> raw,
                                    std::vector<uint8_t>& out) -> std::optional<SimReply> {
        const SectorKind kind = KindOf(track, raw);
        const bool audio = kind == SectorKind::Audio;
        switch (blockLength) {
            case 2048:
                if (audio || kind == SectorKind::Form2) {
                    return IllegalModeForTrack();
                }
                Append(out, raw.subspan(kind == SectorKind::Mode1 ? 16 : 24, 2048));
                break;
            case 2336:
            case 2340:
                if (audio) {
                    return IllegalModeForTrack();
                }
                Append(out, raw.subspan(kMainSize - blockLength, blockLength));
                break;
            case 2368:
                Append(out, raw.first(kMainSize));
                Append(out, FormattedQ(track.control, track.number, track.start, at));
                break;
            default:  // 2352 and 2448, the only others a block descriptor may set
                Append(out, raw.first(blockLength));
                break;
        }
        return std::nullopt;
    };
    return ReadRange(lba, count, blockLength, bufferSize, writer);
}

SimReply SimReadCommands::ReadCdda(std::span<const uint8_t> cdb, size_t bufferSize) {
    CdbFields f(cdb);
    const uint8_t selector = f.Byte(10);
    f.Clear(1, 0x1F)
        .Require(selector <= 3, 10)
        .Require(!(selector >= 2 && state_.faults.noSubcode), 10);
    if (!f.ok()) {
        return f.failure();
    }
    const auto lba = static_cast<int32_t>(f.BigEndian(2, 4));
    const uint32_t count = f.BigEndian(6, 4);
    const SectorWriter writer = [&](int32_t at, const ImageTrack& track,
                                    std::span<const uint8_t, kImageSectorSize> raw,
                                    std::vector<uint8_t>& out) -> std::optional<SimReply> {
        if (track.mode != TrackMode::Audio) {
            return IllegalModeForTrack();
        }
        if (selector != 3) {
            Append(out, raw.first(kMainSize));
        }
        if (selector == 1) {
            Append(out, FormattedQ(track.control, track.number, track.start, at));
        } else if (selector >= 2) {
            Append(out, raw.subspan(kMainSize, kSubcodeSize));
        }
        return std::nullopt;
    };
    return ReadRange(lba, count, kImageSectorSize, bufferSize, writer);
}

}  // namespace tunovex
