// A CD+G-file job over 50 ".cdg" + ".mp3" pairs of 3-minute songs (graphics converted, song
// files and library files written; no audio is encoded in this mode) against copying the same
// input files with `cp`, best of several alternating runs each. Last line: ratio = job / cp.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "bench/support/BenchProcess.h"
#include "bench/support/BenchPrompt.h"
#include "bench/support/BenchScratch.h"
#include "bench/support/BenchSignals.h"
#include "core/AppLog.h"
#include "core/CodePage.h"
#include "core/LibraryCatalog.h"
#include "core/Prompt.h"
#include "core/SongRowModel.h"
#include "encode/BlockCodec.h"
#include "encode/BlockingEventQueue.h"
#include "encode/DiscSettings.h"
#include "encode/EncodeJob.h"
#include "encode/EncodeJobView.h"
#include "encode/Mp3Encoder.h"
#include "encode/RawSector.h"
#include "ui/Shell.h"
#include "ui/SongPane.h"
#include "ui/SongPaneJobPanes.h"

namespace {

namespace fs = std::filesystem;
using namespace tunovex;
using bench::BenchClock;
using bench::Seconds;

constexpr int kSongs = 50;
constexpr uint32_t kSeconds = 180;
// The size of a 180 s stream at 128000 bps: 180 * 128000 / 8 = 2,880,000 bytes.
constexpr size_t kMp3Bytes = kSeconds * 128000 / 8;
constexpr int kRuns = 5;

// The job's window and shell with no one at them.
class Quiet : public bench::UnattendedPrompt, public EncodeJobView, public Shell {
public:
    int CreateIndexChoice() const override { return 0; }
    void ShowFileName(const std::string&) override {}
    void ShowStatus(const std::string&) override {}
    void SetFileProgress(int) override {}
    void SetOverallRange(int) override {}
    void SetOverallProgress(int) override {}
    void EnableStart(bool) override {}
    void EnableStop(bool) override {}
    void EnableClose(bool) override {}
    void ShowCdgMode(bool) override {}
    ShellEntryInfo EntryInfo(const std::string&, bool) override { return {}; }
    Status Open(const std::string&, const std::string&) override { return {}; }
    Status MoveToTrash(const std::string&) override { return {}; }
    VolumeSpace SpaceOf(const std::string&) override { return {}; }
    bool IsOnCdRom(const std::string&) override { return false; }
};

// No song of this job is encoded.
class NoEncoder : public Mp3Encoder {
public:
    void SetEvents(Mp3EncoderEvents*) override {}
    int16_t SetFiles(const std::string&, const std::string&) override { return -1; }
    void SetBitRate(int32_t) override {}
    int32_t GetTotal() override { return 0; }
    // If the job ever starts encoding, the process exits with status 1 and no timing is printed.
    int16_t StartEncoding() override { std::exit(1); }
    int16_t StopEncoding() override { return 0; }
    Status CompletionStatus() const override { return {}; }
};

void WriteCdg(const std::string& path, uint32_t seed) {
    // 180 s * kSectorsPerSecond sub-code blocks. FillSubcode gets size / kSubcodePackSize packs,
    // and each song's seed makes the files differ.
    std::vector<uint8_t> cdg(size_t{kSeconds} * kSectorsPerSecond * kSubcodeBlockSize);
    uint32_t noise = seed;
    bench::FillSubcode(cdg.data(), cdg.size() / kSubcodePackSize, 0, noise, bench::kCdgFileSubcode);
    bench::WriteWholeFile(path, cdg.data(), cdg.size());
}

void WriteMp3(const std::string& path, int song) {
    // Bytes follow i * 31 + song; the first two are overwritten with 0xFF 0xFB, and a tag with
    // title "Song N" and singer "Bench Band" is appended.
    std::string mp3(kMp3Bytes, '\0');
    for (size_t i = 0; i < mp3.size(); ++i) {
        mp3[i] = static_cast<char>(i * 31 + static_cast<size_t>(song));
    }
    mp3[0] = '\xFF';
    mp3[1] = '\xFB';
    bench::WriteWholeFile(path,
                          mp3 + bench::TagBlock("Song " + std::to_string(song), "Bench Band"));
}

void WriteKeyFile(const std::string& path) {
    // The text is run through BlockCodec, and the resulting block is the key file whose path
    // EncodeJob receives.
    const std::string text = "Extenstion type: mp3+qdx\r\nInput Name:\r\nOutput Name:\r\n";
    std::vector<uint8_t> block;
    BlockCodec().Encode({reinterpret_cast<const uint8_t*>(text.data()), text.size()}, block);
    bench::WriteWholeFile(path, block.data(), block.size());
}

void FreshFolder(const std::string& path) {
    // The folder is removed, then recreated, so each run starts with an empty folder.
    fs::remove_all(path);
    fs::create_directories(path);
}

// Every pane, catalogue, log and job object is built fresh outside the timing. The time covers
// listing both panes, checking rows and job.Start; it is read as soon as Start returns, and the
// outcome is checked then.
double RunJob(const std::string& dir) {
    FreshFolder(dir + "/job");
    FreshFolder(dir + "/program/temp");
    Quiet quiet;
    CodePage codePage;
    SharedColumnOrder order;
    SongPane source(quiet, quiet, codePage, order);
    SongPane target(quiet, quiet, codePage, order);
    source.SetDirectory(dir + "/songs");
    target.SetDirectory(dir + "/job");
    BlockingEventQueue events;
    NoEncoder encoder;
    LibraryCatalog catalog(quiet);
    // The log lives in program/ beside the temp folder, which is emptied before each run.
    AppLog log(dir + "/program/");
    FixedDiscSettings settings;
    SongPaneJobPanes panes(source, target);
    std::vector<uint8_t> buffer(kSectorBufferSize);
    EncodeJob job({panes, quiet, quiet, events, encoder, catalog, log, settings, nullptr,
                   dir + "/program/temp", dir + "/key-qdx.bin", buffer});

    const auto start = BenchClock::now();
    source.ListDirectory();
    target.ListDirectory();
    SongRowModel& rows = source.rows();
    for (size_t row = 0; row < rows.rowCount(); ++row) {
        // Only rows whose File column ends in ".cdg" are checked; the .mp3 rows are left
        // unchecked.
        rows.SetChecked(row, rows.Text(row, PaneColumn::File).ends_with(".cdg"));
    }
    job.Start();
    const double seconds = Seconds(start);
    if (job.outcome() != JobOutcome::Completed) {
        bench::Fail("the job did not complete");
    }
    return seconds;
}

// One cp call copies all 100 input files into a freshly emptied copy folder.
double Copy(const std::string& dir, const std::vector<std::string>& inputs) {
    FreshFolder(dir + "/copy");
    std::vector<std::string> args = {"cp"};
    args.insert(args.end(), inputs.begin(), inputs.end());
    args.push_back(dir + "/copy");
    return bench::RunCommand(args, "the cp command failed");
}

}  // namespace

