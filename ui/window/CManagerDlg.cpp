#include "ui/window/CManagerDlg.h"

#include <sys/stat.h>

#include <QCloseEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace tunovex {

CManagerDlg::CManagerDlg(const MainWindowServices& services, QWidget* parent)
    : QDialog(parent), services_(services) {
    setWindowTitle(QStringLiteral("Tunovex"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
    setSizeGripEnabled(true);

    auto* layout = new QVBoxLayout(this);
    targetLabel_ = new QLabel(this);
    layout->addWidget(targetLabel_);
    layout->addStretch();
    auto* exitButton = new QPushButton(QStringLiteral("Exit"), this);
    exitButton->setProperty("controlId", kExitButtonId);
    layout->addWidget(exitButton, 0, Qt::AlignRight);
    connect(exitButton, &QPushButton::clicked, this, &QWidget::close);
}

CManagerDlg::~CManagerDlg() = default;

bool CManagerDlg::Initialize() {
    encodeProcess_ = std::make_unique<CEncodeProcessDlg>(this, services_.paths, services_.settings,
                                                         services_.encoderFactory);
    if (!encodeProcess_->IsReady()) {
        services_.prompt.Ask({"Mp3Enc.ocx not found in '\\WINDOWS\\SYSTEM' Directory !", "Tunovex",
                              PromptIcon::Warning, PromptButtons::Ok});
        return false;
    }
    folders_ = LoadFolderSettings(services_.settings, services_.defaultFolder);
    SetTargetFolder(folders_.pathTarget);
    PlaceOnDesktop();
    services_.log.Append("%s", "Tunovex Start");
    // An existing folder is fine; a download into a missing one reports its own error.
    ::mkdir(services_.paths.fileDownDirectory().c_str(), 0755);
    return true;
}

void CManagerDlg::SetTargetFolder(const std::string& folder) {
    folders_.pathTarget = folder;
    targetLabel_->setText(QString::fromStdString(folder));
}

void CManagerDlg::PlaceOnDesktop() {
    resize(kInitialWidth, kInitialHeight);
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (screen == nullptr) {
        return;
    }
    const QRect desktop = screen->geometry();
    const int x = std::max(0, desktop.x() + (desktop.width() - kInitialWidth) / 2);
    const int y = std::max(0, desktop.y() + (desktop.height() - kInitialHeight) / 2);
    move(x, y);
}

void CManagerDlg::Shutdown() {
    SaveFolderSettings(services_.settings, folders_);
    services_.log.Append("%s", "Tunovex End\r\n");
    closing_ = true;
    encodeProcess_.reset();
}

void CManagerDlg::closeEvent(QCloseEvent* event) {
    if (!closing_) {
        Shutdown();
    }
    QDialog::closeEvent(event);
}

void CManagerDlg::reject() {
    if (closing_) {
        QDialog::reject();
    }
}

}  // namespace tunovex
