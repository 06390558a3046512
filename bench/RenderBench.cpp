// Renders every frame of a 4-minute CD+G stream at 25 frames a second (reading the file
// included) and runs `ffmpeg -i SONG.cdg -r 25 -f null -` on the same file, best of several
// alternating runs each. Two streams: the demo songs' karaoke screens one after another (about
// eleven instructions a second, as lyric screens have), and one with an instruction in every
// pack (tiles, XOR tiles, colour tables, scrolls), the most a stream can hold.
// Last line: ratio = our time / FFmpeg's time, the larger of the two.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>

#include "bench/support/BenchProcess.h"
#include "bench/support/BenchScratch.h"

#include "play/CdgRenderer.h"
#include "play/SongGraphics.h"
#include "tools/demo/DemoSongs.h"
#include "tools/demo/KaraokeScreens.h"
#include "tools/demo/SongTimeline.h"

namespace {

using tunovex::bench::BenchClock;
using tunovex::bench::Seconds;
constexpr int kSeconds = 240;
constexpr int kFramesPerSecond = 25;
constexpr int kRuns = 5;

constexpr size_t kStreamBytes = static_cast<size_t>(kSeconds) * 300 * 24;

void WriteKaraokeStream(const std::string& path) {
    std::string bytes;
    for (size_t song = 0; bytes.size() < kStreamBytes; ++song) {
        const auto& demo = tunovex::demo::DemoSongs()[song % tunovex::demo::DemoSongs().size()];
        bytes += tunovex::demo::DrawKaraokeScreens(demo, tunovex::demo::TimelineOf(demo)).bytes();
    }
    bytes.resize(kStreamBytes);
    tunovex::bench::WriteWholeFile(path, bytes);
}

void WriteDenseStream(const std::string& path) {
    std::string bytes(kStreamBytes, '\0');
    uint32_t noise = 12345;
    for (size_t at = 0; at < bytes.size(); at += 24) {
        noise = noise * 1664525u + 1013904223u;
        const uint32_t n = noise >> 8;
        char* pack = bytes.data() + at;
        pack[0] = 0x09;
        const uint32_t kind = n % 100;
        // Tiles mostly; now and then a colour table or a scroll that moves by a tile.
        pack[1] = static_cast<char>(kind < 60 ? 6 : kind < 90 ? 38 : kind < 96 ? 30 : 20);
        for (size_t i = 4; i < 20; ++i) {
            noise = noise * 1664525u + 1013904223u;
            pack[i] = static_cast<char>((noise >> 10) & 0x3F);
        }
        if (kind < 90) {
            pack[6] = static_cast<char>(n / 100 % 18);
            pack[7] = static_cast<char>(n / 2000 % 50);
        } else if (kind >= 96) {
            pack[5] = 0x20;
            pack[6] = 0;
        }
    }
    tunovex::bench::WriteWholeFile(path, bytes);
}

double RenderWithOurs(const std::string& path, uint64_t& checksum, size_t& instructions) {
    const auto start = BenchClock::now();
    tunovex::play::SongGraphics graphics;
    if (!tunovex::play::ReadCdgFile(path, graphics).ok()) {
        tunovex::bench::Fail("cannot read " + path);
    }
    instructions = graphics.instructions.size();
    tunovex::play::CdgRenderer renderer(std::move(graphics.instructions));
    checksum = 0;
    for (int frame = 0; frame < kSeconds * kFramesPerSecond; ++frame) {
        const auto sector = static_cast<uint32_t>(frame * 75 / kFramesPerSecond);
        const tunovex::play::CdgPicture& picture = renderer.RenderAt(sector);
        checksum = checksum * 31 + picture.Pixel(frame % 300, frame % 216);
    }
    return Seconds(start);
}

double RenderWithFfmpeg(const std::string& path) {
    // FFmpeg reports every frame time the null muxer sees twice; that chatter is not work.
    return tunovex::bench::RunCommand({"ffmpeg", "-nostdin", "-hide_banner", "-loglevel", "error",
                                       "-i", path, "-r", "25", "-f", "null", "-"},
                                      "ffmpeg failed (is the Debian package ffmpeg installed?)",
                                      {.quietErrors = true});
}

struct Figures {
    double ours = 1e9;
    double ffmpeg = 1e9;
    uint64_t checksum = 0;
    size_t instructions = 0;
};

Figures Measure(const std::string& path) {
    Figures figures;
    for (int run = 0; run < kRuns; ++run) {
        figures.ours =
            std::min(figures.ours, RenderWithOurs(path, figures.checksum, figures.instructions));
        figures.ffmpeg = std::min(figures.ffmpeg, RenderWithFfmpeg(path));
    }
    return figures;
}

}  // namespace

int main() {
    const tunovex::bench::ScratchFolder scratch("render",
                                                tunovex::bench::ScratchPlace::TempDirectory);
    const std::filesystem::path& dir = scratch.path();
    const std::string karaoke = (dir / "karaoke.cdg").string();
    const std::string dense = (dir / "dense.cdg").string();
    WriteKaraokeStream(karaoke);
    WriteDenseStream(dense);
    const Figures k = Measure(karaoke);
    const Figures d = Measure(dense);

    std::printf("%d s of CD+G, %d frames at %d per second, best of %d\n", kSeconds,
                kSeconds * kFramesPerSecond, kFramesPerSecond, kRuns);
    for (const auto& [name, f] : {std::pair{"karaoke", k}, std::pair{"dense", d}}) {
        std::printf(
            "%-8s %6zu instructions: renderer %.4f s, ffmpeg %.4f s, ratio %.3f (checksum "
            "%016llx)\n",
            name, f.instructions, f.ours, f.ffmpeg, f.ours / f.ffmpeg,
            static_cast<unsigned long long>(f.checksum));
    }
    std::printf("ratio=%.3f\n", std::max(k.ours / k.ffmpeg, d.ours / d.ffmpeg));
    return 0;
}
