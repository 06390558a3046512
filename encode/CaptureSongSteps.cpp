/*
 * Runs the capture jobs for CD tracks. StartDiscJob puts the checked CD-track rows in the work
 * list. CaptureStep reads one track into a temporary WAV, plus a record file in CD+G mode on a
 * drive with sub-code, and StartEncoding hands the WAV to the MP3 encoder, whose OnProgress and
 * OnComplete callbacks drive the rest. OnComplete finishes the song, unchecks its row and starts
 * the next capture or ends the job through endDiscJob_. RawCaptureSong does one row from a .bin
 * file and waits in the event loop until the shared songFinished flag is set.
 */
#include "encode/CaptureSongSteps.h"

#include "core/SongKind.h"
#include "core/SongNames.h"
#include "core/SongRowModel.h"
#include "core/TagBlock.h"
#include "core/TextCase.h"
#include "encode/DiscCapture.h"
#include "encode/DiscSettings.h"
#include "encode/EncodeJobPanes.h"
#include "encode/EncodeJobView.h"
#include "encode/GraphicsFile.h"
#include "encode/JobEventLoop.h"
#include "encode/JobText.h"
#include "encode/Mp3Encoder.h"
#include "encode/OutputFile.h"
#include "encode/RawCaptureSplitter.h"

