// A disc job of three 3-minute tracks with CD+G sub-code on a simulated drive (`tunovex-cli job
// drive:0`: capture, graphics file, MP3 encoding, song files, library files), against the `lame`
// command encoding the same three tracks' audio from WAV files at the same bit rate and quality.
// Median of alternating runs. Last line: ratio = job time / lame time.
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "disc/CdTextPacks.h"
#include "disc/DiscImageDescription.h"
#include "encode/LameMp3Encoder.h"
#include "encode/RawSector.h"
#include "encode/WaveHeader.h"

namespace {

namespace fs = std::filesystem;
using SteadyClock = std::chrono::steady_clock;

constexpr int kTracks = 3;
constexpr int32_t kTrackSectors = 3 * 60 * tunovex::kSectorsPerSecond;  // 13500
constexpr int kBitRate = 128000;
constexpr int kRuns = 5;
constexpr uint32_t kFramesPerSector = tunovex::kSectorAudioSize / 4;

// A chord that changes every half second, with a little noise: closer to music than a sine.
void FillAudio(int track, std::vector<uint8_t>& audio) {
    audio.resize(size_t{kTrackSectors} * tunovex::kSectorAudioSize);
    uint32_t noise = 12345u + static_cast<uint32_t>(track);
    const uint32_t frames = kTrackSectors * kFramesPerSector;
    for (uint32_t i = 0; i < frames; ++i) {
        const double t = double(i) / 44100;
        const double root =
            110.0 * std::pow(2.0, double((i / 22050 + static_cast<uint32_t>(track) * 5) % 12) / 12);
        noise = noise * 1664525u + 1013904223u;
        const double n = (double(noise >> 16) / 65536.0 - 0.5) * 0.05;
        const double left =
            0.3 * std::sin(2 * M_PI * root * t) + 0.2 * std::sin(2 * M_PI * root * 1.5 * t) + n;
        const double right = 0.3 * std::sin(2 * M_PI * root * 1.25 * t) +
                             0.2 * std::sin(2 * M_PI * root * 2 * t) - n;
        uint8_t* frame = audio.data() + size_t{i} * 4;
        int k = 0;
        for (const double s : {left, right}) {
            const auto v = static_cast<int16_t>(std::lround(s * 32767 * 0.8));
            frame[k++] = static_cast<uint8_t>(v & 0xFF);
            frame[k++] = static_cast<uint8_t>((v >> 8) & 0xFF);
        }
    }
}

// Sub-code as a CD+G disc has it: mostly tile blocks, some presets and colour tables, some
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
    }
}

void Fail(const char* what) {
    std::fprintf(stderr, "%s\n", what);
    std::exit(1);
}

void WriteBytes(const std::string& path, const void* data, size_t size) {
    std::ofstream out(path, std::ios::binary);
    out.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
    if (!out) {
        Fail("the benchmark's input cannot be written");
    }
}

// The disc (image, description, CD-Text with titles and singers) and the same tracks' audio as
// WAV files.
void WriteInputs(const std::string& discs, const std::string& waves) {
    tunovex::DiscImageDescription description;
    description.dataFile = "bench.img";
    description.cdTextFile = "bench.cdt";
    description.sessions = {{1, kTracks * kTrackSectors}};
    tunovex::CdTextContent text;
    text.titles = {"Bench Disc"};
    text.performers = {"Bench Band"};
    std::ofstream image(discs + "/bench.img", std::ios::binary);
    std::vector<uint8_t> audio;
    std::vector<uint8_t> sector(tunovex::kRawSectorSize);
    uint32_t noise = 99;
    for (int track = 0; track < kTracks; ++track) {
        description.tracks.push_back(
            {track + 1, 1, 0x0, track * kTrackSectors, tunovex::TrackMode::Audio, ""});
        text.titles.push_back("Bench Song " + std::to_string(track + 1));
        text.performers.push_back("Bench Band");
        FillAudio(track, audio);
        for (int32_t s = 0; s < kTrackSectors; ++s) {
            std::copy_n(audio.data() + size_t(s) * tunovex::kSectorAudioSize,
                        tunovex::kSectorAudioSize, sector.begin());
            FillSubcode(sector.data() + tunovex::kSectorAudioSize,
                        static_cast<uint32_t>(track * kTrackSectors + s), noise);
            image.write(reinterpret_cast<const char*>(sector.data()),
                        static_cast<std::streamsize>(sector.size()));
        }
        const auto header = tunovex::MakeWaveHeader(static_cast<uint32_t>(audio.size()));
        std::vector<uint8_t> wave(header.begin(), header.end());
        wave.insert(wave.end(), audio.begin(), audio.end());
        WriteBytes(waves + "/track" + std::to_string(track + 1) + ".wav", wave.data(), wave.size());
    }
    if (!image.flush()) {
        Fail("the disc image cannot be written");
    }
    std::vector<uint8_t> packs;
    if (!tunovex::BuildCdTextPacks(text, packs).ok()) {
        Fail("the CD-Text cannot be built");
    }
    WriteBytes(discs + "/bench.cdt", packs.data(), packs.size());
    const std::string described = tunovex::FormatDiscImageDescription(description);
    WriteBytes(discs + "/bench.disc", described.data(), described.size());
}

