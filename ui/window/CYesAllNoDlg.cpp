#include "ui/window/CYesAllNoDlg.h"

#include <QStyle>

#include "ui_158-yes-all-no.h"

namespace tunovex {

CYesAllNoDlg::CYesAllNoDlg(const QString& message, QWidget* parent)
    : QDialog(parent), ui_(std::make_unique<Ui::YesAllNoDialog>()) {
    ui_->setupUi(this);
    ui_->message->setText(message);
    ui_->icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxQuestion).pixmap(32, 32));
    connect(ui_->yesButton, &QPushButton::clicked, this, [this] { done(kYes); });
    connect(ui_->allButton, &QPushButton::clicked, this, [this] { done(kAll); });
    connect(ui_->noButton, &QPushButton::clicked, this, [this] { done(kNo); });
    connect(ui_->cancelButton, &QPushButton::clicked, this, [this] { done(kCancel); });
}

CYesAllNoDlg::~CYesAllNoDlg() = default;

void CYesAllNoDlg::reject() {
    done(kCancel);
}

}  // namespace tunovex
