#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/AppLog.h"
#include "core/CodePage.h"
#include "core/Prompt.h"
#include "core/SettingsStore.h"
#include "shop/CurlUrlDownloader.h"
#include "shop/DownloadRun.h"
#include "shop/ShopRunState.h"
#include "shop/window/QtMessagePump.h"

class QWidget;

namespace tunovex {

// What the shop's windows need from the main window.
struct ShopServices {
    SettingsStore& settings;
    Prompt& prompt;
    AppLog& log;
    const CodePage& codePage;
    ShopRunState& runState;                     // kept by the main window for the program run
    std::string programDirectory;               // ends in a separator
    std::function<std::string()> targetFolder;  // the target pane's current folder
    std::function<void()> relistTarget;         // lists the target pane anew
};

// Runs the shop's windows for the main window: the Online Song Download dialog, and the two
// download runs with the File Download window. One URL downloader serves them all.
class ShopWindows {
public:
    explicit ShopWindows(ShopServices services);
    ~ShopWindows();
    ShopWindows(const ShopWindows&) = delete;
    ShopWindows& operator=(const ShopWindows&) = delete;

    const ShopServices& services() const { return services_; }
    UrlDownloader& downloader() { return downloader_; }
    MessagePump& pump() { return pump_; }

    // The catalogue's address on the configured shop server, and its local file.
    std::string catalogUrl() const;
    std::string catalogPath() const;
    std::string downListPath() const;

    // Search Songs: the Online Song Download dialog, modally over `parent`.
    void RunSongSearch(QWidget* parent);

    // After an order: saves `links` as the download list, downloads and unpacks them into the
    // target folder with the File Download window over `parent`, and lists the target pane anew.
    DownloadRunResult StartDownloadRunA(const std::vector<DownloadLink>& links, QWidget* parent);

    // Order History: the Select Download File dialog, then the chosen links downloaded and
    // unpacked again. Nothing when the dialog ended as cancelled.
    std::optional<DownloadRunResult> RunOrderHistory(QWidget* parent);

    // The pause before the File Download window closes (tests shorten it).
    void SetDownloadPauseLimit(int milliseconds) { pauseLimit_ = milliseconds; }

private:
    DownloadRun MakeRun(DownloadView& view);

    ShopServices services_;
    QtMessagePump pump_;
    CurlUrlDownloader downloader_{pump_};
    int pauseLimit_ = DownloadRun::kLingerMilliseconds;
};

}  // namespace tunovex
