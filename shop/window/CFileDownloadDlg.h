#pragma once

#include <QDialog>

#include <climits>
#include <memory>

#include "core/CodePage.h"
#include "core/MessagePump.h"
#include "shop/DownloadRun.h"
#include "shop/StopRequest.h"

class QLabel;
class QListWidget;
class QProgressBar;

namespace Ui {
class FileDownloadDialog;
}

namespace tunovex {

// "File Download": the current step, a progress bar and the run's log lines while purchased
// archives are downloaded and unpacked. Modeless; it keeps itself the active window while it is
// up, and only its owner removes it. Its close box and Esc ask the run to stop (through `stop`,
// when given); the run then ends and its owner removes the window.
class CFileDownloadDlg : public QDialog, public DownloadView {
public:
    static constexpr int kDialogId = 175;

    CFileDownloadDlg(MessagePump& pump, const CodePage& codePage, StopRequest* stop,
                     QWidget* parent = nullptr);
    ~CFileDownloadDlg() override;

    // The longest Pause actually waits (tests shorten the closing pause).
    void SetPauseLimit(int milliseconds) { pauseLimit_ = milliseconds; }

    QLabel* stepLabel() const;
    QProgressBar* progressBar() const;
    QListWidget* runList() const;

    // DownloadView
    void ShowStep(const std::string& text) override;
    void AddLine(const std::string& text) override;
    void SetProgressRange(int maximum) override;
    void SetProgress(int value) override;
    void Pause(int milliseconds) override;
    void Close() override;

protected:
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    // Esc does not take the window away in the middle of a run; it asks the run to stop.
    void reject() override;

private:
    QString DisplayText(const std::string& bytes) const;
    bool MayTakeActivation() const;

    MessagePump& pump_;
    const CodePage& codePage_;
    StopRequest* stop_;
    std::unique_ptr<Ui::FileDownloadDialog> ui_;
    int pauseLimit_ = INT_MAX;
    bool closeRequested_ = false;
    bool reactivating_ = false;
};

}  // namespace tunovex
