#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "core/Prompt.h"
#include "encode/SplitProgress.h"
#include "encode/SubcodeConverter.h"

namespace tunovex {

class AppLog;
class DiscCapture;
class DiscSettings;
class EncodeJobPanes;
class EncodeJobView;
class JobEventLoop;
class LibraryCatalog;
class Mp3Encoder;
class SongRowModel;

// What a job's rows are, by the ending of their file names.
enum class JobMode { Disc = 0, RawCapture = 1, CdgFile = 2, GraphicsFile = 3, Renumber = 4 };

// A song step ends the job, is done, or skips its song.
enum class StepResult { EndJob = 0, Done = 1, Skipped = 2 };

// Everything a job reaches outside itself.
struct EncodeJobServices {
    EncodeJobPanes& panes;
    EncodeJobView& view;
    Prompt& prompt;
    JobEventLoop& events;
    Mp3Encoder& encoder;
    LibraryCatalog& catalog;
    AppLog& log;
    const DiscSettings& discSettings;
    DiscCapture* capture = nullptr;  // none where no disc can be read
    std::string tempDirectory;
    std::string keyFilePath;
    std::span<uint8_t> sectorBuffer;  // shared with the capture session
};

// The working state of the Encode Process window during and between jobs.
struct JobState {
    int createIndex = 0;  // 0 creates ENGLISH.INX, 1 does not
    bool cdgMode = false;
    JobMode mode = JobMode::CdgFile;
    std::vector<size_t> workList;  // source rows of a disc job, or the one raw capture
    size_t current = 0;
    bool running = false;
    bool cancelRequested = false;
    bool songFinished = false;
    bool songFailed = false;
    bool overwriteAll = false;
    int32_t encoderTotal = 0;
    int32_t encoderDone = 0;
    int lastPercent = -1;
    bool merge = false;
    int64_t existingCount = 0;
    std::string sourceDirectory;
    std::string targetDirectory;
    // The current song's intermediate files; empty when it has none.
    std::string wavPath;
    std::string recordPath;
    std::string mp3Path;
};

// The texts a step shows when its row has no index number and ENGLISH.INX is made.
struct IndexMissingText {
    std::string message;
    std::string shortForm;
};

// The services and state a job's steps share, with the helpers they have in common. It is the
// progress display of splits, conversions and captures, whose Stop request is the job's.
class JobContext : public SplitProgress {
public:
    explicit JobContext(const EncodeJobServices& services);

    // SplitProgress
    void ShowFileName(const std::string& name) override;
    void ShowStatus(const std::string& text) override;
    void SetFileProgress(int position) override;
    bool StopRequested() const override { return state.cancelRequested; }
    void ClearStopRequest() override { state.cancelRequested = false; }

    SongRowModel& rows() const;
    // False for a row that is gone (the pane was listed again while the job ran).
    bool HasRow(size_t row) const;
    std::string FileText(size_t row) const;
    std::string TitleText(size_t row) const;
    std::string SingerText(size_t row) const;
    std::string FormatText(size_t row) const;
    void UncheckRow(size_t row);

    void Tell(const std::string& text, PromptIcon icon);
    // An OK/Cancel question with the exclamation icon; true for OK.
    bool Confirm(const std::string& text);
    // Message box and status line of a refusal.
    void Refuse(const std::string& message, const std::string& shortForm);

    // The steps' common start: per-file bar at 0, buttons of a running song, Stop request
    // cleared, the title check, the file line, the output name and the overwrite question.
    // Done to go on with `outputName` set.
    StepResult BeginSong(size_t row, const IndexMissingText& missing, std::string& outputName);
    // The song's output name from its Format text ("%05d"), or its base name when ENGLISH.INX
    // is not made; false, after the user was told, when there is none.
    bool OutputName(size_t row, const std::string& baseName, const IndexMissingText& missing,
                    std::string& outputName);
    // Yes/All/No/Cancel when the target pane lists `name`: Done goes on, Skipped for No,
    // EndJob for Cancel.
    StepResult AskOverwrite(const std::string& name);
    // Modes 2-4: the question after a Stop pressed during the song.
    StepResult EndOfSongAnswer();

    std::string TempPath(const std::string& name) const;
    // Deletes every file (not folder) of the temporary directory.
    void EmptyTempDirectory();

    void ShowRunningButtons();
    void ShowIdleButtons();
    void ResetBars();
    // ENGLISH.INX (with `writeIndex`) and Juke.txt from the catalogue, which is then emptied.
    // False when one could not be written; its own message has told the user.
    bool WriteLibraryFiles(bool writeIndex);

    const EncodeJobServices services;
    JobState state;
    SubcodeConverter converter;
};

// "Index not specified --> ( %s )..." for a song named `shownName`.
IndexMissingText IndexMissingFor(const std::string& shownName);
// The track number in a CD track's name ("track07.cda" is 7); 0 when it holds none.
int TrackNumberOfName(const std::string& fileName);
// Deletes a file when there is one; intermediate files may or may not have been made.
void RemoveFile(const std::string& path);

}  // namespace tunovex
