/*
 * Implements the `job` verb, which runs the program's encode job from the command line over songs
 * of a source folder or CD into a target folder. Options are parsed into JobOptions, then the
 * source and target SongPanes are listed and rows are checked. An EncodeJob is built with console
 * versions of the shell, prompt and view. It runs on a BlockingEventQueue until it stops. A disc
 * source is read through JobDiscSource, whose capture session and settings the job reuses; a
 * folder source uses FixedDiscSettings. If libmp3lame cannot be loaded, a MissingEncoder takes its
 * place.
 */
#include <sys/stat.h>

#include <algorithm>
#include <charconv>
#include <memory>
#include <optional>
#include <ostream>
#include <set>
#include <string_view>

#include "cli/CliVerbs.h"
#include "cli/JobDiscSource.h"
#include "core/AppLog.h"
#include "core/LibraryCatalog.h"
#include "core/ProgramPaths.h"
#include "core/SongKind.h"
#include "core/SongNumbering.h"
#include "core/SongRowModel.h"
#include "disc/DiscLibraryPaths.h"
#include "encode/BitRates.h"
#include "encode/BlockingEventQueue.h"
#include "encode/CaptureSongSteps.h"
#include "encode/DiscSettings.h"
#include "encode/EncodeJob.h"
#include "encode/EncodeJobView.h"
#include "encode/LoadMp3Encoder.h"
#include "encode/RawSector.h"
#include "ui/Shell.h"
#include "ui/SongPane.h"
#include "ui/SongPaneJobPanes.h"

