// Encodes 60 seconds of 44.1 kHz stereo audio at 128000 bps through the encoder component and
// through the `lame` command-line encoder with the same settings, best of several alternating
// runs each. Last line: ratio = component time / lame time.
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/support/BenchProcess.h"
#include "bench/support/BenchScratch.h"
#include "bench/support/BenchSignals.h"
#include "encode/BlockingEventQueue.h"
#include "encode/LameMp3Encoder.h"
#include "encode/LoadMp3Encoder.h"
#include "encode/WaveHeader.h"

namespace {

using tunovex::bench::BenchClock;
using tunovex::bench::Seconds;
// 60 s at 44100 Hz is 2,646,000 frames.
constexpr int kSeconds = 60;
constexpr int kRate = 44100;
constexpr int kBitRate = 128000;
constexpr int kRuns = 3;

// A chord that changes every half second, with a little noise: closer to music than a sine.
void WriteTestWave(const std::string& path) {
    const uint32_t frames = kSeconds * kRate;
    // At 4 bytes per stereo frame the data is 10,584,000 bytes, well inside the header's uint32_t
    // size.
    const auto header = tunovex::MakeWaveHeader(frames * 4);
    std::vector<uint8_t> wave(header.begin(), header.end());
    wave.resize(header.size() + size_t{frames} * 4);
    tunovex::bench::FillChord(wave.data() + header.size(), frames, 12345, 0);
    tunovex::bench::WriteWholeFile(path, wave.data(), wave.size());
}

// Receives the encoder's events. OnComplete sets the flag that RunUntil polls; progress reports
// are ignored.
class CompletionFlag : public tunovex::Mp3EncoderEvents {
public:
    void OnProgress(int32_t) override {}
    void OnComplete() override { complete = true; }
    bool complete = false;
};

// Loading the encoder and hooking up events stay outside the timing. The return values of SetFiles
// and StartEncoding are not checked, so a failure shows up only in CompletionStatus after the
// queue stops.
double EncodeWithComponent(const std::string& wav, const std::string& mp3) {
    tunovex::BlockingEventQueue events;
    tunovex::Status status;
    auto encoder = tunovex::LoadMp3Encoder(events, status);
    if (!encoder) {
        tunovex::bench::Fail("encoder cannot be loaded: " + status.message());
    }
    CompletionFlag flag;
    encoder->SetEvents(&flag);
    const auto start = BenchClock::now();
    encoder->SetFiles(wav, mp3);
    encoder->SetBitRate(kBitRate);
    // Called between SetBitRate and StartEncoding, in the same order for every run; its result is
    // discarded.
    encoder->GetTotal();
    encoder->StartEncoding();
    // Handles queued encoder events on this thread until OnComplete has set the flag; without a
    // completion this call does not return.
    events.RunUntil([&] { return flag.complete; });
    const double seconds = Seconds(start);
    if (!encoder->CompletionStatus().ok()) {
        tunovex::bench::Fail("encoding failed: " + encoder->CompletionStatus().message());
    }
    return seconds;
}

double EncodeWithLame(const std::string& wav, const std::string& mp3) {
    // -t: no Info frame, as the component writes none.
    return tunovex::bench::RunCommand(
        {"lame", "--quiet", "--cbr", "-b", std::to_string(kBitRate / 1000), "-q",
         std::to_string(tunovex::LameMp3Encoder::kQuality), "-t", wav, mp3},
        "the lame command failed (is the Debian package lame installed?)");
}

}  // namespace

int main() {
    const tunovex::bench::ScratchFolder scratch("encode",
                                                tunovex::bench::ScratchPlace::TempDirectory);
    const std::filesystem::path& dir = scratch.path();
    const std::string wav = (dir / "input.wav").string();
    WriteTestWave(wav);

    double ours = 1e9;
    double lame = 1e9;
    for (int run = 0; run < kRuns; ++run) {
        ours = std::min(ours, EncodeWithComponent(wav, (dir / "ours.mp3").string()));
        lame = std::min(lame, EncodeWithLame(wav, (dir / "lame.mp3").string()));
    }
    // Both sizes are from the last run's output files.
    const auto oursSize = std::filesystem::file_size(dir / "ours.mp3");
    const auto lameSize = std::filesystem::file_size(dir / "lame.mp3");

    std::printf("input: %d s of 44.1 kHz stereo, %d bps, quality %d, best of %d\n", kSeconds,
                kBitRate, tunovex::LameMp3Encoder::kQuality, kRuns);
    std::printf("component: %.3f s, %ju bytes\n", ours, static_cast<uintmax_t>(oursSize));
    std::printf("lame:      %.3f s, %ju bytes\n", lame, static_cast<uintmax_t>(lameSize));
    std::printf("ratio=%.3f\n", ours / lame);
    return 0;
}
