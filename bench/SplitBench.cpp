// Splits a 50 MB raw capture into its WAV and record stream files and copies the same file with
// `cp`, best of several alternating runs each; also converts a 4-minute ".cdg" file and builds
// its graphics file. Last line: ratio = split time / cp time.
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/support/BenchProcess.h"
#include "bench/support/BenchPrompt.h"
#include "bench/support/BenchScratch.h"
#include "bench/support/BenchSignals.h"
#include "core/MessagePump.h"
#include "encode/CdgFileConverter.h"
#include "encode/GraphicsFile.h"
#include "encode/RawCaptureSplitter.h"
#include "encode/RawSector.h"
#include "encode/SplitProgress.h"
#include "encode/SubcodeConverter.h"

namespace {

using tunovex::bench::BenchClock;
using tunovex::bench::Seconds;
constexpr uint32_t kSectors = 20425;  // 50.0 MB
constexpr uint32_t kCdgSeconds = 240;
constexpr int kRuns = 5;

// Fills the splitter's progress, prompt and message-pump roles with one object; Pump does nothing,
// so the split runs with no interface.
class Quiet : public tunovex::SilentProgress<>,
              public tunovex::bench::UnattendedPrompt,
              public tunovex::MessagePump {
public:
    void Pump() override {}
};

// Builds the capture in memory: each sector's audio part holds the byte (s * 31 + i * 7) mod 256,
// so byte 3 of sector 2 is 83, and FillSubcode fills from the end of the audio part.
void WriteBin(const std::string& path) {
    std::vector<uint8_t> bin(size_t{kSectors} * tunovex::kRawSectorSize);
    uint32_t noise = 99;
    for (uint32_t s = 0; s < kSectors; ++s) {
        uint8_t* sector = bin.data() + size_t{s} * tunovex::kRawSectorSize;
        for (size_t i = 0; i < tunovex::kSectorAudioSize; ++i) {
            sector[i] = static_cast<uint8_t>(s * 31 + i * 7);
        }
        tunovex::bench::FillSubcode(sector + tunovex::kSectorAudioSize, 4, s * 4, noise,
                                    tunovex::bench::kRecordedDiscSubcode);
    }
    tunovex::bench::WriteWholeFile(path, bin.data(), bin.size());
}

void WriteCdg(const std::string& path) {
    // One block for each sector of the 240 seconds.
    const uint32_t blocks = kCdgSeconds * tunovex::kSectorsPerSecond;
    std::vector<uint8_t> cdg(size_t{blocks} * tunovex::kSubcodeBlockSize);
    uint32_t noise = 7;
    tunovex::bench::FillSubcode(cdg.data(), size_t{blocks} * 4, 0, noise,
                                tunovex::bench::kRecordedDiscSubcode);
    tunovex::bench::WriteWholeFile(path, cdg.data(), cdg.size());
}

// Times one split of the capture into split.wav and split.rw; earlier outputs are removed first
// and the objects are built before the clock starts, so only SplitFile is timed.
double Split(const std::string& bin, const std::string& dir) {
    std::filesystem::remove(dir + "/split.wav");
    std::filesystem::remove(dir + "/split.rw");
    Quiet quiet;
    tunovex::SubcodeConverter converter([] { return 0; });
    std::vector<uint8_t> buffer(tunovex::kSectorBufferSize);
    // The same Quiet object is passed for all three of the splitter's callback roles.
    tunovex::RawCaptureSplitter splitter(converter, buffer, quiet, quiet, quiet);
    const auto start = BenchClock::now();
    if (const tunovex::Status status =
            splitter.SplitFile(bin, dir + "/split.wav", dir + "/split.rw");
        !status.ok()) {
        // Fail prints the message and ends the process with status 1.
        tunovex::bench::Fail("the split failed: " + status.message());
    }
    return Seconds(start);
}

}  // namespace

int main() {
    const tunovex::bench::ScratchFolder scratch("split",
                                                tunovex::bench::ScratchPlace::TempDirectory);
    const std::string& dir = scratch.dir();
    const std::string bin = dir + "/capture.bin";
    WriteBin(bin);

    double ours = 1e9;
    double cp = 1e9;
    // Split and cp alternate so each round sees the same cache state; each keeps its best time.
    for (int run = 0; run < kRuns; ++run) {
        ours = std::min(ours, Split(bin, dir));
        cp = std::min(cp, tunovex::bench::CopyWithCp(bin, dir + "/copy.bin"));
    }
    // The sizes come from the outputs of the last split run.
    const auto wavSize = std::filesystem::file_size(dir + "/split.wav");
    const auto rwSize = std::filesystem::file_size(dir + "/split.rw");

    const std::string cdg = dir + "/song.cdg";
    WriteCdg(cdg);
    double convert = 1e9;
    double graphics = 1e9;
    for (int run = 0; run < kRuns; ++run) {
        // Fresh converter objects are built each round, outside the timed part.
        Quiet quiet;
        tunovex::SubcodeConverter converter([] { return 0; });
        tunovex::CdgFileConverter converterStep(converter, quiet, quiet);
        auto start = BenchClock::now();
        // The conversion writes song.rw, which WriteGraphicsFile then works from, so the two steps
        // must run in this order; either one failing ends the bench with status 1 and no message.
        if (!converterStep.ConvertCdgFile(cdg, dir + "/song.rw").ok()) {
            return 1;
        }
        convert = std::min(convert, Seconds(start));
        start = BenchClock::now();
        if (!tunovex::WriteGraphicsFile(dir + "/song.rw").ok()) {
            return 1;
        }
        graphics = std::min(graphics, Seconds(start));
    }
    const auto cdgSize = std::filesystem::file_size(cdg);

    std::printf("input: %u sectors (%.1f MB), best of %d\n", kSectors,
                double(kSectors) * tunovex::kRawSectorSize / 1e6, kRuns);
    std::printf("split: %.3f s (WAV %ju bytes, record stream %ju bytes)\n", ours,
                static_cast<uintmax_t>(wavSize), static_cast<uintmax_t>(rwSize));
    std::printf("cp:    %.3f s\n", cp);
    // Both .cdg times are printed in milliseconds; only the split and cp times go into the ratio.
    std::printf("cdg:   %u s song (%ju bytes): conversion %.1f ms, graphics file %.1f ms\n",
                kCdgSeconds, static_cast<uintmax_t>(cdgSize), convert * 1e3, graphics * 1e3);
    std::printf("ratio=%.3f\n", ours / cp);
    return 0;
}
