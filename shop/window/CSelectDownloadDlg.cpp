/*
 * Lets the user pick which links of the order history to download. The constructor loads the
 * history and builds one table row per link in the same order, so row i stands for
 * history_.links()[i]. Column 0 shows the link's file name with a check box, and column 1 shows
 * its text. OK passes the per-row checks to history_.Confirm, whose answer decides between accept
 * and reject.
 */
#include "shop/window/CSelectDownloadDlg.h"

#include <QHeaderView>

#include "ui_180-select-download.h"

namespace tunovex {
namespace {

constexpr int kFileNameWidth = 120;
constexpr int kTitleWidth = 430;

}  // namespace

CSelectDownloadDlg::CSelectDownloadDlg(OrderHistory& history, const CodePage& codePage,
                                       QWidget* parent)
    : QDialog(parent), history_(history), ui_(std::make_unique<Ui::SelectDownloadDialog>()) {
    ui_->setupUi(this);
    setFixedSize(size());
    history_.Load();

    QTableWidget* list = ui_->linkList;
    list->setColumnCount(2);
    list->setHorizontalHeaderLabels({QStringLiteral("Song No"), QStringLiteral("Title")});
    list->horizontalHeaderItem(0)->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    list->horizontalHeaderItem(1)->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    list->setColumnWidth(0, kFileNameWidth);
    list->setColumnWidth(1, kTitleWidth);
    list->horizontalHeader()->setStretchLastSection(false);
    list->verticalHeader()->hide();
    list->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Rows have a fixed height of the font's line height plus 6; with a 13-pixel font, that is 19.
    list->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    const std::vector<DownloadLink>& links = history_.links();
    list->setRowCount(static_cast<int>(links.size()));
    for (size_t i = 0; i < links.size(); ++i) {
        const std::string_view fileName = LinkFileName(links[i].address);
        auto* name = new QTableWidgetItem(QString::fromStdString(codePage.ToUtf8(fileName)));
        // Only the file-name cell can be checked, and every row starts unchecked.
        name->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        name->setCheckState(Qt::Unchecked);
        auto* title = new QTableWidgetItem(QString::fromStdString(codePage.ToUtf8(links[i].text)));
        title->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        list->setItem(static_cast<int>(i), 0, name);
        list->setItem(static_cast<int>(i), 1, title);
    }

    connect(ui_->checkAllBox, &QCheckBox::clicked, this,
            [this](bool checked) { SetChecks(checked); });
    connect(ui_->okButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(ui_->cancelButton, &QPushButton::clicked, this, &QDialog::reject);
}

CSelectDownloadDlg::~CSelectDownloadDlg() = default;

QTableWidget* CSelectDownloadDlg::linkList() const {
    return ui_->linkList;
}

QCheckBox* CSelectDownloadDlg::checkAllBox() const {
    return ui_->checkAllBox;
}

std::vector<bool> CSelectDownloadDlg::Checks() const {
    std::vector<bool> checks;
    for (int row = 0; row < ui_->linkList->rowCount(); ++row) {
        // One entry per row, in row order, which is the order of history_.links().
        checks.push_back(ui_->linkList->item(row, 0)->checkState() == Qt::Checked);
    }
    return checks;
}

void CSelectDownloadDlg::SetChecks(bool checked) {
    for (int row = 0; row < ui_->linkList->rowCount(); ++row) {
        ui_->linkList->item(row, 0)->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
    }
}

void CSelectDownloadDlg::accept() {
    // A false Confirm ends the dialog as cancelled instead of keeping it open.
    if (history_.Confirm(Checks())) {
        QDialog::accept();
    } else {
        QDialog::reject();
    }
}

}  // namespace tunovex
