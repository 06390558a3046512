/*
 * Hosts the order browser. When a page yields song links, it starts the download once and runs it
 * to the end inside that callback, then closes itself; a close request during the download only
 * asks the stopper to end it.
 */
#include "shop/browser/CBrowserDlg.h"

#include "shop/browser/CHtmlCtrl.h"
#include "ui_172-browser.h"

namespace tunovex {

CBrowserDlg::CBrowserDlg(const std::string& address, const CodePage& codePage,
                         DownloadStarter startDownload, QWidget* parent)
    : QDialog(parent),
      ui_(std::make_unique<Ui::BrowserDialog>()),
      startDownload_(std::move(startDownload)) {
    ui_->setupUi(this);
    setWindowFlags(windowFlags() | Qt::WindowMinMaxButtonsHint);
    browser_ = CHtmlCtrl::CreateFromStatic(kBrowserId, this, codePage);
    // When the browser cannot be created, the dialog stays open with nothing loaded and no links
    // callback.
    if (browser_ != nullptr) {
        browser_->SetLinksFound(
            [this](const std::vector<DownloadLink>& links) { OnLinksFound(links); });
        browser_->Navigate(address);
    }
}

CBrowserDlg::~CBrowserDlg() = default;

void CBrowserDlg::OnLinksFound(const std::vector<DownloadLink>& links) {
    // Pages that finish loading while the download runs are not scanned into a second one.
    if (downloading_) {
        return;
    }
    downloading_ = true;
    links_ = links;
    if (startDownload_) {
        startDownload_(*this, links_);
    }
    // A close asked for during the download turns the result into Rejected; otherwise the result
    // is Accepted.
    done(closeAsked_ ? QDialog::Rejected : QDialog::Accepted);
}

void CBrowserDlg::reject() {
    if (downloading_ && isVisible()) {
        closeAsked_ = true;
        if (stopDownload_) {
            stopDownload_();
        }
        return;
    }
    QDialog::reject();
}

}  // namespace tunovex