namespace tunovex::cli {
namespace {

constexpr const char* kUsage =
    "job SOURCE|--drive N TARGET [--no-index] [--titles-from-names] [--overwrite yes|no|all] "
    "[--mp3-only] [--bitrate BPS] [--sync N] [-- NAME...] (SOURCE: a folder, drive:N or a CD "
    "drive's device)";
constexpr std::string_view kDrivePrefix = "drive:";

struct JobOptions {
    std::string source;
    std::string target;
    bool noIndex = false;
    bool titlesFromNames = false;
    std::optional<PromptAnswer> overwrite;
    bool mp3Only = false;  // yes to MP3 files alone from a drive without graphics sub-code
    int32_t bitRate = Mp3Encoder::kDefaultBitRate;
    int32_t sync = 0;
    std::optional<int> drive;        // the session's drive slot, from --drive N or SOURCE drive:N
    std::vector<std::string> names;  // rows to check; every song when empty
};

template <typename Number>
bool ParseNumber(const std::string& text, Number& value) {
    // Succeeds only when the whole text is a number that fits Number. Text such as '12x', an empty
    // string or an out-of-range value fails.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size();
}

// False on a usage error, with the reason on `err` when there is more to say than the usage.
bool ParseOptions(const Arguments& args, JobOptions& options, std::ostream& err) {
    std::vector<std::string> positional;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // A value option in last place fails hasValue and falls through to the '--' prefix branch,
        // which is a usage error.
        const bool hasValue = i + 1 < args.size();
        if (arg == "--") {
            // Everything after -- is a row name, even text that starts with --.
            options.names.assign(args.begin() + static_cast<long>(i) + 1, args.end());
            break;
        }
        if (arg == "--no-index") {
            options.noIndex = true;
        } else if (arg == "--titles-from-names") {
            options.titlesFromNames = true;
        } else if (arg == "--mp3-only") {
            options.mp3Only = true;
        } else if (arg == "--overwrite" && hasValue) {
            const std::string& value = args[++i];
            if (value == "yes") {
                options.overwrite = PromptAnswer::Yes;
            } else if (value == "no") {
                options.overwrite = PromptAnswer::No;
            } else if (value == "all") {
                options.overwrite = PromptAnswer::All;
            } else {
                return false;
            }
        } else if (arg == "--bitrate" && hasValue) {
            if (!ParseNumber(args[++i], options.bitRate) || !IsOfferedBitRate(options.bitRate)) {
                err << "tunovex-cli: the bit rate is one of 32000, 40000, 48000, 56000, 64000, "
                       "80000, 96000, 112000, 128000, 160000, 192000, 224000, 256000, 320000\n";
                return false;
            }
        } else if (arg == "--sync" && hasValue) {
            if (!ParseNumber(args[++i], options.sync) || options.sync < -75 || options.sync > 75) {
                err << "tunovex-cli: the sync is a whole number of sectors from -75 to 75\n";
                return false;
            }
        } else if (arg == "--drive" && hasValue) {
            int drive = 0;
            // Negative slots are refused here. A slot beyond the drives found is refused later by
            // ListInto.
            if (!ParseNumber(args[++i], drive) || drive < 0) {
                return false;
            }
            options.drive = drive;
        } else if (arg.starts_with("--")) {
            return false;
        } else {
            positional.push_back(arg);
        }
    }
    // --drive N stands for SOURCE.
    if (positional.size() != (options.drive ? 1u : 2u) ||
        std::any_of(positional.begin(), positional.end(),
                    [](const std::string& text) { return text.empty(); })) {
        // With --drive, exactly one positional argument (TARGET) is allowed, otherwise two, and an
        // empty one is a usage error. For example, `job --drive 0 /out` passes, but `job --drive 0
        // cd /out` fails.
        return false;
    }
    // TARGET is always the last positional argument, whether SOURCE came before it or --drive
    // replaced it.
    options.target = positional.back();
    if (options.drive) {
        // With --drive, source stays empty and DriveOfSource uses the slot alone.
        return true;
    }
    options.source = positional.front();
    // drive:N in SOURCE works like --drive N. drive:abc or drive:-1 is a usage error, not a folder
    // name.
    if (options.source.starts_with(kDrivePrefix)) {
        int drive = 0;
        if (!ParseNumber(options.source.substr(kDrivePrefix.size()), drive) || drive < 0) {
            return false;
        }
        options.drive = drive;
    }
    return true;
}

// The drive SOURCE names: by its slot, or as what is no folder (a drive's device, a simulated
// drive's image), which the session's drives are matched against.
std::optional<DriveSpec> DriveOfSource(const JobOptions& options) {
    if (options.drive) {
        return DriveSpec{*options.drive, {}};
    }
    struct stat info {};
    // Anything that exists and is not a directory is matched by path against the session's drives.
    // A folder, or a path stat cannot reach, yields nullopt and is listed as a folder.
    if (::stat(options.source.c_str(), &info) == 0 && !S_ISDIR(info.st_mode)) {
        return DriveSpec{-1, options.source};
    }
    return std::nullopt;
}

// The desktop has nothing to add here: no icons, no trash, no opener.
class PlainShell : public Shell {
public:
    ShellEntryInfo EntryInfo(const std::string&, bool) override { return {}; }
    Status Open(const std::string& path, const std::string&) override {
        // Open and MoveToTrash fail as Unsupported and name the path in the message.
        return Status::Failure(StatusCode::Unsupported, "Cannot open " + path);
    }
    Status MoveToTrash(const std::string& path) override {
        return Status::Failure(StatusCode::Unsupported, "Cannot move " + path + " to the trash");
    }
    VolumeSpace SpaceOf(const std::string&) override { return {}; }
    bool IsOnCdRom(const std::string&) override { return false; }
};

// Messages on standard error; the overwrite question is answered from --overwrite and the
// MP3-only question from --mp3-only, any other question (and those two without their option) is
// refused, which stops the job.
class JobPrompt : public Prompt {
public:
    JobPrompt(CliStreams& io, std::optional<PromptAnswer> overwrite, bool mp3Only)
        : io_(io), overwrite_(overwrite), mp3Only_(mp3Only) {}
    PromptAnswer Ask(const PromptRequest& request) override {
        // Every question is echoed on the error stream, including those answered automatically.
        io_.err << "tunovex-cli: " << io_.text.FromUtf8(request.text) << '\n';
        // This is checked before the buttons, so --mp3-only answers Ok to that exact question text
        // whatever buttons it carries.
        if (mp3Only_ && request.text == kMp3OnlyQuestion) {
            return PromptAnswer::Ok;
        }
        switch (request.buttons) {
            case PromptButtons::Ok:
                return PromptAnswer::Ok;
            case PromptButtons::YesAllNoCancel:
                // Questions with these buttons are answered from --overwrite, or with Cancel when
                // the option is absent.
                return overwrite_.value_or(PromptAnswer::Cancel);
            case PromptButtons::YesNo:
                // Yes/no questions are always answered No.
                return PromptAnswer::No;
            case PromptButtons::OkCancel:
            case PromptButtons::YesNoCancel:
                // OkCancel and YesNoCancel leave the switch and get Cancel.
                break;
        }
        return PromptAnswer::Cancel;
    }
    std::optional<std::string> ChooseOpenFile(const FileChoiceRequest&) override {
        // No file can be chosen from the console, so both file choices return no path.
        return std::nullopt;
    }
    std::optional<std::string> ChooseSaveFile(const FileChoiceRequest&) override {
        return std::nullopt;
    }

private:
    CliStreams& io_;
    std::optional<PromptAnswer> overwrite_;
    bool mp3Only_;
};

// The window's lines as lines of standard error; bars and buttons have no place here.
class StreamJobView : public EncodeJobView {
public:
    // createIndex is the create choice the job reads: RunJobVerb passes 1 for --no-index, else 0.
    StreamJobView(std::ostream& err, int createIndex) : err_(err), createIndex_(createIndex) {}
    int CreateIndexChoice() const override { return createIndex_; }
    void ShowFileName(const std::string& text) override { Print(text); }
    void ShowStatus(const std::string& text) override { Print(text); }
    void SetFileProgress(int) override {}
    void SetOverallRange(int) override {}
    void SetOverallProgress(int) override {}
    void EnableStart(bool) override {}
    void EnableStop(bool) override {}
    void EnableClose(bool) override {}
    void ShowCdgMode(bool) override {}

private:
    void Print(const std::string& text) {
        // Empty text, and text equal to the previous line, do not print. last_ is updated even for
        // empty text, so "A", "", "A" prints A twice.
        if (!text.empty() && text != last_) {
            err_ << text << '\n';
        }
        last_ = text;
    }
    std::ostream& err_;
    int createIndex_;
    std::string last_;
};

// Stands in for the encoder where libmp3lame cannot be loaded: a job without audio to encode
// runs; one with audio fails at its first encoding with the loader's reason.
class MissingEncoder : public Mp3Encoder {
public:
    MissingEncoder(EventPoster& poster, Status reason)
        : poster_(poster), reason_(std::move(reason)) {}
    void SetEvents(Mp3EncoderEvents* events) override { events_ = events; }
    int16_t SetFiles(const std::string&, const std::string&) override { return -1; }
    void SetBitRate(int32_t) override {}
    int32_t GetTotal() override { return 0; }
    int16_t StartEncoding() override {
        // Completion is posted to the queue, so OnComplete arrives while the event loop runs,
        // after StartEncoding has returned -1.
        poster_.Post([this] {
            if (events_ != nullptr) {
                events_->OnComplete();
            }
        });
        return -1;
    }
    int16_t StopEncoding() override { return 0; }
    // The loader's reason becomes the failure status of each encoding.
    Status CompletionStatus() const override { return reason_; }

private:
    EventPoster& poster_;
    Status reason_;
    Mp3EncoderEvents* events_ = nullptr;
};

// Checks the rows a job takes: the named ones, or every song.
bool CheckRows(SongRowModel& rows, const std::vector<std::string>& names, bool disc,
               CliStreams& io) {
    // Each name is erased once it matches, so if two rows share a file name only the first is
    // checked, and names given twice collapse to one.
    std::set<std::string> wanted(names.begin(), names.end());
    for (size_t row = 0; row < rows.rowCount(); ++row) {
        // Placeholder rows are left as they are.
        if (rows.IsPlaceholder(row)) {
            continue;
        }
        const std::string& file = rows.Text(row, PaneColumn::File);
        const bool song = TakesIndexNumber(rows, row);
        // With no names, every row that takes an index number is checked and every other row is
        // unchecked. With names, only the listed rows are checked, so a file that is not a song
        // can be chosen by naming it.
        rows.SetChecked(row, names.empty() ? song : wanted.erase(file) > 0);
    }
    for (const std::string& missing : wanted) {
        io.err << "tunovex-cli: " << missing
               << (disc ? " is not a track of the disc\n" : " is not in the source folder\n");
    }
    // Returns false when any name matched no row, after each unmatched name has been reported.
    return wanted.empty();
}

}  // namespace

