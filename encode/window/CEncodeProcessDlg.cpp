/*
 * Builds the Encode Process window and wires its buttons to an encode job. The constructor loads
 * the encoder and, only if that succeeds, prepares the temp folder, the sector buffer, the
 * optional capture session and the job, and then sets the ready marker. The job reports back
 * through the EncodeJobView methods, which only update widgets. It reads the bit rate and sync
 * through the private DiscSettings overrides. Escape, Alt+F4 and the close box are swallowed, so
 * only Close, which hides the window, puts it away.
 */
#include "encode/window/CEncodeProcessDlg.h"

#include <sys/stat.h>

#include <QCloseEvent>
#include <QKeyEvent>
#include <QPushButton>

#include "encode/RawSector.h"
#include "ui/FileNameText.h"
#include "ui_144-encode-process.h"

namespace tunovex {
namespace {

// File lines and status lines name files, whose names are bytes.
QString LineText(const std::string& text) {
    return QString::fromStdString(DisplayFileName(text));
}

}  // namespace

CEncodeProcessDlg::CEncodeProcessDlg(QWidget* parent, const EncodeProcessServices& services)
    : QDialog(parent),
      ui_(std::make_unique<Ui::EncodeProcessDialog>()),
      settings_(services.settings),
      catalog_(services.prompt),
      poster_(this) {
    ui_->setupUi(this);
    setProperty("dialogId", kDialogId);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    if (parent != nullptr) {
        ui_->iconLabel->setPixmap(parent->windowIcon().pixmap(32, 32));
    }
    // Start and Stop do nothing while no job exists, which is the case when the encoder failed to
    // load.
    connect(ui_->startButton, &QPushButton::clicked, this, [this] {
        if (job_) {
            job_->Start();
        }
    });
    connect(ui_->stopButton, &QPushButton::clicked, this, [this] {
        if (job_) {
            job_->Stop();
        }
    });
    connect(ui_->closeButton, &QPushButton::clicked, this, &QWidget::hide);
    setVisible(false);

    encoder_ = services.encoderFactory(poster_, encoderStatus_);
    // Without an encoder, the window gets no job and its ready marker stays unset, so IsReady
    // reports false.
    if (!encoder_) {
        return;
    }
    // An existing folder is fine; one that cannot be made shows up when a job first writes there.
    tempDirectory_ = services.paths.tempDirectory();
    ::mkdir(tempDirectory_.c_str(), 0755);
    keyFilePath_ = services.paths.keyFilePath();
    // The sync value lives in the disc slots handed to the capture session, and the job reads it
    // back through Sync().
    discSlots_.sync = settings_.GetInt(kSettingsSection, "sync", 0);
    sectorBuffer_.assign(kSectorBufferSize, 0);
    DiscCapture* capture = services.capture;
    // With a disc library, the window's own session replaces any capture the caller gave, and it
    // captures into the window's sector buffer.
    if (services.discManager != nullptr) {
        const DiscManagerServices& manager = *services.discManager;
        disc_ = std::make_unique<DiscCaptureSession>(
            DiscCaptureServices{manager.loader, manager.clock, manager.paths, discSlots_, events_,
                                services.prompt, manager.errors});
        disc_->SetCaptureBuffer(sectorBuffer_);
        capture = disc_.get();
    }
    job_ = std::make_unique<EncodeJob>(EncodeJobServices{
        services.panes, *this, services.prompt, events_, *encoder_, catalog_, services.log, *this,
        capture, tempDirectory_, keyFilePath_, sectorBuffer_});
    ShowCdgMode(false);
    // This is set last, so the marker shows that the whole setup ran.
    readyMarker_ = kReadyMarker;
}

CEncodeProcessDlg::~CEncodeProcessDlg() {
    // The sync value is saved only when setup completed, so a failed load leaves the stored
    // setting untouched.
    if (IsReady()) {
        settings_.SetInt(kSettingsSection, "Sync", discSlots_.sync);
    }
    // The job goes before the encoder whose events it receives and the session it captures with.
    job_.reset();
    // toc_ points into the session's data, so it is cleared before the session is destroyed.
    toc_ = nullptr;
    disc_.reset();
    catalog_.Clear();
}

void CEncodeProcessDlg::SetBitRate(int index, int32_t bitsPerSecond) {
    bitRateIndex_ = index;
    bitRate_ = bitsPerSecond;
}

void CEncodeProcessDlg::SetCdgMode(bool on) {
    if (job_) {
        job_->SetCdgMode(on);
    }
    ui_->cdgBox->setEnabled(on);
}

void CEncodeProcessDlg::ShowCdgBox(bool shown) {
    ui_->cdgBox->setVisible(shown);
}

void CEncodeProcessDlg::ShowInFront() {
    show();
    raise();
    activateWindow();
}

int CEncodeProcessDlg::CreateIndexChoice() const {
    // 1 means the no-index choice is checked; 0 means an index is to be made.
    return ui_->noIndexRadio->isChecked() ? 1 : 0;
}

void CEncodeProcessDlg::ShowFileName(const std::string& text) {
    ui_->fileLabel->setText(LineText(text));
}

void CEncodeProcessDlg::ShowStatus(const std::string& text) {
    ui_->statusLabel->setText(LineText(text));
    // Long work does not return to the event loop between its lines.
    ui_->statusLabel->repaint();
}

void CEncodeProcessDlg::SetFileProgress(int position) {
    ui_->fileProgress->setValue(position);
}

void CEncodeProcessDlg::SetOverallRange(int maximum) {
    ui_->overallProgress->setRange(0, maximum);
}

void CEncodeProcessDlg::SetOverallProgress(int position) {
    ui_->overallProgress->setValue(position);
}

void CEncodeProcessDlg::EnableStart(bool enabled) {
    ui_->startButton->setEnabled(enabled);
}

void CEncodeProcessDlg::EnableStop(bool enabled) {
    ui_->stopButton->setEnabled(enabled);
}

void CEncodeProcessDlg::EnableClose(bool enabled) {
    ui_->closeButton->setEnabled(enabled);
}

void CEncodeProcessDlg::ShowCdgMode(bool on) {
    ui_->cdgBox->setChecked(on);
}

void CEncodeProcessDlg::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape ||
        (event->key() == Qt::Key_F4 && (event->modifiers() & Qt::AltModifier))) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void CEncodeProcessDlg::closeEvent(QCloseEvent* event) {
    event->ignore();
}

void CEncodeProcessDlg::changeEvent(QEvent* event) {
    QDialog::changeEvent(event);
    // Losing activation resets the status line to its bare label.
    if (event->type() == QEvent::ActivationChange && !isActiveWindow()) {
        ui_->statusLabel->setText(QStringLiteral("Status : "));
    }
}

void CEncodeProcessDlg::showEvent(QShowEvent* event) {
    // Centred on the main window once it has its place on the screen.
    if (!centred_ && parentWidget() != nullptr) {
        centred_ = true;
        const QRect owner = parentWidget()->window()->geometry();
        move(owner.center() - rect().center());
    }
    QDialog::showEvent(event);
}

}  // namespace tunovex
