// The raw split from outside: a capture of any length (its sub-code hostile) splits into a WAV
// file that holds the sectors' audio and a record stream equal to the ".cdg" conversion of the
// same sub-code; a confirmed Stop leaves neither file.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <string>
#include <vector>

#include "core/MessagePump.h"
#include "encode/CdgFileConverter.h"
#include "encode/RawCaptureSplitter.h"
#include "encode/RawSector.h"
#include "encode/SplitProgress.h"
#include "encode/SubcodeConverter.h"
#include "encode/WaveFormat.h"
#include "encode/WaveHeader.h"
#include "fuzz/support/FuzzCheck.h"
#include "fuzz/support/ScratchFolder.h"
#include "tests/support/ScriptedPrompt.h"

namespace tunovex::fuzz {
namespace {

// Stop is pressed while chunk `stopAt` is split (never when it is past the last one).
class Progress : public SplitProgress {
public:
    // A stop asked for with stopAt 0 is already up before any pump; the `stopped` test below
    // counts a stop only for stopAt from 1 up to the number of chunks.
    explicit Progress(int stopAt) : stopAt_(stopAt) {}
    void ShowFileName(const std::string&) override {}
    void ShowStatus(const std::string&) override {}
    void SetFileProgress(int position) override {
        // Every progress report must be a percentage; a value outside 0 to 100 ends the run.
        FUZZ_CHECK(position >= 0 && position <= 100, "progress outside 0 to 100");
    }
    // True only while the pump count equals stopAt and ClearStopRequest has not been called, so
    // Stop is asked at most once in a run.
    bool StopRequested() const override { return chunks_ == stopAt_ && !cleared_; }
    // Once cleared, StopRequested stays false even while chunks_ still equals stopAt.
    void ClearStopRequest() override { cleared_ = true; }
    // Public so that CountingPump can count into it; it starts at 0 and rises by one per Pump
    // call.
    int chunks_ = 0;

private:
    int stopAt_;
    bool cleared_ = false;
};

// Each Pump call moves the Progress's chunk count on, so the pump calls are what decide when Stop
// appears; the chunk count expected below assumes one pump per chunk.
class CountingPump : public MessagePump {
public:
    explicit CountingPump(Progress& progress) : progress_(progress) {}
    void Pump() override { ++progress_.chunks_; }

private:
    Progress& progress_;
};

}  // namespace
}  // namespace tunovex::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace tunovex;
    using namespace tunovex::fuzz;
    static const ScratchFolder scratch;
    scratch.Empty();
    FuzzedDataProvider input(data, size);
    // The same fuzzed value is given to both converters through their lambdas, so the split's
    // records and the reference conversion's can be compared.
    const int32_t sync = input.ConsumeIntegralInRange<int32_t>(-300, 70000);
    // From one to six whole raw sectors; chunkSectors below is bufferSize divided by
    // kRawSectorSize, so any remainder of the buffer does not add a sector.
    const size_t bufferSize =
        input.ConsumeIntegralInRange<size_t>(kRawSectorSize, 6 * kRawSectorSize);
    // Values above the number of chunks never meet the count, so no Stop is asked.
    const int stopAt = input.ConsumeIntegralInRange(0, 12);
    // Picks the scripted answer to the Stop prompt: Ok confirms the stop, Cancel lets the split go
    // on.
    const bool confirmStop = input.ConsumeBool();
    // Always less than one raw sector, so the tail never makes a whole sector.
    const size_t tail = input.ConsumeIntegralInRange<size_t>(0, kRawSectorSize - 1);
    // The sub-code comes from the input; the audio is a pattern of the sector's number.
    std::string capture;
    std::string audio;
    std::string subcode;
    // Each pass adds one raw sector, kSectorAudioSize audio bytes followed by one sub-code block;
    // the sector number is the capture's length so far divided by kRawSectorSize.
    while (input.remaining_bytes() >= kSubcodeBlockSize) {
        const std::string block = input.ConsumeBytesAsString(kSubcodeBlockSize);
        const size_t sector = capture.size() / kRawSectorSize;
        std::string sound(kSectorAudioSize, '\0');
        for (size_t i = 0; i < sound.size(); ++i) {
            // Byte i of sector s is s*13+i cut to a char, e.g. sector 2, byte 5 gives 31, so each
            // sector's audio differs and misplaced audio shows in the comparison.
            sound[i] = static_cast<char>(sector * 13 + i);
        }
        capture += sound + block;
        audio += sound;
        subcode += block;
    }
    capture += std::string(tail, '\x5A');  // a piece of a sector the split leaves out
    WriteBytes(scratch.File("song.bin"), capture);

    // The capture's sub-code goes through this converter; its state is checked for record and pack
    // counts at the end.
    SubcodeConverter converter([sync] { return sync; });
    std::vector<uint8_t> buffer(bufferSize);
    Progress progress(stopAt);
    CountingPump pump(progress);
    // One scripted answer, used for the Stop prompt.
    test::ScriptedPrompt prompt({confirmStop ? PromptAnswer::Ok : PromptAnswer::Cancel});
    RawCaptureSplitter splitter(converter, buffer, progress, pump, prompt);
    const std::string wav = scratch.File("song.wav");
    const std::string records = scratch.File("song.rw");
    const Status split = splitter.SplitFile(scratch.File("song.bin"), wav, records);

    // Equals the number of loop passes, since each added exactly kSectorAudioSize audio bytes.
    const size_t sectors = audio.size() / kSectorAudioSize;
    const size_t chunkSectors = bufferSize / kRawSectorSize;
    // Rounds up: 7 sectors at 3 per chunk give (7+2)/3 = 3 chunks; no sectors give 0 chunks, so no
    // stop is expected.
    const int chunks = static_cast<int>((sectors + chunkSectors - 1) / chunkSectors);
    // A stop counts only when confirmed and stopAt names a chunk from 1 to the last; any other
    // case must split fully.
    const bool stopped = confirmStop && stopAt >= 1 && stopAt <= chunks;
    if (stopped) {
        FUZZ_CHECK(split.code() == StatusCode::Cancelled, "a confirmed Stop did not cancel");
        // Only the capture may remain: neither the WAV file nor the record stream.
        FUZZ_CHECK(ListTree(scratch.path()) == std::vector<std::string>{"song.bin"},
                   "a cancelled split left files behind");
        return 0;
    }
    FUZZ_CHECK(split.ok(), "the split failed");
    // Exactly the capture and the two outputs, with no temporary file left.
    FUZZ_CHECK(
        ListTree(scratch.path()) == (std::vector<std::string>{"song.bin", "song.rw", "song.wav"}),
        "the split left other files");

    WaveLayout layout;
    FUZZ_CHECK(ReadCdWaveLayout(wav, layout).ok(), "the WAV file does not read as CD audio");
    // The WAV data length is the adjusted size, which may be longer than the audio; the check
    // below requires any bytes past the audio to be zero.
    const WaveDataSize dataSize = AdjustWaveDataSize(static_cast<uint32_t>(audio.size()));
    const std::string written = ReadBytes(wav);
    FUZZ_CHECK(layout.dataOffset == kWaveHeaderSize && layout.dataBytes == dataSize.dataSize &&
                   written.size() == kWaveHeaderSize + dataSize.dataSize,
               "the WAV file has the wrong length");
    FUZZ_CHECK(written.compare(kWaveHeaderSize, audio.size(), audio) == 0,
               "the WAV file does not hold the sectors' audio");
    // Searches from the end of the audio to the end of the file; npos means every padding byte is
    // zero.
    FUZZ_CHECK(written.find_first_not_of('\0', kWaveHeaderSize + audio.size()) == std::string::npos,
               "the WAV padding is not zero");

    // The same sub-code as a ".cdg" file converts to the same records.
    WriteBytes(scratch.File("same.cdg"), subcode);
    // A fresh converter with the same sync, so its state starts as the split's converter's did.
    SubcodeConverter reference([sync] { return sync; });
    CdgFileConverter conversion(reference, progress, prompt);
    FUZZ_CHECK(conversion.ConvertCdgFile(scratch.File("same.cdg"), scratch.File("same.rw")).ok(),
               "the conversion failed");
    const std::string stream = ReadBytes(records);
    FUZZ_CHECK(stream == ReadBytes(scratch.File("same.rw")),
               "the split's records differ from the conversion's");
    // Each record is 16 bytes of the stream, and every sector adds kPacksPerSector packs.
    FUZZ_CHECK(stream.size() == converter.state().recordCounter * 16u &&
                   converter.state().packCounter == sectors * kPacksPerSector,
               "records or packs miscounted");
    return 0;
}
