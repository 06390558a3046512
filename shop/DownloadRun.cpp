/*
 * Drives a purchase download in two passes over the same link list: first every selected archive
 * is fetched into FileDown, then each one is unpacked into the target folder. The view, log,
 * prompt and message pump come from the caller, and the stop request is polled between steps while
 * pumping keeps the window live. A failed download or a stop ends the run at once, while a failed
 * unpack is only shown and the next archive is tried. Positions and the total count every link,
 * selected or not.
 */
#include "shop/DownloadRun.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>

#include "core/SongNames.h"
#include "shop/ApplicationMessage.h"
#include "shop/DownList.h"
#include "shop/ShopPaths.h"

namespace tunovex {
namespace {

std::string Printf(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string Printf(const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    va_list again;
    va_copy(again, arguments);
    // A first pass with a null buffer only measures; the list is copied beforehand because a
    // consumed va_list cannot be reused for the second pass, which writes into the string with
    // room for the terminating zero. A negative length leaves an empty string.
    const int length = std::vsnprintf(nullptr, 0, format, arguments);
    va_end(arguments);
    std::string text(length > 0 ? static_cast<size_t>(length) : 0, '\0');
    if (length > 0) {
        std::vsnprintf(text.data(), text.size() + 1, format, again);
    }
    va_end(again);
    return text;
}

class BarProgress : public DownloadProgress {
public:
    explicit BarProgress(DownloadView& view) : view_(view) {}
    void OnProgress(DownloadReport, uint64_t progress, uint64_t maximum) override {
        // Clamps progress to the maximum and scales it to 0..100, e.g. 50 of 200 bytes gives 25; a
        // maximum of 0 shows 0.
        const uint64_t percent =
            maximum == 0 ? 0 : std::min<uint64_t>(progress, maximum) * 100 / maximum;
        view_.SetProgress(static_cast<int>(percent));
    }

private:
    DownloadView& view_;
};

}  // namespace

DownloadRun::DownloadRun(const DownloadRunServices& services, std::string programDirectory,
                         std::string targetFolder, DownloadView& view,
                         std::function<void()> relistTarget)
    : services_(services),
      programDirectory_(std::move(programDirectory)),
      targetFolder_(std::move(targetFolder)),
      view_(view),
      relistTarget_(std::move(relistTarget)) {}

std::string DownloadRun::downListPath() const {
    return FileDownPath(programDirectory_, DownList::kFileName);
}

void DownloadRun::Pump(int rounds) {
    for (int i = 0; i < rounds; ++i) {
        services_.pump.Pump();
    }
}

void DownloadRun::Tell(const std::string& text) {
    services_.prompt.Ask(ApplicationMessage(text));
}

void DownloadRun::AddAndLog(const std::string& text) {
    view_.AddLine(text);
    services_.log.Append("%s", text.c_str());
}

bool DownloadRun::StopRequested() const {
    return services_.stop != nullptr && services_.stop->requested();
}

DownloadRunResult DownloadRun::RunAfterOrder(const std::vector<DownloadLink>& links) {
    Pump(100);
    const std::string listPath = downListPath();
    // A list that cannot be written is reported, but the downloads still go ahead.
    if (!DownList::Write(listPath, links).ok()) {
        Tell(Printf("File Create Error ! : %s", listPath.c_str()));
    }
    return DownloadAndUnpack(links, std::vector<bool>(links.size(), true));
}

DownloadRunResult DownloadRun::RunOrderHistory(const std::vector<DownloadLink>& links,
                                               const std::vector<bool>& selected) {
    Pump(100);
    const DownloadRunResult result = DownloadAndUnpack(links, selected);
    view_.Close();
    Pump(10);
    return result;
}

DownloadRunResult DownloadRun::DownloadAndUnpack(const std::vector<DownloadLink>& links,
                                                 const std::vector<bool>& selected) {
    // A shorter `selected` vector leaves the remaining links unselected.
    const auto isSelected = [&](size_t i) { return i < selected.size() && selected[i]; };
    const int total = static_cast<int>(links.size());
    AddAndLog("<< Down Load Start >>");

    for (size_t i = 0; i < links.size(); ++i) {
        if (!isSelected(i)) {
            continue;
        }
        const DownloadLink& link = links[i];
        // One-based position among all links, so with links 2 and 4 of 5 selected the steps read
        // [2/5] and [4/5].
        const int position = static_cast<int>(i) + 1;
        const std::string fileName(LinkFileName(link.address));
        const std::string step = Printf(" [%d/%d] Downloading --> %s : %s", position, total,
                                        fileName.c_str(), link.text.c_str());
        view_.ShowStep(step);
        services_.log.Append("%s", step.c_str());
        view_.SetProgressRange(100);
        Pump(30);
        if (StopRequested()) {
            return DownloadRunResult::Stopped;
        }

        BarProgress progress(view_);
        // Starts as a failure so that a name IsArchiveFileName rejects takes the same path as a
        // failed download.
        Status downloaded = Status::Failure(StatusCode::InvalidInput, "unusable file name");
        if (IsArchiveFileName(fileName)) {
            downloaded = services_.downloader.Download(link.address,
                                                       FileDownPath(programDirectory_, fileName),
                                                       &progress, kMaxArchiveBytes);
        }
        // A cancellation from the downloader and a stop seen afterward both count as Stopped,
        // ahead of the failure message.
        if (downloaded.code() == StatusCode::Cancelled || StopRequested()) {
            return DownloadRunResult::Stopped;
        }
        if (!downloaded.ok()) {
            Tell("DownLoad File Processing Fail ! : Internet not Connect  ");
            return DownloadRunResult::DownloadFailed;
        }
        AddAndLog(Printf("  (%d) Down Load Complete --> %s", position,
                         CollapseSeparators(targetFolder_ + "/" + fileName).c_str()));
        Pump(30);
    }

    // The unpack bar runs over all link positions and is set to each archive's position.
    view_.SetProgressRange(total);
    bool stopped = false;
    for (size_t i = 0; i < links.size(); ++i) {
        if (!isSelected(i)) {
            continue;
        }
        // The stop is only checked before each archive, so an unpack already under way finishes.
        if (StopRequested()) {
            stopped = true;
            break;
        }
        const int position = static_cast<int>(i) + 1;
        const std::string fileName(LinkFileName(links[i].address));
        view_.ShowStep(Printf(" [%d/%d] Unzip Compress File --> %s : %s", position, total,
                              fileName.c_str(), targetFolder_.c_str()));
        view_.SetProgress(position);
        const Status unpacked =
            unpacker_.Unpack(FileDownPath(programDirectory_, fileName), targetFolder_);
        if (!unpacked.ok()) {
            Tell(unpacked.message());
        }
        Pump(30);
    }

    if (stopped) {
        // Songs unpacked before the stop are in the folder: the pane shows them.
        if (relistTarget_) {
            relistTarget_();
        }
        return DownloadRunResult::Stopped;
    }
    // Only a full run logs the end line and lingers before closing; a stopped run leaves the
    // window to the caller.
    AddAndLog("<< Down Load End >>");
    if (relistTarget_) {
        relistTarget_();
    }
    Pump(30);
    view_.Pause(kLingerMilliseconds);
    view_.Close();
    return DownloadRunResult::Completed;
}

}  // namespace tunovex
