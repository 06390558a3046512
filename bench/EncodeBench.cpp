// Encodes 60 seconds of 44.1 kHz stereo audio at 128000 bps through the encoder component and
// through the `lame` command-line encoder with the same settings, best of several alternating
// runs each. Last line: ratio = component time / lame time.
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "encode/BlockingEventQueue.h"
#include "encode/LameMp3Encoder.h"
#include "encode/LoadMp3Encoder.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kSeconds = 60;
constexpr int kRate = 44100;
constexpr int kBitRate = 128000;
constexpr int kRuns = 3;

void Put32(std::ofstream& out, uint32_t v) {
    const char b[4] = {char(v), char(v >> 8), char(v >> 16), char(v >> 24)};
    out.write(b, 4);
}
void Put16(std::ofstream& out, uint16_t v) {
    const char b[2] = {char(v), char(v >> 8)};
    out.write(b, 2);
}

// A chord that changes every half second, with a little noise: closer to music than a sine.
void WriteTestWave(const std::string& path) {
    const uint32_t frames = kSeconds * kRate;
    std::ofstream out(path, std::ios::binary);
    out.write("RIFF", 4);
    Put32(out, frames * 4 + 36);
    out.write("WAVEfmt ", 8);
    Put32(out, 16);
    Put16(out, 1);
    Put16(out, 2);
    Put32(out, kRate);
    Put32(out, kRate * 4);
    Put16(out, 4);
    Put16(out, 16);
    out.write("data", 4);
    Put32(out, frames * 4);
    uint32_t noise = 12345;
    std::vector<char> buffer;
    buffer.reserve(frames * 4);
    for (uint32_t i = 0; i < frames; ++i) {
        const double t = double(i) / kRate;
        const double root = 110.0 * std::pow(2.0, double((i / (kRate / 2)) % 12) / 12.0);
        noise = noise * 1664525u + 1013904223u;
        const double n = (double(noise >> 16) / 65536.0 - 0.5) * 0.05;
        const double left =
            0.3 * std::sin(2 * M_PI * root * t) + 0.2 * std::sin(2 * M_PI * root * 1.5 * t) + n;
        const double right = 0.3 * std::sin(2 * M_PI * root * 1.25 * t) +
                             0.2 * std::sin(2 * M_PI * root * 2 * t) - n;
        for (const double s : {left, right}) {
            const auto v = static_cast<int16_t>(std::lround(s * 32767 * 0.8));
            buffer.push_back(char(v & 0xFF));
            buffer.push_back(char((v >> 8) & 0xFF));
        }
    }
    out.write(buffer.data(), static_cast<std::streamsize>(buffer.size()));
}

class CompletionFlag : public tunovex::Mp3EncoderEvents {
public:
    void OnProgress(int32_t) override {}
    void OnComplete() override { complete = true; }
    bool complete = false;
};

double EncodeWithComponent(const std::string& wav, const std::string& mp3) {
    tunovex::BlockingEventQueue events;
    tunovex::Status status;
    auto encoder = tunovex::LoadMp3Encoder(events, status);
    if (!encoder) {
        std::fprintf(stderr, "encoder cannot be loaded: %s\n", status.message().c_str());
        std::exit(1);
    }
    CompletionFlag flag;
    encoder->SetEvents(&flag);
    const auto start = Clock::now();
    encoder->SetFiles(wav, mp3);
    encoder->SetBitRate(kBitRate);
    encoder->GetTotal();
    encoder->StartEncoding();
    events.RunUntil([&] { return flag.complete; });
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    if (!encoder->CompletionStatus().ok()) {
        std::fprintf(stderr, "encoding failed: %s\n",
                     encoder->CompletionStatus().message().c_str());
        std::exit(1);
    }
    return seconds;
}

double EncodeWithLame(const std::string& wav, const std::string& mp3) {
    const std::string quality = std::to_string(tunovex::LameMp3Encoder::kQuality);
    const std::string kbps = std::to_string(kBitRate / 1000);
    const auto start = Clock::now();
    const pid_t child = ::fork();
    if (child == 0) {
        // -t: no Info frame, as the component writes none.
        ::execlp("lame", "lame", "--quiet", "--cbr", "-b", kbps.c_str(), "-q", quality.c_str(),
                 "-t", wav.c_str(), mp3.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "the lame command failed (is the Debian package lame installed?)\n");
        std::exit(1);
    }
    return seconds;
}

}  // namespace

int main() {
    const std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                      ("tunovex-bench-encode-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::string wav = (dir / "input.wav").string();
    WriteTestWave(wav);

    double ours = 1e9;
    double lame = 1e9;
    for (int run = 0; run < kRuns; ++run) {
        ours = std::min(ours, EncodeWithComponent(wav, (dir / "ours.mp3").string()));
        lame = std::min(lame, EncodeWithLame(wav, (dir / "lame.mp3").string()));
    }
    const auto oursSize = std::filesystem::file_size(dir / "ours.mp3");
    const auto lameSize = std::filesystem::file_size(dir / "lame.mp3");
    std::filesystem::remove_all(dir);

    std::printf("input: %d s of 44.1 kHz stereo, %d bps, quality %d, best of %d\n", kSeconds,
                kBitRate, tunovex::LameMp3Encoder::kQuality, kRuns);
    std::printf("component: %.3f s, %ju bytes\n", ours, static_cast<uintmax_t>(oursSize));
    std::printf("lame:      %.3f s, %ju bytes\n", lame, static_cast<uintmax_t>(lameSize));
    std::printf("ratio=%.3f\n", ours / lame);
    return 0;
}
