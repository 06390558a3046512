#include "ui/window/CManagerDlg.h"

#include <sys/stat.h>

#include <QCloseEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include "ui/window/CSongFileList.h"
#include "ui/window/QtShell.h"

namespace tunovex {

CManagerDlg::CManagerDlg(const MainWindowServices& services, QWidget* parent)
    : QDialog(parent),
      services_(services),
      shell_(std::make_unique<QtShell>()),
      codePage_(services.settings.GetString(kSettingsSection, "CodePage", CodePage::kDefaultName)) {
    setWindowTitle(QStringLiteral("Tunovex"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
    setSizeGripEnabled(true);

    auto* layout = new QVBoxLayout(this);
    targetLabel_ = new QLabel(this);
    layout->addWidget(targetLabel_);
    target_ = std::make_unique<SongPane>(*shell_, services_.prompt, codePage_, columnOrder_);
    targetList_ = new CSongFileList(*target_, *shell_, codePage_, kTargetPaneId, this);
    layout->addWidget(targetList_, 1);
    auto* bottom = new QHBoxLayout;
    summaryLabel_ = new QLabel(this);
    summaryLabel_->setProperty("controlId", kTargetSummaryId);
    bottom->addWidget(summaryLabel_, 1);
    auto* renameButton = new QPushButton(QStringLiteral("Rename by TAG"), this);
    renameButton->setProperty("controlId", kRenameByTagId);
    bottom->addWidget(renameButton);
    auto* exitButton = new QPushButton(QStringLiteral("Exit"), this);
    exitButton->setProperty("controlId", kExitButtonId);
    bottom->addWidget(exitButton);
    layout->addLayout(bottom);
    connect(exitButton, &QPushButton::clicked, this, &QWidget::close);
    connect(renameButton, &QPushButton::clicked, this, [this] { targetList_->RenameByTag(); });
    targetList_->SetEvents({{},
                            [this](const QString& text) { summaryLabel_->setText(text); },
                            [this] {
                                folders_.pathTarget = target_->directory();
                                targetLabel_->setText(
                                    QString::fromStdString(target_->DirectoryText()));
                            },
                            [this] { targetList_->ListDirectory(); },
                            [] { return 1; }});
}

CManagerDlg::~CManagerDlg() {
    // The pane window uses the pane logic and shell owned here: it goes first.
    delete targetList_;
}

bool CManagerDlg::Initialize() {
    encodeProcess_ = std::make_unique<CEncodeProcessDlg>(this, services_.paths, services_.settings,
                                                         services_.encoderFactory);
    if (!encodeProcess_->IsReady()) {
        services_.prompt.Ask({"Mp3Enc.ocx not found in '\\WINDOWS\\SYSTEM' Directory !", "Tunovex",
                              PromptIcon::Warning, PromptButtons::Ok});
        return false;
    }
    folders_ = LoadFolderSettings(services_.settings, services_.defaultFolder);
    PlaceOnDesktop();
    SetTargetFolder(folders_.pathTarget);
    services_.log.Append("%s", "Tunovex Start");
    // An existing folder is fine; a download into a missing one reports its own error.
    ::mkdir(services_.paths.fileDownDirectory().c_str(), 0755);
    return true;
}

void CManagerDlg::SetTargetFolder(const std::string& folder) {
    folders_.pathTarget = folder;
    targetLabel_->setText(QString::fromStdString(folder));
    target_->SetDirectory(folder);
    targetList_->ListDirectory();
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
