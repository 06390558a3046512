/*
 * Gives an encode job's steps one shared surface over the services they use. Progress and status
 * calls go straight to the view, and reads of the source pane go through HasRow, so a row that has
 * gone reads as empty text. BeginSong is the common start of each song: it clears the Stop
 * request, refuses an empty title, builds the output name through OutputName and then asks
 * AskOverwrite about it. EndOfSongAnswer closes a song by letting pending events through and then
 * acting on a Stop. The free functions cover the temporary directory, track numbers in file names
 * and file removal.
 */
#include "encode/JobContext.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "core/LibraryCatalog.h"
#include "core/SongKind.h"
#include "core/SongListFile.h"
#include "core/SongNames.h"
#include "core/SongNumbering.h"
#include "core/SongRowModel.h"
#include "core/TextCase.h"
#include "encode/DiscSettings.h"
#include "encode/EncodeJobPanes.h"
#include "encode/EncodeJobView.h"
#include "encode/IndexNumberCheck.h"
#include "encode/JobEventLoop.h"
#include "encode/JobText.h"

namespace tunovex {

// The lambda keeps a pointer to the DiscSettings object itself rather than to the jobServices
// argument, so it stays usable after that argument is gone, for as long as the settings object
// lives.
JobContext::JobContext(const EncodeJobServices& jobServices)
    : services(jobServices),
      converter([settings = &jobServices.discSettings] { return settings->Sync(); }) {}

void JobContext::ShowFileName(const std::string& name) {
    services.view.ShowFileName(name);
}

void JobContext::ShowStatus(const std::string& text) {
    services.view.ShowStatus(text);
}

void JobContext::SetFileProgress(int position) {
    services.view.SetFileProgress(position);
}

SongRowModel& JobContext::rows() const {
    return services.panes.SourceRows();
}

// The bounds check runs first, so IsPlaceholder is never asked about a row past the end. A
// placeholder row counts as gone.
bool JobContext::HasRow(size_t row) const {
    return row < rows().rowCount() && !rows().IsPlaceholder(row);
}

// A missing row gives an empty string. BeginSong reads an empty title as a refusal, so a vanished
// row ends the job there.
std::string JobContext::FileText(size_t row) const {
    return HasRow(row) ? rows().Text(row, PaneColumn::File) : std::string();
}

std::string JobContext::TitleText(size_t row) const {
    return HasRow(row) ? rows().Text(row, PaneColumn::Title) : std::string();
}

std::string JobContext::SingerText(size_t row) const {
    return HasRow(row) ? rows().Text(row, PaneColumn::Singer) : std::string();
}

std::string JobContext::FormatText(size_t row) const {
    return HasRow(row) ? rows().Text(row, PaneColumn::Format) : std::string();
}

// SourceRowsChanged is sent only when a row was actually unchecked.
void JobContext::UncheckRow(size_t row) {
    if (HasRow(row)) {
        rows().SetChecked(row, false);
        services.panes.SourceRowsChanged();
    }
}

void JobContext::Tell(const std::string& text, PromptIcon icon) {
    services.prompt.Ask({text, kWindowCaption, icon, PromptButtons::Ok});
}

bool JobContext::Confirm(const std::string& text) {
    return services.prompt.Ask({text, kWindowCaption, PromptIcon::Warning,
                                PromptButtons::OkCancel}) == PromptAnswer::Ok;
}

void JobContext::Refuse(const std::string& message, const std::string& shortForm) {
    Tell(message, PromptIcon::Warning);
    ShowStatus(StatusLine(shortForm));
}

// The Stop request is cleared before any question is asked, so a Stop left over from the previous
// song cannot end this one. An empty title ends the whole job (EndJob), not just this song.
StepResult JobContext::BeginSong(size_t row, const IndexMissingText& missing,
                                 std::string& outputName) {
    SetFileProgress(0);
    services.view.EnableStart(false);
    services.view.EnableStop(true);
    state.cancelRequested = false;
    const std::string file = FileText(row);
    if (TitleText(row).empty()) {
        Refuse(PrintfText("Empty Title. -> ( %s )\n\nEdit title field or press Set Title.",
                          file.c_str()),
               PrintfText("Empty Title. -> ( %s )", file.c_str()));
        return StepResult::EndJob;
    }
    ShowFileName(file);
    // The lower-cased base name is only the fallback. OutputName uses it when the row has no
    // Format text.
    if (!OutputName(row, LowerName(BaseName(file)), missing, outputName)) {
        return StepResult::EndJob;
    }
    // The overwrite question is about the finished file's name. For example, Format "42" gives
    // outputName "00042", and the target pane is searched for "00042-qdx.mp3".
    return AskOverwrite(outputName + "-qdx.mp3");
}

bool JobContext::OutputName(size_t row, const std::string& baseName,
                            const IndexMissingText& missing, std::string& outputName) {
    const std::string format = FormatText(row);
    if (!format.empty()) {
        // The number is read from the start of the Format text and checked before it is narrowed
        // to int. For example, "123 abc" gives the file name "00123".
        const int64_t number = LeadingDecimal(format);
        // Without ENGLISH.INX nothing checked the number, and it names a file.
        if (!IsValidIndexNumber(number)) {
            const IndexRefusal refusal = RangeRefusal(FileText(row));
            Refuse(refusal.message, refusal.shortForm);
            return false;
        }
        outputName = PrintfText("%05d", static_cast<int>(number));
        return true;
    }
    // createIndex 0 means ENGLISH.INX is made. In that case every song must carry an index number,
    // so a row without Format text is refused.
    if (state.createIndex == 0) {
        Refuse(missing.message, missing.shortForm);
        return false;
    }
    outputName = baseName;
    if (KindOfLowerName(LowerName(FileText(row))) == SongKind::Multiplexed) {
        // For multiplexed names the part from the last '-' onward is dropped, so "song-a" becomes
        // "song". With no '-', rfind returns npos and substr keeps the whole name.
        outputName = baseName.substr(0, baseName.rfind('-'));
    }
    return true;
}

StepResult JobContext::AskOverwrite(const std::string& name) {
    // Once the user answers All, overwriteAll skips this question for every later name while the
    // flag stays set.
    if (state.overwriteAll || !services.panes.TargetHasName(name)) {
        return StepResult::Done;
    }
    const PromptAnswer answer = services.prompt.Ask(
        {PrintfText("(%s) already exists in TARGET folder. \n\nDo you want overwrite ?",
                    name.c_str()),
         kWindowCaption, PromptIcon::Question, PromptButtons::YesAllNoCancel});
    switch (answer) {
        case PromptAnswer::Yes:
            return StepResult::Done;
        case PromptAnswer::All:
            state.overwriteAll = true;
            return StepResult::Done;
        case PromptAnswer::No:
            return StepResult::Skipped;
        case PromptAnswer::Ok:
        // Ok and Cancel both fall through to the cancel status line and end the job.
        case PromptAnswer::Cancel:
            break;
    }
    ShowStatus("Status : Cancel by user.");
    return StepResult::EndJob;
}

// The confirmation is asked only when Stop was pressed. Declining it lets the job go on with
// "Capture Completed". In both cases the per-file bar ends at 100. The Stop request is not cleared
// here; the next BeginSong clears it.
StepResult JobContext::EndOfSongAnswer() {
    // A click on Stop while the song was made is seen here, not lost to the next song.
    services.events.Pump();
    StepResult result = StepResult::Done;
    if (state.cancelRequested && Confirm("Do you want cancel ?")) {
        services.view.EnableStop(false);
        ShowStatus("Status : Cancel by user.");
        result = StepResult::EndJob;
    } else {
        ShowStatus("Status : Capture Completed.");
    }
    SetFileProgress(100);
    return result;
}

std::string JobContext::TempPath(const std::string& name) const {
    return JoinPath(services.tempDirectory, name);
}

// An empty directory name is ignored rather than opened.
void JobContext::EmptyTempDirectory() {
    if (services.tempDirectory.empty()) {
        return;
    }
    DIR* directory = ::opendir(services.tempDirectory.c_str());
    if (directory == nullptr) {
        return;
    }
    // Paths are gathered first and removed only after closedir, so the directory is never changed
    // while readdir walks it.
    std::vector<std::string> files;
    while (const dirent* entry = ::readdir(directory)) {
        const std::string path = TempPath(entry->d_name);
        struct stat info {};
        // lstat makes a symbolic link count as a file, so the link itself is removed and its
        // target is left alone. Directories, including "." and "..", are skipped. Failed unlinks
        // are ignored.
        if (::lstat(path.c_str(), &info) == 0 && !S_ISDIR(info.st_mode)) {
            files.push_back(path);
        }
    }
    ::closedir(directory);
    for (const std::string& path : files) {
        ::unlink(path.c_str());
    }
}

void JobContext::ShowRunningButtons() {
    services.view.EnableStart(false);
    services.view.EnableClose(false);
    services.view.EnableStop(true);
}

void JobContext::ShowIdleButtons() {
    services.view.EnableStart(true);
    services.view.EnableClose(true);
    services.view.EnableStop(false);
}

void JobContext::ResetBars() {
    services.view.SetFileProgress(0);
    services.view.SetOverallProgress(0);
}

bool JobContext::WriteLibraryFiles(bool writeIndex) {
    bool written = true;
    if (writeIndex) {
        written = services.catalog.WriteIndexFile(state.targetDirectory).ok();
    }
    // WriteSongList sits on the left of &&, so it runs even when the index file failed. The
    // catalogue is emptied whatever the outcome.
    written = WriteSongList(services.catalog, state.targetDirectory).ok() && written;
    services.catalog.Clear();
    return written;
}

IndexMissingText IndexMissingFor(const std::string& shownName) {
    return {PrintfText("Index not specified --> ( %s )\n\nEnter Index value or press INDEX-TITLE",
                       shownName.c_str()),
            PrintfText("Index not specified --> ( %s )", shownName.c_str())};
}

// The function takes the last run of digits in the base name. Any trailing non-digits, such as an
// extension, are skipped first. For example, "track07" gives end 7 and begin 5, and "07" reads as
// 7.
int TrackNumberOfName(const std::string& fileName) {
    const std::string base = BaseName(FileNameOf(fileName));
    size_t end = base.size();
    while (end > 0 && (base[end - 1] < '0' || base[end - 1] > '9')) {
        --end;
    }
    size_t begin = end;
    while (begin > 0 && base[begin - 1] >= '0' && base[begin - 1] <= '9') {
        --begin;
    }
    // A disc holds at most 99 tracks; a longer run of digits names none.
    if (end == begin || end - begin > 3) {
        return 0;
    }
    return static_cast<int>(LeadingDecimal(std::string_view(base).substr(begin, end - begin)));
}

// An empty path is skipped, and a failed unlink is ignored.
void RemoveFile(const std::string& path) {
    if (!path.empty()) {
        ::unlink(path.c_str());
    }
}

}  // namespace tunovex
