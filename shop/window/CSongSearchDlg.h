#pragma once

#include "shop/Cart.h"

#include <QDialog>

#include <memory>
#include <vector>

#include "shop/CatalogSearch.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace Ui {
class SongSearchDialog;
}

namespace tunovex {

class CSongListCtrl;
class ShopWindows;

// "Online Song Download": searches the catalogue by title and artist and lists the hits; the
// cart below, Order and Order History. Runs modally from the main window's Search Songs.
class CSongSearchDlg : public QDialog, public CatalogSearchView {
public:
    static constexpr int kDialogId = 170;
    static constexpr int kResultList = 0;
    static constexpr int kCartList = 1;

    explicit CSongSearchDlg(ShopWindows& shop, QWidget* parent = nullptr);
    ~CSongSearchDlg() override;

    // The Search button (and Enter in either query box). Nothing (Stopped) while a search or
    // run is already going on.
    SearchOutcome Search();
    // The Order History button: download earlier purchases again.
    void RunOrderHistory();

    CSongListCtrl* resultList() const;
    CSongListCtrl* cartList() const;
    QLabel* statusLabel() const;
    QLineEdit* titleEdit() const;
    QLineEdit* artistEdit() const;
    // 0: the result list, 1: the cart; the list that had the focus last.
    int activeList() const { return activeList_; }

    // CatalogSearchView
    void ShowStatus(const std::string& text) override;
    void ClearResults() override;
    void AddResult(const SongRecord& song) override;
    void ActivateResultList() override { activeList_ = kResultList; }

    // A result song was double-clicked or its icon clicked: it goes into the cart.
    void AddToCart(const SongRecord& song);
    // A cart song was double-clicked or its icon clicked: it leaves the cart.
    void RemoveFromCart(size_t index);
    // The Order button: checks the cart and the customer details, then the shop's order pages in
    // the browser; their song links start the download.
    void Order();
    const Cart& cart() const { return cart_; }

    // Cancel, Esc and the close box. While a search or run is going on they stop it, and the
    // dialog closes once it has ended.
    void reject() override;

protected:
    ShopWindows& shop() { return shop_; }
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void SortColumn(CSongListCtrl& list, int column);
    void ShowCart();
    // After a long operation: closes the dialog when Cancel was pressed during it.
    void CloseIfAsked();

    ShopWindows& shop_;
    std::unique_ptr<Ui::SongSearchDialog> ui_;
    Cart cart_;
    int activeList_ = kCartList;
    bool closeAsked_ = false;
    // Hits of the running search; the result list takes them in one go at its end.
    std::vector<SongRecord> hits_;
};

}  // namespace tunovex