int main() {
    const bench::ScratchFolder scratch("job", bench::ScratchPlace::TempDirectory);
    const std::string& dir = scratch.dir();
    fs::create_directories(dir + "/songs");
    WriteKeyFile(dir + "/key-qdx.bin");
    std::vector<std::string> inputs;
    uintmax_t inputBytes = 0;
    for (int song = 1; song <= kSongs; ++song) {
        char base[32];
        // Song 7 becomes "/songs/song07".
        std::snprintf(base, sizeof base, "/songs/song%02d", song);
        inputs.push_back(dir + base + ".cdg");
        inputs.push_back(dir + base + ".mp3");
        // inputs[size - 2] is the .cdg path just pushed, and inputs.back() is its .mp3.
        WriteCdg(inputs[inputs.size() - 2], static_cast<uint32_t>(song));
        WriteMp3(inputs.back(), song);
        inputBytes += fs::file_size(inputs[inputs.size() - 2]) + fs::file_size(inputs.back());
    }

    double job = 1e9;
    double cp = 1e9;
    for (int run = 0; run < kRuns; ++run) {
        job = std::min(job, RunJob(dir));
        cp = std::min(cp, Copy(dir, inputs));
    }
    uintmax_t outputBytes = 0;
    // The output size is measured from the last run's job folder.
    for (const auto& entry : fs::directory_iterator(dir + "/job")) {
        outputBytes += entry.file_size();
    }

    std::printf("input: %d pairs of %u s songs, %.1f MB; best of %d\n", kSongs, kSeconds,
                double(inputBytes) / 1e6, kRuns);
    std::printf("job: %.3f s (song files and library files %.1f MB)\n", job,
                double(outputBytes) / 1e6);
    std::printf("cp:  %.3f s\n", cp);
    // A value above 1 means the job took longer than copying its inputs with cp.
    std::printf("ratio=%.3f\n", job / cp);
    return 0;
}
