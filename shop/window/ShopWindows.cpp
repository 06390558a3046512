/*
 * Builds the shop's dialogs and download runs from the services the main window hands over. Each
 * long operation is wrapped in a BusyScope, which sets busy and clears the shared stop request.
 * The one pump, stop request and downloader are passed to every File Download window and
 * DownloadRun, so a Cancel in any window stops the download in progress.
 */
#include "shop/window/ShopWindows.h"

#include <memory>

#include "shop/CatalogSearch.h"
#include "shop/DownList.h"
#include "shop/OrderHistory.h"
#include "shop/ShopAddress.h"
#include "shop/ShopPaths.h"
#include "shop/window/CFileDownloadDlg.h"
#include "shop/window/CSelectDownloadDlg.h"
#include "shop/window/CSongSearchDlg.h"

namespace tunovex {

ShopWindows::ShopWindows(ShopServices services) : services_(std::move(services)) {}

ShopWindows::~ShopWindows() = default;

std::string ShopWindows::catalogUrl() const {
    // Read at every search, so a changed server setting counts from the next one.
    return ShopUrl(ShopServerAddress(services_.settings), kCatalogPath);
}

std::string ShopWindows::catalogPath() const {
    return CatalogFilePath(services_.programDirectory);
}

std::string ShopWindows::downListPath() const {
    return FileDownPath(services_.programDirectory, DownList::kFileName);
}

void ShopWindows::RunSongSearch(QWidget* parent) {
    CSongSearchDlg dialog(*this, parent);
    dialog.exec();
}

DownloadRun ShopWindows::MakeRun(DownloadView& view) {
    // Without a targetFolder callback the run gets an empty target folder.
    const std::string target = services_.targetFolder ? services_.targetFolder() : std::string();
    return DownloadRun(
        DownloadRunServices{downloader_, services_.prompt, pump_, services_.log, &stop_},
        services_.programDirectory, target, view, services_.relistTarget);
}

DownloadRunResult ShopWindows::StartDownloadRunA(const std::vector<DownloadLink>& links,
                                                 QWidget* parent) {
    // Refused while another BusyScope is alive, so two runs never share the stop request.
    if (busy_) {
        return DownloadRunResult::Stopped;
    }
    // Busy starts before the window exists, so a Cancel in it during the run reaches the stop
    // request the run and the downloader check; the scope ends when this function returns.
    const BusyScope busy(*this);
    // The window is destroyed when this function returns, after the run.
    auto window = std::make_unique<CFileDownloadDlg>(pump_, services_.codePage, &stop_, parent);
    window->SetPauseLimit(pauseLimit_);
    window->show();
    // The window stays, also after a failed download, until the run is over.
    return MakeRun(*window).RunAfterOrder(links);
}

std::optional<DownloadRunResult> ShopWindows::RunOrderHistory(QWidget* parent) {
    if (busy_) {
        return std::nullopt;
    }
    OrderHistory history(services_.prompt, downListPath());
    {
        // The selection dialog lives only in this block, so it is gone before the download window
        // shows; history keeps the links and the choice.
        CSelectDownloadDlg select(history, services_.codePage, parent);
        if (select.exec() != QDialog::Accepted) {
            return std::nullopt;
        }
    }
    // Busy starts only after the selection was accepted, so the selection dialog itself is not a
    // long operation.
    const BusyScope busy(*this);
    auto window = std::make_unique<CFileDownloadDlg>(pump_, services_.codePage, &stop_, parent);
    window->SetPauseLimit(pauseLimit_);
    window->show();
    return MakeRun(*window).RunOrderHistory(history.links(), history.selected());
}

}  // namespace tunovex
