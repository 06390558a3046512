/*
 * Runs one encode job over the checked source rows. Prepare checks the source folder, counts the
 * checked rows, loads or clears the catalog, numbers the rows and checks their index numbers.
 * Start then sends each checked row, by the kind of its file name, to a file step or a capture
 * step, and moves the overall bar and pumps events between rows. The first CD track row hands the
 * rest of the job to the capture steps, which end it through the callback given in the
 * constructor. The job is the encoder's event receiver from construction to destruction and
 * forwards its events to the capture steps.
 */
#include "encode/EncodeJob.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "core/LibraryCatalog.h"
#include "core/NameResolver.h"
#include "core/SongKind.h"
#include "core/SongNumbering.h"
#include "core/SongRowModel.h"
#include "encode/EncodeJobPanes.h"
#include "encode/EncodeJobView.h"
#include "encode/IndexNumberCheck.h"
#include "encode/JobEventLoop.h"
#include "encode/JobText.h"

namespace tunovex {
namespace {

// The system's error number when `directory` cannot be entered and read, else 0.
int DirectoryError(const std::string& directory) {
    // Empty path gives ENOENT, a failed stat gives its errno, and a non-folder gives ENOTDIR.
    // Otherwise the folder must be both readable and enterable.
    struct stat info {};
    if (directory.empty()) {
        return ENOENT;
    }
    if (::stat(directory.c_str(), &info) != 0) {
        return errno;
    }
    if (!S_ISDIR(info.st_mode)) {
        return ENOTDIR;
    }
    return ::access(directory.c_str(), R_OK | X_OK) == 0 ? 0 : errno;
}

}  // namespace

EncodeJob::EncodeJob(const EncodeJobServices& services)
    : context_(services),
      fileSteps_(context_),
      captureSteps_(context_, [this](bool completed) { Finish(completed, true); }) {
    services.encoder.SetEvents(this);
}

EncodeJob::~EncodeJob() {
    // Unregisters so the encoder stops calling into this object once it is destroyed.
    context_.services.encoder.SetEvents(nullptr);
}

void EncodeJob::SetCdgMode(bool on) {
    context_.state.cdgMode = on;
    context_.services.view.ShowCdgMode(on);
}

void EncodeJob::Start() {
    JobState& state = context_.state;
    // A second Start during a job is ignored and leaves outcome_ as it is.
    if (state.running) {
        return;
    }
    size_t checkedCount = 0;
    if (!Prepare(checkedCount)) {
        outcome_ = JobOutcome::Refused;
        return;
    }
    EncodeJobView& view = context_.services.view;
    view.SetOverallRange(static_cast<int>(checkedCount));
    view.SetOverallProgress(0);
    context_.ShowRunningButtons();
    state.overwriteAll = false;
    state.running = true;
    outcome_ = JobOutcome::None;

    int position = 0;
    StepResult last = StepResult::Done;
    // Only handled rows move the bar; rows of other kinds are skipped without counting.
    for (size_t row = 0; row < context_.rows().rowCount(); ++row) {
        if (!context_.HasRow(row) || !context_.rows().IsChecked(row)) {
            continue;
        }
        JobMode mode = JobMode::Disc;
        switch (KindOfName(context_.FileText(row))) {
            case SongKind::CdTrack:
                // The disc job takes over and Start returns at once. A false result means the job
                // already ended, so only the idle state is set here and Finish is not called.
                if (!captureSteps_.StartDiscJob()) {
                    context_.ShowIdleButtons();
                    state.running = false;
                    outcome_ = JobOutcome::Ended;
                }
                return;
            case SongKind::RawCapture:
                mode = JobMode::RawCapture;
                break;
            case SongKind::CdgGraphics:
                mode = JobMode::CdgFile;
                break;
            case SongKind::GraphicsFile:
                mode = JobMode::GraphicsFile;
                break;
            case SongKind::Multiplexed:
                mode = JobMode::Renumber;
                break;
            case SongKind::Other:
                continue;
        }
        // EndJob stops the loop, so Finish gets completed false and no library files are written.
        last = RunStep(mode, row);
        if (last == StepResult::EndJob) {
            break;
        }
        view.SetOverallProgress(++position);
        context_.services.panes.RelistTarget();
        // Lets window events such as a Stop press run between rows.
        context_.services.events.Pump();
    }
    // If no row was handled, last is still Done and the job counts as completed.
    Finish(last != StepResult::EndJob, false);
}

// Disc rows are started in Start and never reach here, so Disc falls through to Skipped.
StepResult EncodeJob::RunStep(JobMode mode, size_t row) {
    context_.state.mode = mode;
    switch (mode) {
        case JobMode::RawCapture:
            return captureSteps_.RawCaptureSong(row);
        case JobMode::CdgFile:
            return fileSteps_.CdgSong(row);
        case JobMode::GraphicsFile:
            return fileSteps_.GraphicsSong(row);
        case JobMode::Renumber:
            return fileSteps_.RenumberedSong(row);
        case JobMode::Disc:
            break;
    }
    return StepResult::Skipped;
}

bool EncodeJob::Prepare(size_t& checkedCount) {
    JobState& state = context_.state;
    EncodeJobPanes& panes = context_.services.panes;
    LibraryCatalog& catalog = context_.services.catalog;
    state.createIndex = context_.services.view.CreateIndexChoice();
    const std::string source = panes.SourceDirectory();
    SongRowModel& rows = context_.rows();
    // A disc's tracks are listed from its drive, which is no folder to enter.
    if (const int error = DirectoryError(source); error != 0 && !rows.onCdRomDrive()) {
        context_.Tell(std::string(std::strerror(error)) + "\n(No file found)", PromptIcon::Warning);
        context_.ShowFileName("No File Found.");
        context_.ShowStatus(kStatusPrefix);
        return false;
    }
    checkedCount = 0;
    for (size_t row = 0; row < rows.rowCount(); ++row) {
        if (!rows.IsPlaceholder(row) && rows.IsChecked(row)) {
            ++checkedCount;
        }
    }
    if (checkedCount == 0) {
        context_.ShowFileName("No File Selected.");
        context_.ShowStatus(kStatusPrefix);
        return false;
    }
    state.sourceDirectory = source;
    state.targetDirectory = panes.TargetDirectory();

    state.merge = false;
    state.existingCount = 0;
    // With createIndex 0, an ENGLISH.INX already in the target is read so the new songs merge into
    // it.
    if (state.createIndex == 0) {
        const std::string index =
            ResolveExistingName(state.targetDirectory, LibraryCatalog::kIndexFileName);
        if (::access(index.c_str(), F_OK) == 0) {
            // Merging what could be read of a damaged index would write the rest away.
            if (const Status read = catalog.ReadIndexFile(state.targetDirectory); !read.ok()) {
                catalog.Clear();
                context_.Refuse(read.message() + "\n\nENGLISH.INX is left as it is.",
                                "ENGLISH.INX read error");
                return false;
            }
            state.merge = true;
            state.existingCount = static_cast<int64_t>(catalog.entries().size());
        }
    }
    // Entries left by a job that ended early must not enter this job's library files.
    if (!state.merge) {
        catalog.Clear();
    }
    // Numbering continues after the merged entries: with 12 existing entries, numbers are filled
    // in from 13.
    NumberSongs(rows, NumberingMode::KeepAndFill, state.existingCount + 1);
    panes.SourceRowsChanged();
    // Index numbers are checked only when merging into ENGLISH.INX.
    return state.createIndex != 0 || CheckIndexNumbers();
}

bool EncodeJob::CheckIndexNumbers() {
    JobState& state = context_.state;
    SongRowModel& rows = context_.rows();
    const IndexValidation validation = ValidateIndexNumbers(rows, state.merge, state.existingCount);
    if (validation.refusal) {
        context_.Refuse(validation.refusal->message, validation.refusal->shortForm);
        return false;
    }
    const int existing = static_cast<int>(state.existingCount);
    const int min = static_cast<int>(validation.min);
    const int max = static_cast<int>(validation.max);
    // Without a merge, the numbers must start at 1.
    if (!state.merge && min != 1) {
        const std::string text = "Index number must start from '1' (or '00001')";
        context_.Refuse(text, text);
        return false;
    }
    // With a merge, a gap is refused: with 10 existing entries, a lowest number of 13 is refused,
    // 11 passes, and 8 goes on to the overlap question.
    if (state.merge && min != existing + 1 && existing < min) {
        context_.Refuse(PrintfText("Index numbers not sequential, ENGLISH.INX(%d-%d), Merge "
                                   "Index(%d-%d)\n\nCheck the index number",
                                   1, existing, min, max),
                        PrintfText("Index numbers not sequential, ENGLISH.INX(%d-%d), Merge "
                                   "Index(%d-%d)",
                                   1, existing, min, max));
        return false;
    }
    // Overlap: with 10 existing entries and a lowest number of 8, the user is asked. On yes, for
    // each row numbered 1 to 10, the first catalog entry with that number is removed, so the row
    // replaces it.
    if (state.merge && min <= existing) {
        if (!context_.Confirm(PrintfText("Index overlap in ENGLISH.INX(%d-%d), Merge "
                                         "Index(%d-%d)\n\nDo you wish replace it ?",
                                         1, existing, min, max))) {
            context_.services.catalog.Clear();
            context_.ShowFileName("ENGLISH.INX");
            context_.ShowStatus("Status : Cancel by User");
            return false;
        }
        std::vector<LibraryEntry>& entries = context_.services.catalog.entries();
        for (size_t row = 0; row < rows.rowCount(); ++row) {
            if (rows.IsPlaceholder(row)) {
                continue;
            }
            const int64_t number = LeadingDecimal(rows.Text(row, PaneColumn::Format));
            if (number < 1 || number > state.existingCount) {
                continue;
            }
            const auto replaced = std::find_if(
                entries.begin(), entries.end(),
                [number](const LibraryEntry& entry) { return entry.indexNumber == number; });
            if (replaced != entries.end()) {
                entries.erase(replaced);
            }
        }
    }
    return true;
}

void EncodeJob::Stop() {
    JobState& state = context_.state;
    // Set before any question, so a split, capture or song that checks the flag sees it.
    state.cancelRequested = true;
    // An encoderTotal of 0 means no MP3 encoding is under way, so no encoder needs stopping.
    if (state.encoderTotal == 0) {
        // The running split, capture or song asks at its next chance.
        return;
    }
    if (context_.Confirm("Do you really want to cancel ?")) {
        context_.services.encoder.StopEncoding();
    } else {
        // Answering no withdraws the request.
        state.cancelRequested = false;
    }
}

void EncodeJob::OnProgress(int32_t done) {
    captureSteps_.OnProgress(done);
}

void EncodeJob::OnComplete() {
    captureSteps_.OnComplete();
}

void EncodeJob::Finish(bool completed, bool disc) {
    JobState& state = context_.state;
    context_.ResetBars();
    bool written = true;
    if (completed) {
        // The flag passed is true only when merging, and for a disc job only in CD+G mode.
        written = context_.WriteLibraryFiles(state.createIndex == 0 && (!disc || state.cdgMode));
        if (written) {
            if (disc) {
                context_.Tell("Capture Completed.", PromptIcon::Information);
            }
            context_.ShowStatus("Status : Completed.");
        } else {
            context_.ShowStatus("Status : Library files not written.");
        }
    }
    context_.ShowIdleButtons();
    context_.services.panes.RelistTarget();
    context_.services.panes.ResetCheckAll();
    state.running = false;
    // Completed needs both a completed job and library files that were written; otherwise the job
    // counts as Ended.
    outcome_ = completed && written ? JobOutcome::Completed : JobOutcome::Ended;
}

}  // namespace tunovex
