/*
 * Serves the core's Prompt interface with Qt dialogs. Ask sends the Yes/All/No/Cancel question to
 * CYesAllNoDlg and every other question to a QMessageBox, mapping icons and buttons into Qt's
 * terms and the pressed button back to a PromptAnswer. File choices share RunFileDialog, and the
 * folder choice uses Qt's static dialog. Each dialog is parented to the QPointer-held widget,
 * which reads as null once that widget is gone.
 */
#include "ui/window/QtPrompt.h"

#include <QFile>
#include <QFileDialog>
#include <QMessageBox>

#include "ui/window/CYesAllNoDlg.h"

namespace tunovex {
namespace {

// PromptIcon::None, and any value outside the listed cases, gives a box without an icon.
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

// A value outside the listed cases falls back to a box with a single Ok button.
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

// Any button not listed here, Cancel among them, comes back as Cancel.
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

// "*.*" means every file where the filters come from, but only names with a dot to Qt.
QString ToQtFilter(const std::string& filter) {
    QString qtFilter = QString::fromStdString(filter);
    qtFilter.replace(QStringLiteral("*.*"), QStringLiteral("*"));
    return qtFilter;
}

// The start folder and the chosen path pass through QFile's file-name encoding, so the returned
// string carries the bytes the file system uses. Returns nullopt when the dialog is cancelled or
// nothing is selected.
std::optional<std::string> RunFileDialog(QWidget* parent, const FileChoiceRequest& request,
                                         QFileDialog::AcceptMode mode) {
    QFileDialog dialog(parent, QString::fromStdString(request.title),
                       QFile::decodeName(request.directory.c_str()), ToQtFilter(request.filter));
    dialog.setAcceptMode(mode);
    if (mode == QFileDialog::AcceptOpen) {
        // Open mode accepts only one file that already exists.
        dialog.setFileMode(QFileDialog::ExistingFile);
    } else {
        // The callers ask their own overwrite question.
        dialog.setOption(QFileDialog::DontConfirmOverwrite);
    }
    if (!request.defaultExtension.empty()) {
        dialog.setDefaultSuffix(QString::fromStdString(request.defaultExtension));
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return std::nullopt;
    }
    // Only the first selected file is returned.
    return QFile::encodeName(dialog.selectedFiles().constFirst()).toStdString();
}

}  // namespace

std::optional<std::string> QtPrompt::ChooseOpenFile(const FileChoiceRequest& request) {
    return RunFileDialog(parent_.data(), request, QFileDialog::AcceptOpen);
}

std::optional<std::string> QtPrompt::ChooseSaveFile(const FileChoiceRequest& request) {
    return RunFileDialog(parent_.data(), request, QFileDialog::AcceptSave);
}

PromptAnswer QtPrompt::Ask(const PromptRequest& request) {
    // This question gets its own dialog, which elides long paths. Its Cancel button and closing
    // the window both reach the default branch.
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

std::optional<std::string> QtPrompt::ChooseDirectory(const std::string& title,
                                                     const std::string& start) {
    // Unlike RunFileDialog, the start and the result are converted as UTF-8 text. An empty result
    // means the user cancelled.
    const QString chosen = QFileDialog::getExistingDirectory(
        parent_.data(), QString::fromStdString(title), QString::fromStdString(start));
    if (chosen.isEmpty()) {
        return std::nullopt;
    }
    return chosen.toStdString();
}

}  // namespace tunovex
