/*
 * Edits the customer's details: the constructor reads them from settings into the controls, and OK
 * writes them back. The dialog closes only when that store succeeds. The value at index i of
 * CustomerInfo::values is shown by the line edit whose controlId matches kCustomerFields[i],
 * except Comment, which uses the multi-line comment edit. All text passes through the code page in
 * both directions.
 */
#include "shop/customer/CCustomerInfoDlg.h"

#include <QKeyEvent>

#include "ui_169-customer-info.h"

namespace tunovex {
namespace {

// Position of the Comment value in CustomerInfo::values, the one value not held by a line edit.
constexpr size_t kCommentIndex = static_cast<size_t>(CustomerValue::Comment);

}  // namespace

CCustomerInfoDlg::CCustomerInfoDlg(SettingsStore& settings, const CodePage& codePage,
                                   Prompt& prompt, QWidget* parent)
    : QDialog(parent),
      ui_(std::make_unique<Ui::CustomerInfoDialog>()),
      settings_(settings),
      codePage_(codePage),
      prompt_(prompt) {
    ui_->setupUi(this);
    connect(ui_->okButton, &QPushButton::clicked, this, &CCustomerInfoDlg::accept);
    connect(ui_->cancelButton, &QPushButton::clicked, this, &CCustomerInfoDlg::reject);
    connect(ui_->clearButton, &QPushButton::clicked, this, [this] { Clear(); });
    // A field whose controlId matches no line edit keeps a null entry and is skipped when reading
    // and showing.
    for (size_t i = 0; i < kCustomerFieldCount; ++i) {
        for (QLineEdit* edit : findChildren<QLineEdit*>()) {
            if (edit->property("controlId").toInt() == kCustomerFields[i].controlId) {
                edits_[i] = edit;
            }
        }
    }
    for (QWidget* control : findChildren<QWidget*>()) {
        const bool entersLines =
            control == ui_->commentEdit || ui_->commentEdit->isAncestorOf(control);
        // The comment edit keeps Enter for new lines, and OK keeps it to accept. Every other
        // focusable control gets the filter, so Enter there moves the focus instead of pressing
        // the default button.
        if (!entersLines && control != ui_->okButton && control->focusPolicy() != Qt::NoFocus) {
            control->installEventFilter(this);
        }
    }
    ShowFields(CustomerInfo::Read(settings_, codePage_));
}

CCustomerInfoDlg::~CCustomerInfoDlg() = default;

CustomerInfo CCustomerInfoDlg::FieldsFromControls() const {
    CustomerInfo info;
    for (size_t i = 0; i < kCustomerFieldCount; ++i) {
        if (i == kCommentIndex) {
            info.values[i] = codePage_.FromUtf8(ui_->commentEdit->toPlainText().toStdString());
        } else if (edits_[i] != nullptr) {
            info.values[i] = codePage_.FromUtf8(edits_[i]->text().toStdString());
        }
    }
    return info;
}

void CCustomerInfoDlg::ShowFields(const CustomerInfo& info) {
    for (size_t i = 0; i < kCustomerFieldCount; ++i) {
        const QString text = QString::fromStdString(codePage_.ToUtf8(info.values[i]));
        if (i == kCommentIndex) {
            ui_->commentEdit->setPlainText(text);
        } else if (edits_[i] != nullptr) {
            edits_[i]->setText(text);
        }
    }
}

void CCustomerInfoDlg::Clear() {
    // A default CustomerInfo fills every control; settings stay untouched until OK.
    ShowFields(CustomerInfo{});
}

void CCustomerInfoDlg::accept() {
    // If the store fails, the dialog stays open with the values as entered.
    if (FieldsFromControls().Store(settings_, codePage_, prompt_).ok()) {
        QDialog::accept();
    }
}

bool CCustomerInfoDlg::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            focusNextChild();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

}  // namespace tunovex
