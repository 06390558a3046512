#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/AppLog.h"
#include "core/MessagePump.h"
#include "core/Prompt.h"
#include "shop/ArchiveUnpacker.h"
#include "shop/DownloadLink.h"
#include "shop/StopRequest.h"
#include "shop/UrlDownloader.h"

namespace tunovex {

// The File Download window as the download run drives it. Step and list texts are bytes as the
// log holds them (link texts are code-page text).
class DownloadView {
public:
    virtual ~DownloadView() = default;
    virtual void ShowStep(const std::string& text) = 0;  // the current-step line
    virtual void AddLine(const std::string& text) = 0;   // run log; scrolls to the last line
    virtual void SetProgressRange(int maximum) = 0;      // the bar runs 0 ... maximum
    virtual void SetProgress(int value) = 0;
    // Keeps the window up, showing the finished run, for a while.
    virtual void Pause(int milliseconds) = 0;
    // Removes the window; a second call finds it closed already.
    virtual void Close() = 0;
};

struct DownloadRunServices {
    UrlDownloader& downloader;
    Prompt& prompt;
    MessagePump& pump;
    AppLog& log;
    // The user's request to stop the run, looked at between its steps; none when null.
    const StopRequest* stop = nullptr;
};

enum class DownloadRunResult {
    Completed,       // every archive downloaded; unpacking ran (failures were shown one by one)
    DownloadFailed,  // a download failed: the run stopped there and nothing was unpacked
    Stopped,         // the user stopped the run; archives unpacked before that stay
};

// Downloads purchased song archives into the program's FileDown folder and unpacks them into the
// target folder, with progress, log lines and messages.
class DownloadRun {
public:
    static constexpr int kLingerMilliseconds = 2000;
    // A larger archive is refused as a failed download.
    static constexpr uint64_t kMaxArchiveBytes = uint64_t{4} << 30;

    // `programDirectory` ends in a separator; `relistTarget` lists the target pane anew.
    DownloadRun(const DownloadRunServices& services, std::string programDirectory,
                std::string targetFolder, DownloadView& view, std::function<void()> relistTarget);

    // Run A, after an order: saves the links as the download list, then downloads and unpacks
    // them all. The caller shows the window before and removes it after.
    DownloadRunResult RunAfterOrder(const std::vector<DownloadLink>& links);

    // Run B, Order History: downloads and unpacks the selected links of the whole list (positions
    // count every link), then closes the window.
    DownloadRunResult RunOrderHistory(const std::vector<DownloadLink>& links,
                                      const std::vector<bool>& selected);

    // Both runs: the download phase, then the unpack phase; links not selected are skipped but
    // keep their positions. A link whose file name cannot be stored in FileDown (see
    // IsArchiveFileName) fails like a download. A stop request ends the run without a message.
    DownloadRunResult DownloadAndUnpack(const std::vector<DownloadLink>& links,
                                        const std::vector<bool>& selected);

    std::string downListPath() const;

private:
    void Pump(int rounds);
    void Tell(const std::string& text);
    void AddAndLog(const std::string& text);
    bool StopRequested() const;

    DownloadRunServices services_;
    std::string programDirectory_;
    std::string targetFolder_;
    DownloadView& view_;
    std::function<void()> relistTarget_;
    ArchiveUnpacker unpacker_;
};

}  // namespace tunovex
