// Splits a 50 MB raw capture into its WAV and record stream files and copies the same file with
// `cp`, best of several alternating runs each; also converts a 4-minute ".cdg" file and builds
// its graphics file. Last line: ratio = split time / cp time.
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "core/MessagePump.h"
#include "core/Prompt.h"
#include "encode/CdgFileConverter.h"
#include "encode/GraphicsFile.h"
#include "encode/RawCaptureSplitter.h"
#include "encode/RawSector.h"
#include "encode/SplitProgress.h"
#include "encode/SubcodeConverter.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr uint32_t kSectors = 20425;  // 50.0 MB
constexpr uint32_t kCdgSeconds = 240;
constexpr int kRuns = 5;

class Quiet : public tunovex::SplitProgress, public tunovex::Prompt, public tunovex::MessagePump {
public:
    void ShowFileName(const std::string&) override {}
    void ShowStatus(const std::string&) override {}
    void SetFileProgress(int) override {}
    bool StopRequested() const override { return false; }
    void ClearStopRequest() override {}
    tunovex::PromptAnswer Ask(const tunovex::PromptRequest& request) override {
        std::fprintf(stderr, "%s\n", request.text.c_str());
        std::exit(1);
    }
    std::optional<std::string> ChooseOpenFile(const tunovex::FileChoiceRequest&) override {
        return std::nullopt;
    }
    std::optional<std::string> ChooseSaveFile(const tunovex::FileChoiceRequest&) override {
        return std::nullopt;
    }
    void Pump() override {}
};

// Subcode as a CD+G disc has it: mostly tile blocks, some presets and colour tables, some
// packs that are not graphics.
void FillSubcode(uint8_t* block, uint32_t sector, uint32_t& noise) {
    static constexpr uint8_t kInstructions[] = {6, 38, 6, 38, 1, 2, 30, 31, 20, 28, 0, 6};
    for (uint32_t pack = 0; pack < 4; ++pack) {
        uint8_t* p = block + pack * 24;
        const uint8_t instruction = kInstructions[(sector * 4 + pack) % sizeof kInstructions];
        p[0] = instruction == 0 ? 0 : 0x09;
        p[1] = instruction;
        for (int i = 2; i < 24; ++i) {
            noise = noise * 1664525u + 1013904223u;
            p[i] = static_cast<uint8_t>((noise >> 24) & 0x3F);
        }
        p[5] &= 0x1F;  // tile blocks with d1 bit 0x20 make no record; keep them all
    }
}

void WriteBin(const std::string& path) {
    std::vector<uint8_t> bin(size_t{kSectors} * tunovex::kRawSectorSize);
    uint32_t noise = 99;
    for (uint32_t s = 0; s < kSectors; ++s) {
        uint8_t* sector = bin.data() + size_t{s} * tunovex::kRawSectorSize;
        for (size_t i = 0; i < tunovex::kSectorAudioSize; ++i) {
            sector[i] = static_cast<uint8_t>(s * 31 + i * 7);
        }
        FillSubcode(sector + tunovex::kSectorAudioSize, s, noise);
    }
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bin.data()), static_cast<std::streamsize>(bin.size()));
}

void WriteCdg(const std::string& path) {
    const uint32_t blocks = kCdgSeconds * tunovex::kSectorsPerSecond;
    std::vector<uint8_t> cdg(size_t{blocks} * tunovex::kSubcodeBlockSize);
    uint32_t noise = 7;
    for (uint32_t s = 0; s < blocks; ++s) {
        FillSubcode(cdg.data() + size_t{s} * tunovex::kSubcodeBlockSize, s, noise);
    }
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(cdg.data()), static_cast<std::streamsize>(cdg.size()));
}

double Seconds(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

double Split(const std::string& bin, const std::string& dir) {
    std::filesystem::remove(dir + "/split.wav");
    std::filesystem::remove(dir + "/split.rw");
    Quiet quiet;
    tunovex::SubcodeConverter converter([] { return 0; });
    std::vector<uint8_t> buffer(tunovex::kSectorBufferSize);
    tunovex::RawCaptureSplitter splitter(converter, buffer, quiet, quiet, quiet);
    const auto start = Clock::now();
    if (!splitter.SplitFile(bin, dir + "/split.wav", dir + "/split.rw").ok()) {
        std::exit(1);
    }
    return Seconds(start);
}

double Copy(const std::string& bin, const std::string& dir) {
    const std::string target = dir + "/copy.bin";
    std::filesystem::remove(target);
    const auto start = Clock::now();
    const pid_t child = ::fork();
    if (child == 0) {
        ::execlp("cp", "cp", bin.c_str(), target.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    const double seconds = Seconds(start);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "the cp command failed\n");
        std::exit(1);
    }
    return seconds;
}

}  // namespace

int main() {
    const std::filesystem::path dirPath = std::filesystem::temp_directory_path() /
                                          ("tunovex-bench-split-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dirPath);
    const std::string dir = dirPath.string();
    const std::string bin = dir + "/capture.bin";
    WriteBin(bin);

    double ours = 1e9;
    double cp = 1e9;
    for (int run = 0; run < kRuns; ++run) {
        ours = std::min(ours, Split(bin, dir));
        cp = std::min(cp, Copy(bin, dir));
    }
    const auto wavSize = std::filesystem::file_size(dir + "/split.wav");
    const auto rwSize = std::filesystem::file_size(dir + "/split.rw");

    const std::string cdg = dir + "/song.cdg";
    WriteCdg(cdg);
    double convert = 1e9;
    double graphics = 1e9;
    for (int run = 0; run < kRuns; ++run) {
        Quiet quiet;
        tunovex::SubcodeConverter converter([] { return 0; });
        tunovex::CdgFileConverter converterStep(converter, quiet, quiet);
        auto start = Clock::now();
        if (!converterStep.ConvertCdgFile(cdg, dir + "/song.rw").ok()) {
            return 1;
        }
        convert = std::min(convert, Seconds(start));
        start = Clock::now();
        if (!tunovex::WriteGraphicsFile(dir + "/song.rw").ok()) {
            return 1;
        }
        graphics = std::min(graphics, Seconds(start));
    }
    const auto cdgSize = std::filesystem::file_size(cdg);
    std::filesystem::remove_all(dirPath);

    std::printf("input: %u sectors (%.1f MB), best of %d\n", kSectors,
                double(kSectors) * tunovex::kRawSectorSize / 1e6, kRuns);
    std::printf("split: %.3f s (WAV %ju bytes, record stream %ju bytes)\n", ours,
                static_cast<uintmax_t>(wavSize), static_cast<uintmax_t>(rwSize));
    std::printf("cp:    %.3f s\n", cp);
    std::printf("cdg:   %u s song (%ju bytes): conversion %.1f ms, graphics file %.1f ms\n",
                kCdgSeconds, static_cast<uintmax_t>(cdgSize), convert * 1e3, graphics * 1e3);
    std::printf("ratio=%.3f\n", ours / cp);
    return 0;
}
