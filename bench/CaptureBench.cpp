// Captures a 10-minute track with R-W sub-code from a simulated drive into a WAV file and a
// record stream file, and copies the image's bytes of that track with `cp`, best of several
// alternating runs each. Last line: ratio = capture time / cp time.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "bench/support/BenchProcess.h"
#include "bench/support/BenchPrompt.h"
#include "bench/support/BenchScratch.h"
#include "bench/support/BenchSignals.h"
#include "core/MessagePump.h"
#include "disc/DiscImageDescription.h"
#include "disc/ScsiManagerLoader.h"
#include "disc/SimulatedScsiManager.h"
#include "disc/capture/CCaptureSession.h"
#include "disc/capture/CaptureOwner.h"
#include "disc/capture/DiscSettingSlots.h"
#include "encode/OutputFile.h"
#include "encode/RawSector.h"
#include "encode/SplitProgress.h"

namespace {

using tunovex::bench::BenchClock;
using tunovex::bench::Seconds;
// Every run reads or copies this many raw sectors, so the image is kSectors * kRawSectorSize
// bytes; the summary line prints that product divided by 1e6.
constexpr int32_t kSectors = 10 * 60 * tunovex::kSectorsPerSecond;  // 45000, 110 MB
// Capture and cp each keep the minimum time over kRuns runs, and the two alternate inside one
// loop.
constexpr int kRuns = 3;

// Waits of the library (loading the disc) pass at once; they are not what is measured.
class InstantClock : public tunovex::Clock {
public:
    // The time starts at 0 and moves only when SleepMs is called; for example, two SleepMs(500)
    // calls make NowMs report 1000 with no real wait.
    uint64_t NowMs() override { return now_; }
    void SleepMs(uint32_t milliseconds) override { now_ += milliseconds; }

private:
    uint64_t now_ = 0;
};

// A single object serves as the session's owner, prompt and message pump, and is passed three
// times into CaptureSessionServices; it reports one song, at index 0.
class QuietOwner : public tunovex::SilentProgress<tunovex::CaptureOwner>,
                   public tunovex::bench::UnattendedPrompt,
                   public tunovex::MessagePump {
public:
    // The session writes into these two members, and Capture creates and commits them around each
    // CaptureTrack call.
    tunovex::OutputFile* AudioFile() override { return &audio; }
    tunovex::OutputFile* RecordFile() override { return &records; }
    int CurrentSong() const override { return 0; }
    int SongCount() const override { return 1; }
    void Pump() override {}

    tunovex::OutputFile audio;
    tunovex::OutputFile records;
};

// Writes track.disc, which names track.img as its data file, with one session of kSectors sectors
// and one audio track starting at sector 0, then writes the image itself; returns the image path
// for cp.
std::string WriteImage(const std::string& dir) {
    tunovex::DiscImageDescription description;
    description.dataFile = "track.img";
    description.sessions = {{1, kSectors}};
    description.tracks = {{1, 1, 0x0, 0, tunovex::TrackMode::Audio, ""}};
    std::ofstream(dir + "/track.disc") << tunovex::FormatDiscImageDescription(description);
    // size_t{kSectors} makes the multiplication happen in size_t, and the whole image is built in
    // memory before it is written.
    std::vector<uint8_t> data(size_t{kSectors} * tunovex::kRawSectorSize);
    uint32_t noise = 99;
    for (int32_t s = 0; s < kSectors; ++s) {
        uint8_t* sector = data.data() + size_t(s) * tunovex::kRawSectorSize;
        for (size_t i = 0; i < tunovex::kSectorAudioSize; ++i) {
            // Audio bytes follow s * 31 + i * 7, truncated to a byte; for sector 1, byte 2 that is
            // 31 + 14 = 45.
            sector[i] = static_cast<uint8_t>(s * 31 + static_cast<int32_t>(i) * 7);
        }
        // The sub-code goes right after the audio bytes of each sector, and every sector's call
        // gets the same noise variable.
        tunovex::bench::FillSubcode(sector + tunovex::kSectorAudioSize, 4,
                                    static_cast<uint32_t>(s) * 4, noise,
                                    tunovex::bench::kDiscSubcode);
    }
    tunovex::bench::WriteWholeFile(dir + "/track.img", data.data(), data.size());
    return dir + "/track.img";
}

// The time covers creating both files, capturing track 0 and committing both files. The || chain
// stops at the first failed step, or at a CaptureTrack result other than 1, and Fail ends the
// bench.
double Capture(tunovex::CCaptureSession& session, QuietOwner& owner, const std::string& dir) {
    const auto start = BenchClock::now();
    if (!owner.audio.Create(dir + "/track.wav").ok() ||
        !owner.records.Create(dir + "/track.rw").ok() || session.CaptureTrack(0) != 1 ||
        !owner.audio.Commit().ok() || !owner.records.Commit().ok()) {
        tunovex::bench::Fail("the capture failed");
    }
    return Seconds(start);
}

}  // namespace

int main() {
    const tunovex::bench::ScratchFolder scratch("capture",
                                                tunovex::bench::ScratchPlace::TempDirectory);
    const std::string& dir = scratch.dir();
    const std::string image = WriteImage(dir);

    InstantClock clock;
    // The simulated drive serves disc images from dir and waits on the instant clock; its
    // diagnostics go to std::cerr.
    tunovex::SimulatedScsiManager manager(dir, clock, std::cerr);
    tunovex::GivenScsiManagerLoader loader(&manager);
    QuietOwner owner;
    tunovex::DiscSettingSlots settings;
    std::vector<uint8_t> buffer(tunovex::kSectorBufferSize);
    tunovex::CCaptureSession session(
        tunovex::CaptureSessionServices{loader, clock, tunovex::DiscLibraryPaths{dir, {}}, owner,
                                        settings, owner, owner, std::cerr});
    // The capture buffer is handed over before Start and OpenDisc, and it outlives the session's
    // use of it.
    session.SetCaptureBuffer(buffer);
    session.Start();
    const tunovex::DiscToc* toc = session.OpenDisc();
    // The bench stops with status 1 before any timing unless the disc shows exactly one track and
    // the session can read sub-code.
    if (toc == nullptr || toc->trackCount != 1 || !session.subcodeCapable()) {
        std::fprintf(stderr, "the simulated disc could not be opened\n");
        return 1;
    }

    // 1e9 seconds is a ceiling, so the first run's time replaces it.
    double ours = 1e9;
    double cp = 1e9;
    for (int run = 0; run < kRuns; ++run) {
        ours = std::min(ours, Capture(session, owner, dir));
        cp = std::min(cp, tunovex::bench::CopyWithCp(image, dir + "/copy.img"));
    }
    // These sizes come from the files of the last run and are read before Shutdown.
    const auto wavSize = std::filesystem::file_size(dir + "/track.wav");
    const auto rwSize = std::filesystem::file_size(dir + "/track.rw");
    session.Shutdown();

    std::printf("track: %d sectors (%.1f MB with sub-code), best of %d\n", kSectors,
                double(kSectors) * tunovex::kRawSectorSize / 1e6, kRuns);
    std::printf("capture: %.3f s (WAV %ju bytes, record stream %ju bytes)\n", ours,
                static_cast<uintmax_t>(wavSize), static_cast<uintmax_t>(rwSize));
    std::printf("cp:      %.3f s\n", cp);
    // A value above 1 means the capture took longer than cp took to copy the same image bytes.
    std::printf("ratio=%.3f\n", ours / cp);
    return 0;
}