namespace tunovex {

CaptureSongSteps::CaptureSongSteps(JobContext& context, std::function<void(bool)> endDiscJob)
    : context_(context),
      endDiscJob_(std::move(endDiscJob)),
      writer_(context.services.catalog, context.services.log, context.services.prompt) {}

bool CaptureSongSteps::StartDiscJob() {
    JobState& state = context_.state;
    // The work list and position start empty on every attempt, including one that is refused
    // below.
    state.mode = JobMode::Disc;
    state.workList.clear();
    state.current = 0;
    if (context_.services.capture == nullptr) {
        context_.Refuse("No CD drive found.\n\nDisc tracks cannot be captured.",
                        "No CD drive found.");
        return false;
    }
    // Only MP3-only capture asks for confirmation first; a no ends the job before anything is
    // listed.
    if (!state.cdgMode && !context_.Confirm(kMp3OnlyQuestion)) {
        return false;
    }
    SongRowModel& rows = context_.rows();
    for (size_t row = 0; row < rows.rowCount(); ++row) {
        // Only rows that are checked, still present and named as CD tracks are captured.
        if (!rows.IsChecked(row) || !context_.HasRow(row) ||
            KindOfName(rows.Text(row, PaneColumn::File)) != SongKind::CdTrack) {
            continue;
        }
        const std::string file = context_.FileText(row);
        if (state.cdgMode) {
            // In CD+G mode an empty title ends the whole job, not just this row.
            if (context_.TitleText(row).empty()) {
                context_.Refuse(
                    PrintfText("Empty Title. --> ( %s )\n\nEdit title field or press Set Title.",
                               file.c_str()),
                    PrintfText("Empty Title. --> ( %s )", file.c_str()));
                return false;
            }
            context_.ShowFileName(file);
            const std::string base = LowerName(BaseName(file));
            std::string outputName;
            if (!context_.OutputName(row, base, IndexMissingFor(base), outputName)) {
                return false;
            }
            // The overwrite question concerns the song file's -qdx.mp3 name: a skip drops just
            // this row, while an end stops the job.
            const StepResult answer = context_.AskOverwrite(outputName + "-qdx.mp3");
            if (answer == StepResult::Skipped) {
                continue;
            }
            if (answer == StepResult::EndJob) {
                return false;
            }
        } else if (context_.AskOverwrite(BaseName(file) + ".mp3") != StepResult::Done) {
            return false;
        }
        state.workList.push_back(row);
    }
    if (state.workList.empty()) {
        context_.Tell("No songs operation", PromptIcon::Warning);
        return false;
    }
    // Two steps per song on the overall bar, one after its capture and one after its encoding;
    // three songs give a range of 6.
    context_.services.view.SetOverallRange(2 * static_cast<int>(state.workList.size()));
    context_.services.view.EnableStart(false);
    context_.services.view.EnableStop(true);
    // Returns true once the first capture has begun, even if it fails at once; such a failure ends
    // the job through FailSong.
    CaptureStep();
    return true;
}

void CaptureSongSteps::CaptureStep() {
    JobState& state = context_.state;
    const size_t row = state.workList[state.current];
    // Per-song flags and paths are cleared first, so DeleteIntermediates never removes an earlier
    // song's files.
    state.cancelRequested = false;
    state.songFinished = false;
    state.songFailed = false;
    state.encoderDone = 0;
    state.encoderTotal = 0;
    state.wavPath.clear();
    state.recordPath.clear();
    state.mp3Path.clear();
    // Rows are addressed by index, and a relisted pane no longer backs those indices.
    if (!context_.HasRow(row)) {
        FailSong("The source pane was listed again while the job ran.",
                 "The source pane was listed again while the job ran.");
        return;
    }
    const std::string file = context_.FileText(row);
    context_.ShowFileName(file);
    const std::string base = BaseName(file);
    DiscCapture& capture = *context_.services.capture;
    const bool withRecords = state.cdgMode && capture.SubcodeCapable();
    state.wavPath = context_.TempPath(base + ".wav");
    state.recordPath = withRecords ? context_.TempPath(base + ".rw") : std::string();
    // In CD+G mode the MP3 is an intermediate for the song file and goes to the temporary folder;
    // MP3-only capture writes straight to the target folder.
    state.mp3Path = state.cdgMode ? context_.TempPath(base + ".mp3")
                                  : JoinPath(state.targetDirectory, base + ".mp3");

    OutputFile audio;
    OutputFile records;
    Status created = audio.Create(state.wavPath);
    // The record file is created only when sub-code is captured, and only after the WAV was
    // created.
    if (created.ok() && withRecords) {
        created = records.Create(state.recordPath);
    }
    if (!created.ok()) {
        FailSong(created.message(), PrintfText("Capture Error. --> ( %s )", file.c_str()));
        return;
    }
    const int track = TrackNumberOfName(file);
    int result = DiscCapture::kCaptureFailed;
    // A name without a track number leaves the result at kCaptureFailed, so the song fails without
    // the disc being read.
    if (track > 0) {
        result = capture.CaptureTrack(
            track,
            {audio, withRecords ? &records : nullptr, static_cast<int>(state.current) + 1,
             static_cast<int>(state.workList.size())},
            context_);
    }
    // A Stop during the capture is checked before the result, so a cancelled read is not reported
    // as a read error.
    if (state.cancelRequested) {
        audio.Discard();
        records.Discard();
        DeleteIntermediates();
        context_.ShowStatus("Status : Cancel by User.");
        context_.ShowIdleButtons();
        context_.ResetBars();
        endDiscJob_(false);
        return;
    }
    // A capture that stopped on a read error leaves a WAV whose header declares the whole track:
    // encoded, it would pass for a complete song.
    if (result != DiscCapture::kCaptureDone || audio.size() == 0) {
        audio.Discard();
        records.Discard();
        // A capture reported as done with no bytes means the disc was unreadable; any other
        // failure means the read stopped part-way.
        const char* reason = audio.size() == 0 && result == DiscCapture::kCaptureDone
                                 ? "The disc in the drive could not be read."
                                 : "The track could not be read to its end.";
        FailSong(PrintfText("Capture Error. --> ( %s )\n\n%s", file.c_str(), reason),
                 PrintfText("Capture Error. --> ( %s )", file.c_str()));
        return;
    }
    // Committed only after the checks above, and the records only if the audio was committed.
    Status committed = audio.Commit();
    if (committed.ok() && withRecords) {
        committed = records.Commit();
    }
    if (!committed.ok()) {
        FailSong(committed.message(), PrintfText("Capture Error. --> ( %s )", file.c_str()));
        return;
    }
    StartEncoding();
}

void CaptureSongSteps::StartEncoding() {
    JobState& state = context_.state;
    Mp3Encoder& encoder = context_.services.encoder;
    encoder.SetFiles(state.wavPath, state.mp3Path);
    encoder.SetBitRate(context_.services.discSettings.BitRate());
    // While encoderTotal is 0, OnProgress reports nothing.
    state.encoderTotal = encoder.GetTotal();
    // -1 matches no percent, so the first progress report is always shown.
    state.lastPercent = -1;
    context_.SetFileProgress(0);
    // The odd step marks this song's capture as done; the second song (current 1) sets 3.
    context_.services.view.SetOverallProgress(2 * static_cast<int>(state.current) + 1);
    encoder.StartEncoding();
}

StepResult CaptureSongSteps::RawCaptureSong(size_t row) {
    JobState& state = context_.state;
    const std::string file = context_.FileText(row);
    std::string outputName;
    const StepResult begun =
        context_.BeginSong(row, IndexMissingFor(LowerName(BaseName(file)) + ".bin"), outputName);
    // Any answer from BeginSong other than Done passes straight back to the caller.
    if (begun != StepResult::Done) {
        return begun;
    }
    state.cdgMode = true;
    context_.services.view.ShowCdgMode(true);
    state.mode = JobMode::RawCapture;
    // A one-song work list, so that OnComplete and FailSong find the row at position 0.
    state.workList = {row};
    state.current = 0;
    state.songFinished = false;
    state.songFailed = false;
    state.encoderDone = 0;
    state.lastPercent = -1;
    const std::string binPath = JoinPath(state.sourceDirectory, file);
    const RawCaptureSplitter::Outputs outputs =
        RawCaptureSplitter::OutputsFor(binPath, context_.services.tempDirectory);
    state.wavPath = outputs.audio;
    state.recordPath = outputs.records;
    state.mp3Path = outputs.mp3;

    RawCaptureSplitter splitter(context_.converter, context_.services.sectorBuffer, context_,
                                context_.services.events, context_.services.prompt);
    const Status split = splitter.BinaryDataSplit(
        binPath, context_.services.tempDirectory, context_.services.encoder,
        context_.services.discSettings.BitRate(), state.encoderTotal);
    if (!split.ok()) {
        // The splitter has told the user, or shown the cancel, and left no outputs.
        if (split.code() != StatusCode::Cancelled) {
            context_.ShowStatus(
                StatusLine(PrintfText("File split error --> ( %s )", file.c_str())));
        }
        // Marked finished so that OnComplete ignores a late completion.
        state.songFinished = true;
        return StepResult::EndJob;
    }
    // The encoding's completion, also after a Stop, ends the song; only then may the next one
    // use the encoder and the temporary files.
    context_.services.events.WaitUntil([&state] { return state.songFinished; });
    context_.SetFileProgress(100);
    // songFailed was set by FailSong if the encoding or the finishing failed.
    return state.songFailed ? StepResult::EndJob : StepResult::Done;
}

void CaptureSongSteps::OnProgress(int32_t done) {
    JobState& state = context_.state;
    // Nothing is reported when no job runs or no encoding is in progress; encoderTotal 0 also
    // keeps the division below from dividing by zero.
    if (!state.running || state.encoderTotal == 0) {
        return;
    }
    state.encoderDone = done;
    // Widened to 64 bits before the multiplication by 100; 2500 done of 10000 gives 25.
    const int percent = static_cast<int>(static_cast<int64_t>(done) * 100 /
                                         static_cast<int64_t>(state.encoderTotal));
    // The bar and the status line change only when the whole percent changes.
    if (percent == state.lastPercent) {
        return;
    }
    context_.SetFileProgress(percent);
    if (state.mode == JobMode::Disc) {
        context_.ShowStatus(
            PrintfText("Status : (%d/%d) MP3 Encoding....Please wait, %d%c Complete",
                       static_cast<int>(state.current) + 1, static_cast<int>(state.workList.size()),
                       percent, '%'));
    } else {
        context_.ShowStatus(
            PrintfText("Status : MP3 Encoding....Please wait, %d%c Complete", percent, '%'));
    }
    state.lastPercent = percent;
}

void CaptureSongSteps::OnComplete() {
    JobState& state = context_.state;
    // A song already ended by a failure or a cancel ignores its completion.
    if (!state.running || state.songFinished) {
        return;
    }
    // The encoding is over: a Stop now has nothing to stop.
    state.encoderTotal = 0;
    // The WAV is removed in every outcome, before the status is looked at.
    RemoveFile(state.wavPath);
    state.wavPath.clear();
    const bool disc = state.mode == JobMode::Disc;
    const Status encoded = context_.services.encoder.CompletionStatus();
    // Either the job's own Stop flag or an encoder that reports a cancel counts as a cancel.
    if (state.cancelRequested || encoded.code() == StatusCode::Cancelled) {
        DeleteIntermediates();
        context_.ResetBars();
        context_.ShowStatus("Status : Cancel by User.");
        context_.ShowIdleButtons();
        state.songFinished = true;
        if (disc) {
            endDiscJob_(false);
        }
        return;
    }
    const size_t row = state.workList[state.current];
    const std::string file = context_.FileText(row);
    if (!encoded.ok()) {
        FailSong(PrintfText("MP3 Encoding Error. --> ( %s )\n\n%s", file.c_str(),
                            encoded.message().c_str()),
                 PrintfText("MP3 Encoding Error. --> ( %s )", file.c_str()));
        return;
    }
    // FinishSong has already called FailSong when it returns false.
    if (!FinishSong(row)) {
        return;
    }
    state.songFinished = true;
    if (disc) {
        // The even step marks this song's encoding as done.
        context_.services.view.SetOverallProgress(2 * static_cast<int>(state.current) + 2);
    }
    // Unchecked so that a repeated job does not capture the song again.
    context_.UncheckRow(row);
    ++state.current;
    if (state.current < state.workList.size()) {
        context_.services.panes.RelistTarget();
        CaptureStep();
        return;
    }
    // Raw capture has a single song: this shows 100% and leaves the ending to RawCaptureSong,
    // whose wait ends on songFinished.
    if (!disc) {
        context_.ShowStatus(
            PrintfText("Status : MP3 Encoding....Please wait, %d%c Complete", 100, '%'));
        return;
    }
    endDiscJob_(true);
}

bool CaptureSongSteps::FinishSong(size_t row) {
    JobState& state = context_.state;
    const std::string file = context_.FileText(row);
    if (!state.recordPath.empty()) {
        const Status graphics = WriteGraphicsFile(state.recordPath);
        // The record file is removed once converted, whether or not the graphics file could be
        // written.
        RemoveFile(state.recordPath);
        if (!graphics.ok()) {
            FailSong(graphics.message(), PrintfText("File convert error --> ( %s )", file.c_str()));
            return false;
        }
    }
    const std::string title = context_.TitleText(row);
    // A row without a title gets no tag.
    if (!title.empty()) {
        const Status tagged = WriteTag(state.mp3Path, title, context_.SingerText(row));
        if (!tagged.ok()) {
            FailSong("File TAG Update Error\n\n" + tagged.message(), "File TAG Update Error");
            return false;
        }
    }
    // MP3-only capture is done once the MP3 is tagged; only CD+G mode packs it into a song file.
    if (!state.cdgMode) {
        return true;
    }
    SongFileSource source = SongFileSourceOfRow(context_.rows(), row);
    source.paneDirectory = state.sourceDirectory;
    const Status written = writer_.WriteSongFile({source,
                                                  state.mp3Path,
                                                  SongFileMode::WithGraphics,
                                                  context_.services.keyFilePath,
                                                  state.targetDirectory,
                                                  {}});
    // The temporary folder is emptied whatever the writer's result.
    context_.EmptyTempDirectory();
    if (!written.ok()) {
        // The writer has shown its message.
        FailSong({}, PrintfText("File Create Error ! --> ( %s )", file.c_str()));
        return false;
    }
    return true;
}

void CaptureSongSteps::FailSong(const std::string& message, const std::string& shortForm) {
    JobState& state = context_.state;
    // An empty message means the user has already been told, so only the status line changes.
    if (!message.empty()) {
        context_.Tell(message, PromptIcon::Warning);
    }
    context_.ShowStatus(StatusLine(shortForm));
    DeleteIntermediates();
    context_.ResetBars();
    // Both flags are set, so RawCaptureSong's wait ends and OnComplete ignores this song.
    state.songFailed = true;
    state.songFinished = true;
    if (state.mode == JobMode::Disc) {
        endDiscJob_(false);
    }
}

void CaptureSongSteps::DeleteIntermediates() {
    JobState& state = context_.state;
    RemoveFile(state.wavPath);
    if (!state.recordPath.empty()) {
        RemoveFile(state.recordPath);
        // The graphics file derived from the record path is removed too, in case a conversion had
        // written it.
        RemoveFile(GraphicsFilePath(state.recordPath));
    }
    // An MP3-only capture writes into the target folder, where a stopped or failed encoding
    // leaves nothing under the name: a file there now is the user's own.
    if (state.cdgMode) {
        RemoveFile(state.mp3Path);
    }
    state.wavPath.clear();
    state.recordPath.clear();
    state.mp3Path.clear();
}

}  // namespace tunovex
