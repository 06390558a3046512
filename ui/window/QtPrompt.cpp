#include "ui/window/QtPrompt.h"

#include <QMessageBox>

#include "ui/window/CYesAllNoDlg.h"

namespace tunovex {
namespace {

QMessageBox::Icon ToQtIcon(PromptIcon icon) {
    switch (icon) {
        case PromptIcon::Information:
            return QMessageBox::Information;
        case PromptIcon::Warning:
            return QMessageBox::Warning;
        case PromptIcon::Error:
            return QMessageBox::Critical;
        case PromptIcon::Question:
            return QMessageBox::Question;
        case PromptIcon::None:
            break;
    }
    return QMessageBox::NoIcon;
}

QMessageBox::StandardButtons ToQtButtons(PromptButtons buttons) {
    switch (buttons) {
        case PromptButtons::Ok:
            return QMessageBox::Ok;
        case PromptButtons::OkCancel:
            return QMessageBox::Ok | QMessageBox::Cancel;
        case PromptButtons::YesNo:
            return QMessageBox::Yes | QMessageBox::No;
        case PromptButtons::YesNoCancel:
            return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
        case PromptButtons::YesAllNoCancel:
            return QMessageBox::Yes | QMessageBox::YesToAll | QMessageBox::No | QMessageBox::Cancel;
    }
    return QMessageBox::Ok;
}

PromptAnswer FromQtButton(int button) {
    switch (button) {
        case QMessageBox::Yes:
            return PromptAnswer::Yes;
        case QMessageBox::YesToAll:
            return PromptAnswer::All;
        case QMessageBox::No:
            return PromptAnswer::No;
        case QMessageBox::Ok:
            return PromptAnswer::Ok;
        default:
            return PromptAnswer::Cancel;
    }
}

}  // namespace

PromptAnswer QtPrompt::Ask(const PromptRequest& request) {
    if (request.buttons == PromptButtons::YesAllNoCancel) {
        CYesAllNoDlg dialog(QString::fromStdString(request.text), parent_.data());
        switch (dialog.exec()) {
            case CYesAllNoDlg::kYes:
                return PromptAnswer::Yes;
            case CYesAllNoDlg::kAll:
                return PromptAnswer::All;
            case CYesAllNoDlg::kNo:
                return PromptAnswer::No;
            default:
                return PromptAnswer::Cancel;
        }
    }
    QMessageBox box(ToQtIcon(request.icon), QString::fromStdString(request.caption),
                    QString::fromStdString(request.text), ToQtButtons(request.buttons),
                    parent_.data());
    return FromQtButton(box.exec());
}

}  // namespace tunovex