int RunJobVerb(const Arguments& args, CliStreams& io) {
    JobOptions options;
    if (!ParseOptions(args, options, io.err)) {
        return Usage(io, kUsage);
    }
    struct stat info {};
    // The target must already exist as a directory; it is not created.
    if (::stat(options.target.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
        io.err << "tunovex-cli: " << options.target << " is not a directory\n";
        return kExitFailed;
    }

    PlainShell shell;
    JobPrompt prompt(io, options.overwrite, options.mp3Only);
    SharedColumnOrder order;
    // Both panes share one column order and use the streams' code page.
    SongPane source(shell, prompt, io.text.codePage(), order);
    SongPane target(shell, prompt, io.text.codePage(), order);
    target.SetDirectory(options.target);
    const ProgramPaths paths = ProgramPaths::ForRunningExecutable();
    BlockingEventQueue events;
    // The vector is declared before disc and job, so it is destroyed after both. The same buffer
    // goes to the disc session and to the job.
    std::vector<uint8_t> sectorBuffer(kSectorBufferSize);
    // Read by the job only for a folder source.
    FixedDiscSettings fileSettings(options.bitRate, options.sync);

    // A disc is read through the capture session, which the job then captures with; the bit
    // rate and sync reach it as the Disc Setting window's choices do.
    std::unique_ptr<JobDiscSource> disc;
    const std::optional<DriveSpec> drive = DriveOfSource(options);
    Status listed;
    if (drive) {
        // The queue serves as the session's message pump, and the session uses the same prompt as
        // the job.
        disc = std::make_unique<JobDiscSource>(DefaultDiscLibraryPaths(paths), sectorBuffer, events,
                                               prompt, io.err);
        // Bit rate and sync are handed to the model before the disc is listed.
        disc->ChooseBitRate(options.bitRate);
        disc->AcceptSync(options.sync);
        listed = disc->ListInto(source, *drive);
    } else {
        source.SetDirectory(options.source);
        source.ListDirectory(&listed);
    }
    if (!listed.ok()) {
        io.err << "tunovex-cli: " << listed.message() << '\n';
        return kExitFailed;
    }
    target.ListDirectory();
    if (!CheckRows(source.rows(), options.names, disc != nullptr, io)) {
        return kExitFailed;
    }
    if (options.titlesFromNames) {
        TitlesFromNames(source.rows(), prompt, io.text.codePage());
    }

    ::mkdir(paths.tempDirectory().c_str(), 0755);
    AppLog log(paths.programDirectory());
    Status loaded;
    std::unique_ptr<Mp3Encoder> encoder = LoadMp3Encoder(events, loaded);
    // Unlike the `encode` verb, a missing encoder does not end the run here.
    if (!encoder) {
        encoder = std::make_unique<MissingEncoder>(
            events, Status::Failure(StatusCode::NotFound,
                                    "the MP3 encoder cannot be loaded: " + loaded.message()));
    }
    LibraryCatalog catalog(prompt);
    SongPaneJobPanes panes(source, target);
    StreamJobView view(io.err, options.noIndex ? 1 : 0);
    // The cast gives both branches of the conditional the type DiscSettings.
    const DiscSettings& settings = disc ? static_cast<const DiscSettings&>(*disc) : fileSettings;
    EncodeJob job({panes, view, prompt, events, *encoder, catalog, log, settings,
                   disc ? &disc->capture() : nullptr, paths.tempDirectory(), paths.keyFilePath(),
                   sectorBuffer});
    if (disc) {
        // The CD+G mode is what the model set while the disc was listed.
        job.SetCdgMode(disc->cdgMode());
    }
    job.Start();
    // The queue dispatches events on this thread until the job stops, and only a Completed outcome
    // exits with kExitOk.
    events.RunUntil([&job] { return !job.running(); });
    return job.outcome() == JobOutcome::Completed ? kExitOk : kExitFailed;
}

}  // namespace tunovex::cli