double Seconds(SteadyClock::time_point start) {
    return std::chrono::duration<double>(SteadyClock::now() - start).count();
}

// Runs a program to its end with standard output and error thrown away; exits on failure.
void Run(const std::vector<std::string>& args, const char* what) {
    // The child must not write out what this process still holds in its buffers.
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child == 0) {
        std::vector<char*> argv;
        for (const std::string& arg : args) {
            argv.push_back(const_cast<char*>(arg.c_str()));
        }
        argv.push_back(nullptr);
        std::freopen("/dev/null", "w", stdout);
        std::freopen("/dev/null", "w", stderr);
        ::execvp(argv[0], argv.data());
        ::_exit(127);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        Fail(what);
    }
}

double DiscJob(const std::string& cli, const std::string& library) {
    fs::remove_all(library);
    fs::create_directories(library);
    const auto start = SteadyClock::now();
    Run({cli, "job", "drive:0", library, "--bitrate", std::to_string(kBitRate)},
        "the disc job failed (run tunovex-cli job drive:0 by hand to see why)");
    return Seconds(start);
}

double Lame(const std::string& waves) {
    const std::string quality = std::to_string(tunovex::LameMp3Encoder::kQuality);
    const std::string kbps = std::to_string(kBitRate / 1000);
    const auto start = SteadyClock::now();
    for (int track = 1; track <= kTracks; ++track) {
        const std::string wave = waves + "/track" + std::to_string(track);
        // -t: no Info frame, as the component writes none.
        Run({"lame", "--quiet", "--cbr", "-b", kbps, "-q", quality, "-t", wave + ".wav",
             wave + ".mp3"},
            "the lame command failed (is the Debian package lame installed?)");
    }
    return Seconds(start);
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

}  // namespace

int main() {
    const fs::path dir =
        fs::temp_directory_path() / ("tunovex-bench-disc-job-" + std::to_string(::getpid()));
    const std::string program = (dir / "program").string();
    const std::string discs = (dir / "discs").string();
    const std::string waves = (dir / "waves").string();
    for (const std::string& folder : {program, discs, waves}) {
        fs::create_directories(folder);
    }
    // The tool with its key file in a program folder of its own, for its temporary files and log.
    const fs::path built = fs::read_symlink("/proc/self/exe").parent_path();
    const std::string cli = program + "/tunovex-cli";
    fs::copy_file(built / "tunovex-cli", cli);
    fs::copy_file(built / "key-qdx.bin", program + "/key-qdx.bin");
    WriteInputs(discs, waves);
    ::setenv("TUNOVEX_SCSI", ("sim:" + discs).c_str(), 1);

    std::vector<double> ours;
    std::vector<double> lame;
    for (int run = 0; run < kRuns; ++run) {
        ours.push_back(DiscJob(cli, (dir / "library").string()));
        lame.push_back(Lame(waves));
        std::printf("run %d: job %.3f s, lame %.3f s\n", run + 1, ours.back(), lame.back());
    }
    const bool made = fs::exists(dir / "library" / "00003-qdx.mp3") &&
                      fs::exists(dir / "library" / "English.inx");
    fs::remove_all(dir);
    if (!made) {
        Fail("the disc job did not make its songs");
    }

    std::printf("disc: %d tracks of %d sectors with sub-code, %d bps, quality %d, median of %d\n",
                kTracks, kTrackSectors, kBitRate, tunovex::LameMp3Encoder::kQuality, kRuns);
    std::printf("disc job: %.3f s\n", Median(ours));
    std::printf("lame:     %.3f s\n", Median(lame));
    std::printf("ratio=%.3f\n", Median(ours) / Median(lame));
    return 0;
}
