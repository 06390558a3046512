/*
 * Splits a raw capture sector by sector. Each sector's audio goes into a WAV OutputFile after its
 * header, and each subcode block goes to the SubcodeConverter, which writes the record file. Work
 * runs in chunks that fill the shared sector buffer; after each chunk the pump runs, progress is
 * shown and any Stop request is confirmed. Fail shows a failure in a prompt before returning it,
 * and the OutputFile destructors then drop the uncommitted temporaries. BinaryDataSplit runs the
 * split and then hands the WAV file to the encoder.
 */
#include "encode/RawCaptureSplitter.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>

#include "core/MessagePump.h"
#include "core/Prompt.h"
#include "core/SongNames.h"
#include "encode/InputFile.h"
#include "encode/Mp3Encoder.h"
#include "encode/OutputFile.h"
#include "encode/RawSector.h"
#include "encode/SplitProgress.h"
#include "encode/SubcodeConverter.h"
#include "encode/WaveHeader.h"

namespace tunovex {
namespace {

constexpr const char* kCaption = "Tunovex";

std::string SplittingStatus(int percent) {
    char text[96];
    // The '%' passed to %c prints the percent sign after the number, so 42 ends the text with "42%
    // Complete".
    std::snprintf(text, sizeof text, "Status : File splitting... Please wait, %d%c Complete",
                  percent, '%');
    return text;
}

}  // namespace

RawCaptureSplitter::Outputs RawCaptureSplitter::OutputsFor(const std::string& binPath,
                                                           const std::string& directory) {
    const std::string base = BaseName(FileNameOf(binPath));
    return {JoinPath(directory, base + ".wav"), JoinPath(directory, base + ".rw"),
            JoinPath(directory, base + ".mp3")};
}

RawCaptureSplitter::RawCaptureSplitter(SubcodeConverter& converter, std::span<uint8_t> sectorBuffer,
                                       SplitProgress& progress, MessagePump& pump, Prompt& prompt)
    : converter_(converter),
      buffer_(sectorBuffer),
      progress_(progress),
      pump_(pump),
      prompt_(prompt) {}

Status RawCaptureSplitter::Fail(const Status& failure) {
    // Progress is reset before the blocking prompt, so the bar is empty while the warning is
    // shown.
    progress_.SetFileProgress(0);
    prompt_.Ask({failure.message(), kCaption, PromptIcon::Warning, PromptButtons::Ok});
    return failure;
}

Status RawCaptureSplitter::SplitFile(const std::string& binPath, const std::string& audioPath,
                                     const std::string& recordPath) {
    // With the 65536-byte shared buffer this is 26 sectors (63648 bytes) per chunk; a span shorter
    // than 2448 bytes gives 0.
    const size_t chunkSectors = std::min(kSectorsPerChunk, buffer_.size() / kRawSectorSize);
    if (chunkSectors == 0) {
        return Fail({StatusCode::InvalidInput, "The sector buffer is too small."});
    }
    // The source is opened first, so a missing one leaves no empty outputs behind.
    InputFile source;
    if (Status opened = source.Open(binPath); !opened.ok()) {
        return Fail(opened);
    }
    // Trailing bytes that do not make up a whole sector are ignored.
    const uint64_t sectors = source.size() / kRawSectorSize;
    // Checked before any output is created, so a capture that is too long leaves no temporaries.
    if (!FitsWaveHeader(sectors * kSectorAudioSize)) {
        return Fail({StatusCode::InvalidInput,
                     "Cannot split " + binPath + ": its audio is too long for a WAV file"});
    }
    OutputFile audio;
    OutputFile records;
    if (Status created = audio.Create(audioPath); !created.ok()) {
        return Fail(created);
    }
    if (Status created = records.Create(recordPath); !created.ok()) {
        return Fail(created);
    }

    // The reset keeps state from an earlier capture out of this record file.
    converter_.Reset();
    // The header is given the final audio length up front; the returned pad count of zeros is
    // written after the audio, just before Commit.
    const uint32_t padCount =
        WriteWaveHeader(static_cast<uint32_t>(sectors * kSectorAudioSize), &audio);
    progress_.SetFileProgress(0);
    int lastPercent = -1;
    bool cancelled = false;
    uint64_t done = 0;
    while (done < sectors) {
        const size_t count = static_cast<size_t>(std::min<uint64_t>(chunkSectors, sectors - done));
        const std::span<uint8_t> chunk = buffer_.first(count * kRawSectorSize);
        size_t got = 0;
        if (Status read = source.Read(chunk, got); !read.ok()) {
            return Fail(read);
        }
        // The size was taken at Open, so a short read means the file got shorter during the split.
        if (got < chunk.size()) {
            return Fail({StatusCode::IoError, "Cannot read " + binPath + ": the file got shorter"});
        }
        for (size_t s = 0; s < count; ++s) {
            const std::span<const uint8_t> sector = chunk.subspan(s * kRawSectorSize);
            audio.Write(sector.first(kSectorAudioSize));
            // The 96 bytes after each sector's audio are its subcode block; the converter writes
            // into `records` itself.
            converter_.ConvertSubcodeBlock(
                sector.subspan(kSectorAudioSize).first<kSubcodeBlockSize>(), records);
        }
        // OutputFile keeps its first failure, so one check per chunk catches any failed write in
        // that chunk.
        if (!audio.status().ok()) {
            return Fail(audio.status());
        }
        if (!records.status().ok()) {
            return Fail(records.status());
        }
        done += count;
        pump_.Pump();
        // For example, 1000 sectors in chunks of 26 give 2, 5, 7 and so on; the bar and text
        // change only when the whole percent grows.
        const int percent = static_cast<int>(done * 100 / sectors);
        if (percent > lastPercent) {
            progress_.SetFileProgress(percent);
            progress_.ShowStatus(SplittingStatus(percent));
            lastPercent = percent;
        }
        if (progress_.StopRequested()) {
            const PromptAnswer answer = prompt_.Ask({"Do you really want to cancel ?", kCaption,
                                                     PromptIcon::Warning, PromptButtons::OkCancel});
            if (answer == PromptAnswer::Ok) {
                cancelled = true;
                break;
            }
            // A declined cancel clears the request, so the same press is not asked about again
            // after the next chunk.
            progress_.ClearStopRequest();
        }
    }
    source.Close();

    if (cancelled) {
        // Discard removes the temporaries; the unlinks below also remove any files already under
        // the final names.
        audio.Discard();
        records.Discard();
        ::unlink(audioPath.c_str());
        ::unlink(recordPath.c_str());
        progress_.ShowStatus("Status : Cancel by User.");
        progress_.SetFileProgress(0);
        return {StatusCode::Cancelled, "Cancel by User."};
    }
    audio.WriteZeros(padCount);
    if (Status committed = audio.Commit(); !committed.ok()) {
        return Fail(committed);
    }
    // The audio file has already been renamed into place by now, so it is removed here to leave
    // neither output behind.
    if (Status committed = records.Commit(); !committed.ok()) {
        ::unlink(audioPath.c_str());
        return Fail(committed);
    }
    return Status::Success();
}

Status RawCaptureSplitter::BinaryDataSplit(const std::string& binPath,
                                           const std::string& tempDirectory, Mp3Encoder& encoder,
                                           int32_t bitRate, int32_t& encoderTotal) {
    // Zeroed first, so every early return leaves 0 as the total.
    encoderTotal = 0;
    progress_.ShowFileName(std::string(FileNameOf(binPath)));
    // Clears a Stop left over from an earlier step, which would otherwise be asked about after
    // this split's first chunk.
    progress_.ClearStopRequest();
    const Outputs outputs = OutputsFor(binPath, tempDirectory);
    if (Status split = SplitFile(binPath, outputs.audio, outputs.records); !split.ok()) {
        return split;
    }
    encoder.SetFiles(outputs.audio, outputs.mp3);
    encoder.SetBitRate(bitRate);
    encoderTotal = encoder.GetTotal();
    progress_.SetFileProgress(0);
    // Success here means only that encoding was started; its progress and outcome arrive through
    // the encoder's events.
    encoder.StartEncoding();
    return Status::Success();
}

}  // namespace tunovex
