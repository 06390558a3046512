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
#include "shop/StopRequest.h"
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

    // True while a catalogue download or a download run goes on. Window messages, clicks
    // included, get through meanwhile; the dialogs start nothing new then.
    bool busy() const { return busy_; }
    // A Cancel or close while busy: the running download stops at once, the run or search ends
    // without a message, and no partial file is left.
    void RequestStop() { stop_.Request(); }

    // Marks one long operation: busy from here to its end, with no stop requested at its start.
    class BusyScope {
    public:
        explicit BusyScope(ShopWindows& shop) : shop_(shop) {
            shop_.busy_ = true;
            shop_.stop_.Clear();
        }
        ~BusyScope() { shop_.busy_ = false; }
        BusyScope(const BusyScope&) = delete;
        BusyScope& operator=(const BusyScope&) = delete;

    private:
        ShopWindows& shop_;
    };

    // The catalogue's address on the configured shop server, and its local file.
    std::string catalogUrl() const;
    std::string catalogPath() const;
    std::string downListPath() const;

    // Search Songs: the Online Song Download dialog, modally over `parent`.
    void RunSongSearch(QWidget* parent);

    // After an order: saves `links` as the download list, downloads and unpacks them into the
    // target folder with the File Download window over `parent`, and lists the target pane anew.
    // Nothing (Stopped) while another operation is busy.
    DownloadRunResult StartDownloadRunA(const std::vector<DownloadLink>& links, QWidget* parent);

    // Order History: the Select Download File dialog, then the chosen links downloaded and
    // unpacked again. Nothing when the dialog ended as cancelled or another operation is busy.
    std::optional<DownloadRunResult> RunOrderHistory(QWidget* parent);

    // The pause before the File Download window closes (tests shorten it).
    void SetDownloadPauseLimit(int milliseconds) { pauseLimit_ = milliseconds; }

private:
    DownloadRun MakeRun(DownloadView& view);

    ShopServices services_;
    QtMessagePump pump_;
    StopRequest stop_;
    CurlUrlDownloader downloader_{pump_, CurlDownloaderOptions{.stop = &stop_}};
    bool busy_ = false;
    int pauseLimit_ = DownloadRun::kLingerMilliseconds;
};

}  // namespace tunovex
