// A disc job of three 3-minute tracks with CD+G sub-code on a simulated drive (`tunovex-cli job
// drive:0`: capture, graphics file, MP3 encoding, song files, library files), against the `lame`
// command encoding the same three tracks' audio from WAV files at the same bit rate and quality.
// Median of alternating runs. Last line: ratio = job time / lame time.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/support/BenchProcess.h"
#include "bench/support/BenchScratch.h"
#include "bench/support/BenchSignals.h"
#include "disc/CdTextPacks.h"
#include "disc/DiscImageDescription.h"
#include "encode/LameMp3Encoder.h"
#include "encode/RawSector.h"
#include "encode/WaveHeader.h"

namespace {

namespace fs = std::filesystem;
using tunovex::bench::Fail;
using tunovex::bench::Median;
using tunovex::bench::WriteWholeFile;

constexpr int kTracks = 3;
constexpr int32_t kTrackSectors = 3 * 60 * tunovex::kSectorsPerSecond;  // 13500
constexpr int kBitRate = 128000;
constexpr int kRuns = 5;
constexpr uint32_t kFramesPerSector = tunovex::kSectorAudioSize / 4;

// A chord that changes every half second, with a little noise: closer to music than a sine.
void FillAudio(int track, std::vector<uint8_t>& audio) {
    audio.resize(size_t{kTrackSectors} * tunovex::kSectorAudioSize);
    tunovex::bench::FillChord(audio.data(), kTrackSectors * kFramesPerSector,
                              12345u + static_cast<uint32_t>(track),
                              static_cast<uint32_t>(track) * 5);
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
            tunovex::bench::FillSubcode(sector.data() + tunovex::kSectorAudioSize, 4,
                                        static_cast<uint32_t>(track * kTrackSectors + s) * 4, noise,
                                        tunovex::bench::kDiscSubcode);
            image.write(reinterpret_cast<const char*>(sector.data()),
                        static_cast<std::streamsize>(sector.size()));
        }
        const auto header = tunovex::MakeWaveHeader(static_cast<uint32_t>(audio.size()));
        std::vector<uint8_t> wave(header.begin(), header.end());
        wave.insert(wave.end(), audio.begin(), audio.end());
        WriteWholeFile(waves + "/track" + std::to_string(track + 1) + ".wav", wave.data(),
                       wave.size());
    }
    if (!image.flush()) {
        Fail("the disc image cannot be written");
    }
    std::vector<uint8_t> packs;
    if (!tunovex::BuildCdTextPacks(text, packs).ok()) {
        Fail("the CD-Text cannot be built");
    }
    WriteWholeFile(discs + "/bench.cdt", packs.data(), packs.size());
    const std::string described = tunovex::FormatDiscImageDescription(description);
    WriteWholeFile(discs + "/bench.disc", described.data(), described.size());
}

// Standard output and error thrown away.
double Run(const std::vector<std::string>& args, const char* failure) {
    return tunovex::bench::RunCommand(args, failure, {.quietOutput = true, .quietErrors = true});
}

double DiscJob(const std::string& cli, const std::string& library) {
    fs::remove_all(library);
    fs::create_directories(library);
    return Run({cli, "job", "drive:0", library, "--bitrate", std::to_string(kBitRate)},
               "the disc job failed (run tunovex-cli job drive:0 by hand to see why)");
}

double Lame(const std::string& waves) {
    const std::string quality = std::to_string(tunovex::LameMp3Encoder::kQuality);
    const std::string kbps = std::to_string(kBitRate / 1000);
    double seconds = 0;
    for (int track = 1; track <= kTracks; ++track) {
        const std::string wave = waves + "/track" + std::to_string(track);
        // -t: no Info frame, as the component writes none.
        seconds += Run({"lame", "--quiet", "--cbr", "-b", kbps, "-q", quality, "-t", wave + ".wav",
                        wave + ".mp3"},
                       "the lame command failed (is the Debian package lame installed?)");
    }
    return seconds;
}

}  // namespace

int main() {
    const tunovex::bench::ScratchFolder scratch("disc-job",
                                                tunovex::bench::ScratchPlace::TempDirectory);
    const fs::path& dir = scratch.path();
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
    if (!made) {
        std::fprintf(stderr, "the disc job did not make its songs\n");
        return 1;
    }

    std::printf("disc: %d tracks of %d sectors with sub-code, %d bps, quality %d, median of %d\n",
                kTracks, kTrackSectors, kBitRate, tunovex::LameMp3Encoder::kQuality, kRuns);
    std::printf("disc job: %.3f s\n", Median(ours));
    std::printf("lame:     %.3f s\n", Median(lame));
    std::printf("ratio=%.3f\n", Median(ours) / Median(lame));
    return 0;
}
