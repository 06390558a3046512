/*
 * Runs the capture command. It parses the drive, speed, sync, track and output paths, starts a
 * capture session over the SCSI manager loader, opens the disc and captures one track to the WAV
 * file and, when the drive reads sub-code, to a record file. One stream owner serves as both
 * capture owner and message pump, printing status lines and never asking to stop. Files are
 * committed only after the capture, and each committed path goes to standard output.
 */
#include <charconv>
#include <ostream>
#include <string>
#include <vector>

#include "cli/CliPrompt.h"
#include "cli/CliVerbs.h"
#include "core/MessagePump.h"
#include "core/ProgramPaths.h"
#include "disc/DriveClassTraits.h"
#include "disc/ScsiManagerLoader.h"
#include "disc/capture/CCaptureSession.h"
#include "disc/capture/CaptureOwner.h"
#include "disc/capture/DiscSettingSlots.h"
#include "encode/OutputFile.h"
#include "encode/RawSector.h"

namespace tunovex::cli {
namespace {

constexpr const char* kCaptureUsage =
    "capture [--drive N] [--speed INDEX] [--sync N] TRACK WAV [RW]";
// The highest ordinary index into kSpeedRateTable; Parse accepts 0 to this, -1 for none, or
// kFastestSpeedIndex.
constexpr int kHighestSpeedIndex = static_cast<int>(kSpeedRateTable.size()) - 1;

// Progress goes to the error stream as status lines; there is no Stop button here.
class StreamCaptureOwner : public CaptureOwner, public MessagePump {
public:
    explicit StreamCaptureOwner(std::ostream& err) : err_(err) {}
    void ShowFileName(const std::string&) override {}
    void ShowStatus(const std::string& text) override { err_ << text << '\n'; }
    void SetFileProgress(int) override {}
    bool StopRequested() const override { return false; }
    void ClearStopRequest() override {}
    OutputFile* AudioFile() override { return &audio; }
    // Null unless RunCaptureVerb created the record file, which it does only for a given RW path
    // on a drive that reads sub-code.
    OutputFile* RecordFile() override { return records.isOpen() ? &records : nullptr; }
    int CurrentSong() const override { return 0; }
    int SongCount() const override { return 1; }
    void Pump() override {}

