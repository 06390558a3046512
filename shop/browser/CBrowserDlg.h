#pragma once

#include <QDialog>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/CodePage.h"
#include "shop/DownloadLink.h"

namespace Ui {
class BrowserDialog;
}

namespace tunovex {

class CHtmlCtrl;

// "Zoka Browser": shows the shop's order pages. When a loaded page carries song links, the
// download of those songs starts at once, and the dialog closes when it is done.
class CBrowserDlg : public QDialog {
public:
    static constexpr int kDialogId = 172;
    static constexpr int kBrowserId = 1165;

    // Runs the download of the links found after an order, inside the dialog (which stays open
    // until it returns).
    using DownloadStarter =
        std::function<void(CBrowserDlg& dialog, const std::vector<DownloadLink>& links)>;

    // Opens `address` (the order address) in the browser that replaces static 1165. Link texts
    // are converted to `codePage`.
    CBrowserDlg(const std::string& address, const CodePage& codePage, DownloadStarter startDownload,
                QWidget* parent = nullptr);
    ~CBrowserDlg() override;

    // The song links of the page that started the download.
    const std::vector<DownloadLink>& links() const { return links_; }
    CHtmlCtrl* browser() const { return browser_; }

    // Asks the running download to stop; called when the dialog is closed while it runs.
    void SetDownloadStopper(std::function<void()> stopDownload) {
        stopDownload_ = std::move(stopDownload);
    }

    // Closing while the download runs stops it; the dialog closes when the download has ended.
    void reject() override;

private:
    void OnLinksFound(const std::vector<DownloadLink>& links);

    std::unique_ptr<Ui::BrowserDialog> ui_;
    CHtmlCtrl* browser_ = nullptr;
    DownloadStarter startDownload_;
    std::function<void()> stopDownload_;
    std::vector<DownloadLink> links_;
    bool downloading_ = false;
    bool closeAsked_ = false;
};

}  // namespace tunovex
