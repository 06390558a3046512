/*
 * Gives capture tests a drive-free DiscCapture whose track lengths, disc readiness, sub-code
 * support and read-error position are public fields set by the test. CaptureTrack appends every
 * requested track to captured before any check. It then writes the WAV header and loops a chunk at
 * a time: it fills sectors from the SetSectors callback, writes their audio, converts their
 * sub-code when records are wanted, and then pumps messages, updates progress and handles a stop
 * request. The converter is reset at the start of each track, so sub-code sync state never carries
 * over between tracks.
 */
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "core/MessagePump.h"
#include "core/Prompt.h"
#include "encode/DiscCapture.h"
#include "encode/OutputFile.h"
#include "encode/RawSector.h"
#include "encode/SplitProgress.h"
#include "encode/SubcodeConverter.h"
#include "encode/WaveHeader.h"

namespace tunovex::test {

// A capture session without a drive: tracks of given lengths whose 2448-byte sectors (audio,
// then R-W sub-code) come from `sectors`. It captures as the session does: WAV header for the
// whole track, 26 sectors a request, messages let through, progress and the cancel question
// after each request, padding at the end. A read error can be planted at a sector.
class FakeDiscCapture : public DiscCapture {
public:
    using SectorSource =
        std::function<void(int track, int32_t sector, std::span<uint8_t, kRawSectorSize> bytes)>;

    FakeDiscCapture(Prompt& prompt, MessagePump& pump, SubcodeConverter::SyncSource sync)
        : prompt_(prompt), pump_(pump), converter_(std::move(sync)) {}

    bool SubcodeCapable() const override { return subcodeCapable; }

    int CaptureTrack(int trackNumber, const CaptureTarget& target,
                     SplitProgress& progress) override {
        captured.push_back(trackNumber);
        // With no disc the call reports done without writing anything.
        if (!ready) {
            return kCaptureDone;
        }
        const auto length = trackLengths.find(trackNumber);
        if (length == trackLengths.end()) {
            return kCaptureFailed;
        }
        converter_.Reset();
        const int32_t sectors = length->second;
        // The data size is the sector count times the audio bytes per sector. The returned padding
        // is written after the last sector.
        const uint32_t pad =
            WriteWaveHeader(static_cast<uint32_t>(sectors) * kSectorAudioSize, &target.audio);
        progress.SetFileProgress(0);
        std::vector<uint8_t> chunk(kSectorsPerChunk * kRawSectorSize);
        int lastPercent = -1;
        int32_t done = 0;
        while (done < sectors) {
            const int32_t count = std::min<int32_t>(kSectorsPerChunk, sectors - done);
            // A planted error fails the whole chunk that contains it, before any of that chunk's
            // sectors are written. With 26 sectors a chunk, an error at sector 30 fails after
            // sectors 0 to 25 were written.
            if (failAt && failAt->first == trackNumber && failAt->second >= done &&
                failAt->second < done + count) {
                return kCaptureFailed;
            }
            for (int32_t s = 0; s < count; ++s) {
                const std::span<uint8_t, kRawSectorSize> sector(
                    chunk.data() + static_cast<size_t>(s) * kRawSectorSize, kRawSectorSize);
                // Without a source, sectors keep whatever the reused chunk buffer held, zeros at
                // first.
                if (sectors_) {
                    sectors_(trackNumber, done + s, sector);
                }
                target.audio.Write(std::span<const uint8_t>(sector).first(kSectorAudioSize));
                if (target.records != nullptr) {
                    converter_.ConvertSubcodeBlock(std::span<const uint8_t>(sector)
                                                       .subspan(kSectorAudioSize)
                                                       .first<kSubcodeBlockSize>(),
                                                   *target.records);
                }
            }
            done += count;
            pump_.Pump();
            // The 64-bit product avoids overflow. For example, 13 of 52 sectors gives 25. The
            // status text is shown only when the percentage rises.
            const int percent = static_cast<int>(int64_t{done} * 100 / sectors);
            if (percent > lastPercent) {
                progress.SetFileProgress(percent);
                char text[96];
                std::snprintf(text, sizeof text,
                              "Status : (%d/%d) File capturing... Please wait, %d%c Complete",
                              target.songNumber, target.songCount, percent, '%');
                progress.ShowStatus(text);
                lastPercent = percent;
            }
            // OK on the cancel question ends the track as done without its padding; Cancel clears
            // the request and capture goes on.
            if (progress.StopRequested()) {
                if (prompt_.Ask({"Do you really want to cancel ?", kWindowCaption,
                                 PromptIcon::Warning, PromptButtons::OkCancel}) ==
                    PromptAnswer::Ok) {
                    return kCaptureDone;
                }
                progress.ClearStopRequest();
            }
        }
        target.audio.WriteZeros(pad);
        return kCaptureDone;
    }

    void SetSectors(SectorSource sectors) { sectors_ = std::move(sectors); }

    std::map<int, int32_t> trackLengths;  // track number -> sectors
    bool subcodeCapable = true;
    bool ready = true;                              // false: the drive has no disc
    std::optional<std::pair<int, int32_t>> failAt;  // track, sector of a read error
    std::vector<int> captured;

private:
    Prompt& prompt_;
    MessagePump& pump_;
    SubcodeConverter converter_;
    SectorSource sectors_;
};

}  // namespace tunovex::test
