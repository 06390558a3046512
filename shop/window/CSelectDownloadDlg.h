#pragma once

#include <QDialog>

#include <memory>
#include <vector>

#include "core/CodePage.h"
#include "shop/OrderHistory.h"

class QCheckBox;
class QTableWidget;

namespace Ui {
class SelectDownloadDialog;
}

namespace tunovex {

// "Select Downlaod File": the links of the latest order with check boxes; OK takes the checked
// ones as the selection of `history`, and ends as cancelled when none is checked.
class CSelectDownloadDlg : public QDialog {
public:
    static constexpr int kDialogId = 180;

    // Reads the download list into `history` (telling the user when there is none).
    CSelectDownloadDlg(OrderHistory& history, const CodePage& codePage, QWidget* parent = nullptr);
    ~CSelectDownloadDlg() override;

    QTableWidget* linkList() const;
    QCheckBox* checkAllBox() const;
    std::vector<bool> Checks() const;
    void SetChecks(bool checked);

    void accept() override;

private:
    OrderHistory& history_;
    std::unique_ptr<Ui::SelectDownloadDialog> ui_;
};

}  // namespace tunovex
