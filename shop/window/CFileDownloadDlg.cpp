/*
 * Shows a download run's progress while the run controls the window's lifetime. The run drives the
 * window through the DownloadView calls. A user close or Esc only raises the stop request, and
 * only Close, which sets closeRequested_, lets the window really close. While it is shown and not
 * closing, it takes the activation back whenever it loses it, unless a modal box that belongs to
 * no window below it is in front.
 */
#include "shop/window/CFileDownloadDlg.h"

#include <QApplication>
#include <QCloseEvent>
#include <QElapsedTimer>
#include <QStringDecoder>
#include <QThread>

#include <algorithm>

#include "ui_175-file-download.h"

namespace tunovex {

CFileDownloadDlg::CFileDownloadDlg(MessagePump& pump, const CodePage& codePage, StopRequest* stop,
                                   QWidget* parent)
    : QDialog(parent),
      pump_(pump),
      codePage_(codePage),
      stop_(stop),
      ui_(std::make_unique<Ui::FileDownloadDialog>()) {
    ui_->setupUi(this);
    setFixedSize(size());
    setModal(false);
}

CFileDownloadDlg::~CFileDownloadDlg() = default;

QLabel* CFileDownloadDlg::stepLabel() const {
    return ui_->stepLabel;
}

QProgressBar* CFileDownloadDlg::progressBar() const {
    return ui_->progressBar;
}

QListWidget* CFileDownloadDlg::runList() const {
    return ui_->runList;
}

// Lines mix file-system paths (UTF-8) with link texts from the shop (code-page bytes): a line
// that is not valid UTF-8 is read in the code page.
QString CFileDownloadDlg::DisplayText(const std::string& bytes) const {
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
    // A path that decodes cleanly as UTF-8 is shown as is. A byte such as 0x93 standing alone
    // makes the decoder report an error, and the whole line is read again in the code page.
    if (utf8.hasError()) {
        text = QString::fromStdString(codePage_.ToUtf8(bytes));
    }
    return text;
}

void CFileDownloadDlg::ShowStep(const std::string& text) {
    ui_->stepLabel->setText(DisplayText(text));
}

void CFileDownloadDlg::AddLine(const std::string& text) {
    ui_->runList->addItem(DisplayText(text));
    ui_->runList->scrollToBottom();
}

void CFileDownloadDlg::SetProgressRange(int maximum) {
    // A negative maximum becomes 0, giving a 0..0 range.
    ui_->progressBar->setRange(0, std::max(0, maximum));
    ui_->progressBar->setValue(0);
}

void CFileDownloadDlg::SetProgress(int value) {
    // Out-of-range values are pinned: with range 0..10, 15 shows as 10 and -3 shows as 0.
    ui_->progressBar->setValue(
        std::clamp(value, ui_->progressBar->minimum(), ui_->progressBar->maximum()));
}

void CFileDownloadDlg::Pause(int milliseconds) {
    QElapsedTimer waited;
    waited.start();
    const int wait = std::min(milliseconds, pauseLimit_);
    // Events keep flowing while it waits, and a stop request ends the wait early. Each nap is at
    // most 20 ms and never runs past the deadline: Pause(50) sleeps about 20, 20, then 10.
    while (waited.elapsed() < wait && (stop_ == nullptr || !stop_->requested())) {
        pump_.Pump();
        QThread::msleep(
            static_cast<unsigned long>(std::clamp<qint64>(wait - waited.elapsed(), 0, 20)));
    }
}

void CFileDownloadDlg::Close() {
    closeRequested_ = true;
    close();
}

void CFileDownloadDlg::closeEvent(QCloseEvent* event) {
    if (!closeRequested_) {
        event->ignore();
        // The window stays up; reject only raises the stop request, and the run later calls Close.
        reject();
        return;
    }
    QDialog::closeEvent(event);
}

void CFileDownloadDlg::reject() {
    // QDialog::reject is never called, so Esc never hides the window.
    if (stop_ != nullptr && !closeRequested_) {
        stop_->Request();
    }
}

// A message box or question in front (one not opened by a window below this one) keeps the
// activation; taking it back would hide the box behind this window.
bool CFileDownloadDlg::MayTakeActivation() const {
    const QWidget* modal = QApplication::activeModalWidget();
    for (const QWidget* owner = parentWidget(); modal != nullptr && owner != nullptr;
         owner = owner->parentWidget()) {
        // The modal box is the window of one of this dialog's owners, so taking the activation
        // does not bury it.
        if (owner->window() == modal) {
            return true;
        }
    }
    return modal == nullptr;
}

bool CFileDownloadDlg::event(QEvent* event) {
    const bool handled = QDialog::event(event);
    if (event->type() == QEvent::WindowDeactivate && isVisible() && !closeRequested_ &&
        !reactivating_ && MayTakeActivation()) {
        // The flag stops a nested deactivation, delivered while pumping below, from starting a
        // second round.
        reactivating_ = true;
        raise();
        activateWindow();
        setFocus();
        for (int round = 0; round < 10; ++round) {
            pump_.Pump();
        }
        reactivating_ = false;
    }
    return handled;
}

}  // namespace tunovex