    OutputFile audio;
    OutputFile records;

private:
    std::ostream& err_;
};

struct CaptureArguments {
    int drive = 0;
    int speed = -1;  // not chosen
    int32_t sync = 0;
    int track = 0;
    std::string wave;
    std::string records;
};

// Accepts only a whole decimal string that fits int32_t: empty text, trailing characters such as
// "3x", or overflow all fail.
bool ParseInt(const std::string& text, int32_t& value) {
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size();
}

// Options may sit anywhere among the positionals, and a repeated option keeps its last value.
// Fails on a missing or non-numeric value, fewer than two or more than three positionals, a
// negative drive, a track outside 1 to 99 or an unknown speed index.
bool Parse(const Arguments& args, CaptureArguments& parsed) {
    std::vector<std::string> positional;
    for (size_t k = 0; k < args.size(); ++k) {
        const std::string& arg = args[k];
        if (arg == "--drive" || arg == "--speed" || arg == "--sync") {
            int32_t value = 0;
            // ++k consumes the value, so the loop never treats it as a positional.
            if (k + 1 == args.size() || !ParseInt(args[++k], value)) {
                return false;
            }
            if (arg == "--drive") {
                parsed.drive = value;
            } else if (arg == "--speed") {
                parsed.speed = value;
            } else {
                parsed.sync = value;
            }
        } else {
            positional.push_back(arg);
        }
    }
    if (positional.size() < 2 || positional.size() > 3 || !ParseInt(positional[0], parsed.track)) {
        return false;
    }
    const bool speedKnown = parsed.speed == -1 ||
                            (parsed.speed >= 0 && parsed.speed <= kHighestSpeedIndex) ||
                            parsed.speed == kFastestSpeedIndex;
    if (parsed.drive < 0 || parsed.track < 1 || parsed.track > 99 || !speedKnown) {
        return false;
    }
    parsed.wave = positional[1];
    parsed.records = positional.size() == 3 ? positional[2] : std::string();
    return true;
}

// The entry of the counted tracks that has this number, or -1.
int EntryOfTrack(const DiscToc& toc, int number) {
    // Bounded by both trackCount and the vector's size, so a count larger than the stored entries
    // cannot read past them.
    for (int k = 0; k < toc.trackCount && static_cast<size_t>(k) < toc.tracks.size(); ++k) {
        if (toc.tracks[static_cast<size_t>(k)].number == number) {
            return k;
        }
    }
    return -1;
}

}  // namespace

int RunCaptureVerb(const Arguments& args, CliStreams& io) {
    CaptureArguments parsed;
    if (!Parse(args, parsed)) {
        return Usage(io, kCaptureUsage);
    }
    SystemClock clock;
    EnvironmentScsiManagerLoader loader(clock, io.err);
    StreamCaptureOwner owner(io.err);
    DiscSettingSlots settings;
    settings.sync = parsed.sync;
    CliPrompt prompt(io.err);
    std::vector<uint8_t> sectorBuffer(kSectorBufferSize);
    // `owner` is passed twice, as it is both the CaptureOwner and the MessagePump.
    CCaptureSession session(CaptureSessionServices{
        loader, clock, DefaultDiscLibraryPaths(ProgramPaths::ForRunningExecutable()), owner,
        settings, owner, prompt, io.err});
    session.SetCaptureBuffer(sectorBuffer);
    session.Start();
    // The drive count is known only after Start, so the index is checked here rather than in
    // Parse.
    if (parsed.drive >= session.driveCount()) {
        io.err << "tunovex-cli: there is no CD drive " << parsed.drive << " ("
               << session.driveCount() << " found)\n";
        return kExitFailed;
    }
    session.SelectDrive(parsed.drive);
    // -1 (no --speed) leaves the speed untouched; other values already passed Parse's range check.
    if (parsed.speed >= 0) {
        session.ChooseSpeed(static_cast<uint8_t>(parsed.speed));
    }
    const DiscToc* toc = session.OpenDisc();
    if (toc == nullptr) {
        io.err << "tunovex-cli: no disc could be read in " << session.DriveName(parsed.drive)
               << '\n';
        return kExitFailed;
    }
    const int entry = EntryOfTrack(*toc, parsed.track);
    if (entry < 0) {
        io.err << "tunovex-cli: the disc has no track " << parsed.track << '\n';
        return kExitFailed;
    }

    // The record file is tried only after the audio file was created, a record path was given and
    // the drive reads R-W sub-code; a failure of either ends the verb before any capture.
    Status created = owner.audio.Create(parsed.wave);
    if (created.ok() && !parsed.records.empty()) {
        if (session.subcodeCapable()) {
            created = owner.records.Create(parsed.records);
        } else {
            io.err << "tunovex-cli: the drive reads no R-W sub-code; " << parsed.records
                   << " is not written\n";
        }
    }
    if (!created.ok()) {
        io.err << "tunovex-cli: " << created.message() << '\n';
        return kExitFailed;
    }
    // A result of 1 is success; a success that wrote no audio bytes is reported as a drive that
    // was not ready.
    const int captured = session.CaptureTrack(entry);
    if (captured == 1 && owner.audio.size() == 0) {
        io.err << "tunovex-cli: the drive was not ready; nothing was captured\n";
        return kExitFailed;
    }
    // A capture stopped by an error keeps what it read, as the engine does.
    for (OutputFile* file : {&owner.audio, &owner.records}) {
        if (file->isOpen()) {
            const std::string path = file->path();
            if (const Status committed = file->Commit(); !committed.ok()) {
                io.err << "tunovex-cli: " << committed.message() << '\n';
                return kExitFailed;
            }
            io.out << path << '\n';
        }
    }
    // Committing files does not change the status: any result other than 1 still exits with
    // kExitFailed.
    return captured == 1 ? kExitOk : kExitFailed;
}

}  // namespace tunovex::cli
