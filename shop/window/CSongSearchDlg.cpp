/*
 * Runs the shop's search window. A catalogue search fills the result list, choosing a result adds
 * it to the cart, and choosing a cart item removes it. Order sends the cart to the shop in a
 * browser dialog whose found links start a download run. Long work is guarded by the shop's busy
 * state. While busy, Search, Order and RunOrderHistory return at once, and closing only records
 * the wish and asks the work to stop; CloseIfAsked finishes the close once the work returns. The
 * cart is owned here and shown by copying its items into the cart list.
 */
#include "shop/window/CSongSearchDlg.h"

#include <QKeyEvent>

#include "shop/OrderCheck.h"
#include "shop/ShopAddress.h"
#include "shop/browser/CBrowserDlg.h"
#include "shop/window/CSongListCtrl.h"
#include "shop/window/ShopArtwork.h"
#include "shop/window/ShopWindows.h"
#include "ui_170-song-search.h"

namespace tunovex {

CSongSearchDlg::CSongSearchDlg(ShopWindows& shop, QWidget* parent)
    : QDialog(parent),
      shop_(shop),
      ui_(std::make_unique<Ui::SongSearchDialog>()),
      cart_(shop.services().prompt, shop.services().codePage) {
    ui_->setupUi(this);
    setFixedSize(size());
    const CodePage& codePage = shop_.services().codePage;
    for (CSongListCtrl* list : {ui_->resultList, ui_->cartList}) {
        list->songs().SetCodePage(&codePage);
        // Both lists sort through SortColumn, which tells them apart by address.
        list->onColumnClick = [this, list](int column) { SortColumn(*list, column); };
    }
    ui_->resultList->songs().SetItemIcon(ShopArtwork::SongIcon());
    ui_->cartList->songs().SetItemIcon(ShopArtwork::CartIcon());
    ui_->resultList->onFocus = [this] { activeList_ = kResultList; };
    ui_->cartList->onFocus = [this] { activeList_ = kCartList; };
    ui_->resultList->onChooseSong = [this](int row) {
        // The row is checked against the result model, so an out-of-range row adds nothing.
        const std::vector<SongRecord>& songs = ui_->resultList->songs().songs();
        if (row >= 0 && static_cast<size_t>(row) < songs.size()) {
            AddToCart(songs[static_cast<size_t>(row)]);
        }
    };
    ui_->cartList->onChooseSong = [this](int row) {
        // Cart bounds are left to Remove, whose result decides whether the cart is shown again.
        if (row >= 0) {
            RemoveFromCart(static_cast<size_t>(row));
        }
    };
    // The cart starts empty at every opening.
    ShowCart();
    // Focus marks the list used last; the cart counts as active until the result list gains the
    // focus.
    activeList_ = kCartList;

    ui_->titleEdit->installEventFilter(this);
    ui_->artistEdit->installEventFilter(this);
    connect(ui_->searchButton, &QPushButton::clicked, this, [this] { Search(); });
    connect(ui_->orderButton, &QPushButton::clicked, this, [this] { Order(); });
    connect(ui_->orderHistoryButton, &QPushButton::clicked, this, [this] { RunOrderHistory(); });
    connect(ui_->cancelButton, &QPushButton::clicked, this, [this] { reject(); });
}

CSongSearchDlg::~CSongSearchDlg() = default;

CSongListCtrl* CSongSearchDlg::resultList() const {
    return ui_->resultList;
}

CSongListCtrl* CSongSearchDlg::cartList() const {
    return ui_->cartList;
}

QLabel* CSongSearchDlg::statusLabel() const {
    return ui_->statusLabel;
}

QLineEdit* CSongSearchDlg::titleEdit() const {
    return ui_->titleEdit;
}

QLineEdit* CSongSearchDlg::artistEdit() const {
    return ui_->artistEdit;
}

SearchOutcome CSongSearchDlg::Search() {
    if (shop_.busy()) {
        return SearchOutcome::Stopped;
    }
    const CodePage& codePage = shop_.services().codePage;
    // The catalogue holds code-page text; the queries are compared with it byte by byte.
    const std::string title = codePage.FromUtf8(ui_->titleEdit->text().toStdString());
    const std::string artist = codePage.FromUtf8(ui_->artistEdit->text().toStdString());
    // hits_ collects what AddResult receives during the search. Only a Listed outcome moves it
    // into the result list; any other outcome leaves the list as the search left it.
    hits_.clear();
    CatalogSearch search(shop_.downloader(), shop_.services().runState, shop_.catalogPath(),
                         shop_.catalogUrl(), *this);
    SearchOutcome outcome;
    {
        // The busy scope covers only the search, so CloseIfAsked below sees the shop idle again
        // and can finish a close asked for in the meantime.
        const ShopWindows::BusyScope busy(shop_);
        outcome = search.Search(title, artist);
    }
    if (outcome == SearchOutcome::Listed) {
        ui_->resultList->songs().Assign(std::move(hits_));
    }
    hits_.clear();
    CloseIfAsked();
    return outcome;
}

void CSongSearchDlg::RunOrderHistory() {
    if (shop_.busy()) {
        return;
    }
    shop_.RunOrderHistory(this);
    CloseIfAsked();
}

void CSongSearchDlg::reject() {
    if (shop_.busy()) {
        // The close waits: the wish is recorded and the work is asked to stop. The method that
        // started the work closes the dialog through CloseIfAsked when the work returns.
        closeAsked_ = true;
        shop_.RequestStop();
        return;
    }
    QDialog::reject();
}

void CSongSearchDlg::CloseIfAsked() {
    if (closeAsked_ && !shop_.busy()) {
        closeAsked_ = false;
        QDialog::reject();
    }
}

void CSongSearchDlg::ShowStatus(const std::string& text) {
    ui_->statusLabel->setText(QString::fromStdString(text));
    // Drawn at once: the search goes on without returning to the event loop.
    ui_->statusLabel->repaint();
}

void CSongSearchDlg::ClearResults() {
    hits_.clear();
    ui_->resultList->songs().Clear();
}

void CSongSearchDlg::AddResult(const SongRecord& song) {
    hits_.push_back(song);
}

void CSongSearchDlg::AddToCart(const SongRecord& song) {
    if (cart_.Add(song)) {
        ShowCart();
        ui_->cartList->scrollToBottom();
    }
}

void CSongSearchDlg::RemoveFromCart(size_t index) {
    if (cart_.Remove(index)) {
        ShowCart();
    }
}

void CSongSearchDlg::ShowCart() {
    ui_->cartList->songs().Assign(std::vector<SongRecord>(cart_.items()));
    ui_->cartLabel->setText(QString::fromStdString(cart_.Label()));
}

void CSongSearchDlg::Order() {
    if (shop_.busy()) {
        return;
    }
    const ShopServices& services = shop_.services();
    std::string address;
    // PrepareOrder builds the order address from the cart, settings and shop server; if it fails,
    // no browser opens.
    if (!PrepareOrder(cart_.items(), services.settings, services.codePage,
                      ShopServerAddress(services.settings), services.prompt, address)
             .ok()) {
        return;
    }
    CBrowserDlg browser(
        address, services.codePage,
        [this](CBrowserDlg& dialog, const std::vector<DownloadLink>& links) {
            // Links found on the order page start a download run tied to the browser dialog.
            shop_.StartDownloadRunA(links, &dialog);
        },
        this);
    browser.SetDownloadStopper([this] { shop_.RequestStop(); });
    browser.exec();
}

void CSongSearchDlg::SortColumn(CSongListCtrl& list, int column) {
    if (column < 0 || static_cast<size_t>(column) >= kSongFieldCount) {
        return;
    }
    // Directions are kept per column in the shared run state, so a click on a column in either
    // list flips that column's next direction for both lists.
    const SortDirections::Click click =
        shop_.services().runState.sortDirections.Toggle(static_cast<size_t>(column));
    list.songs().SetHeaderMark(column, click.headerBitmap, true);
    if (&list == ui_->cartList) {
        // The cart is sorted in its own store and shown again, and the mark is then set again on
        // the refreshed list.
        cart_.Sort(static_cast<SongField>(column), click.ascending);
        ShowCart();
        list.songs().SetHeaderMark(column, click.headerBitmap, true);
        return;
    }
    list.songs().Sort(static_cast<SongField>(column), click.ascending);
}

bool CSongSearchDlg::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress &&
        (watched == ui_->titleEdit || watched == ui_->artistEdit)) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // Enter in a query box searches; it does not press the default Order button.
            Search();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

}  // namespace tunovex
