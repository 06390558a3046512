/*
 * Builds the main window from its form and replaces the two pane placeholders with song list views
 * over SongPane models. It keeps each pane's combo box, folder tree window, summary label and
 * free-space label in step with the pane's directory. A folder change runs through ChangeFolder or
 * a tree callback, then SetDirectory, then ListPane; the list's events write back the combo text,
 * summary and free space. activePane_ is shared state that relists point at the pane being listed,
 * often restoring it afterwards. Initialize must follow construction, and Shutdown runs once from
 * closeEvent.
 */
#include "ui/window/CManagerDlg.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QUrl>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "core/NameResolver.h"
#include "core/SongKind.h"
#include "core/SongNames.h"
#include "core/window/CIndexTitleDlg.h"
#include "disc/window/CDiscSettingDlg.h"
#include "play/window/CPlayerWindow.h"
#include "shop/customer/CCustomerInfoDlg.h"
#include "shop/window/ShopWindows.h"
#include "ui/MainLayout.h"
#include "ui/window/Artwork.h"
#include "ui/window/CAboutDlg.h"
#include "ui/window/CFolderTreeDlg.h"
#include "ui/window/CSongFileList.h"
#include "ui/window/QtShell.h"
#include "ui_102-main-window.h"

namespace tunovex {
namespace {

constexpr int kSourceComboId = 1005;
constexpr int kTargetComboId = 1006;
constexpr int kLabelGap = 6;  // between the ZokaFile box and the summary

// Marks the source box's entries that name CD drives: offered, never saved as recent folders.
constexpr int kDriveEntryRole = Qt::UserRole + 1;

// What the engine view shows besides the source pane (1000).
constexpr int kEngineControls[] = {1003, 1005, 1027, 1028, 1015, 1069,
                                   1009, 1011, 1012, 1021, 1049};

// Walks every descendant widget on each call and returns the first whose controlId property equals
// id, or nullptr when none does.
QWidget* ControlById(QWidget* window, int id) {
    for (QWidget* child : window->findChildren<QWidget*>()) {
        if (child->property("controlId").toInt() == id) {
            return child;
        }
    }
    return nullptr;
}

// A typed or chosen folder made absolute against the pane's folder, without "." and "..";
// "~" and "~/..." start at the home folder.
std::string ResolveFolder(const std::string& base, const std::string& folder) {
    // Example: base "/home/a/music" and folder "../b/" give "/home/a/music/../b/", which
    // normalises to "/home/a/b/" and is trimmed to "/home/a/b". Only "~" and "~/..." are expanded;
    // "~name" is treated as a relative folder.
    std::filesystem::path path(folder);
    if (folder == "~" || folder.starts_with("~/")) {
        path = QDir::homePath().toStdString() + folder.substr(1);
    } else if (path.is_relative()) {
        path = std::filesystem::path(base) / path;
    }
    std::string normal = path.lexically_normal().string();
    // Trailing slashes are dropped, but a lone "/" is kept.
    while (normal.size() > 1 && normal.back() == '/') {
        normal.pop_back();
    }
    return normal;
}

// An empty text measures 0, so the fitting gives it no room. Otherwise the width is the text
// advance, plus the contents margins, plus twice the label margin, plus 2.
int TextWidth(const QLabel& label, const QString& text) {
    if (text.isEmpty()) {
        return 0;
    }
    const QMargins margins = label.contentsMargins();
    // Two pixels to spare: an advance can fall short of the glyphs' ink.
    return label.fontMetrics().horizontalAdvance(text) + margins.left() + margins.right() +
           2 * label.margin() + 2;
}

// Only x and width come from the slot; the label keeps its y and height. A tooltip holds the full
// text only when the shown text was shortened.
void PutLabel(QLabel& label, const LabelSlot& slot, const QString& full, const QString& shown) {
    label.setGeometry(slot.x, label.y(), slot.width, label.height());
    label.setText(shown);
    label.setToolTip(shown == full ? QString() : full);
}

}  // namespace

CManagerDlg::CManagerDlg(const MainWindowServices& services, QWidget* parent)
    : QDialog(parent),
      services_(services),
      ui_(std::make_unique<Ui::MainWindow>()),
      shell_(std::make_unique<QtShell>()),
      codePage_(services.settings.GetString(kSettingsSection, "CodePage", CodePage::kDefaultName)),
      engineView_(services.engineView ||
                  services.settings.GetInt(kSettingsSection, "EngineView", 0) != 0) {
    ui_->setupUi(this);
    // The engine view reveals the source pane and the engine controls, which the form leaves
    // hidden.
    if (engineView_) {
        ui_->sourcePanePlaceholder->setVisible(true);
        for (const int id : kEngineControls) {
            ControlById(this, id)->setVisible(true);
        }
    }
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
    setWindowIcon(Artwork::WindowIcon());
    ui_->logoButton->setIcon(QIcon(Artwork::Logo()));
    ui_->logoButton->setIconSize(ui_->logoButton->size());
    ui_->logoButton->setText(QString());
    ui_->logoButton->setToolTip(QStringLiteral("ZOKA LOGO "));
    // Enter never presses a button of this window.
    for (QPushButton* button : findChildren<QPushButton*>()) {
        button->setAutoDefault(false);
        button->setDefault(false);
    }
    for (QComboBox* box : {ui_->sourceCombo, ui_->targetCombo}) {
        // The combo box never adds typed text itself; ChangeFolder puts the previous folder at the
        // top of the list instead.
        box->setInsertPolicy(QComboBox::NoInsert);
        // Typed keys reach the focused combo box, which hands them to its edit field directly.
        box->installEventFilter(this);
        box->lineEdit()->installEventFilter(this);
    }
    // The template's texts ("file info 2", "disc info 2") are no content.
    for (QLabel* label : {ui_->sourceInfoLabel, ui_->targetInfoLabel, ui_->sourceDiscInfoLabel,
                          ui_->targetDiscInfoLabel}) {
        label->clear();
        label->setTextFormat(Qt::PlainText);  // a mount point or folder is no markup
    }
    // MakePane deletes the placeholder, so each list takes over its place and its controlId.
    lists_[kSourcePane] = MakePane(kSourcePane, ui_->sourcePanePlaceholder);
    lists_[kTargetPane] = MakePane(kTargetPane, ui_->targetPanePlaceholder);
    // The shop windows read the target pane's directory and relist it through these callbacks.
    shop_ = std::make_unique<ShopWindows>(ShopServices{
        services_.settings, services_.prompt, services_.log, codePage_, shopRunState_,
        services_.paths.programDirectory(), [this] { return panes_[kTargetPane]->directory(); },
        [this] { RelistTarget(); }});
    WireButtons();
}

CManagerDlg::~CManagerDlg() {
    // The pane windows use the pane logic and shell owned here: they go first.
    delete lists_[kSourcePane];
    delete lists_[kTargetPane];
}

CSongFileList* CManagerDlg::MakePane(int which, QWidget* placeholder) {
    // The SongPane model is owned by panes_; the list view is a child of this window and uses the
    // placeholder's geometry, visibility and controlId.
    panes_[static_cast<size_t>(which)] =
        std::make_unique<SongPane>(*shell_, services_.prompt, codePage_, columnOrder_);
    auto* list = new CSongFileList(*panes_[static_cast<size_t>(which)], *shell_, codePage_,
                                   placeholder->property("controlId").toInt(), this);
    list->setGeometry(placeholder->geometry());
    list->setVisible(!placeholder->isHidden());
    delete placeholder;
    // Pane events, in order: gaining focus makes the pane active, a summary text goes to the
    // labels, a finished listing writes the combo text and free space, a change on disk relists
    // the other pane, and a query reports the active pane.
    list->SetEvents({[this, which] { activePane_ = which; },
                     [this, which](const QString& text) { ShowSummary(which, text); },
                     [this, which] {
                         SongPane& pane = *panes_[static_cast<size_t>(which)];
                         folderBox(which)->setEditText(
                             QString::fromStdString(pane.DirectoryText()));
                         ShowFreeSpace(which, pane.directory());
                     },
                     [this, which] {
                         // Files changed on disk: the other pane lists again when it shows the
                         // same folder.
                         const int other = 1 - which;
                         // Both panes showing the same directory means the other pane's listing is
                         // stale too.
                         if (panes_[0]->directory() == panes_[1]->directory()) {
                             ListPane(other);
                         }
                     },
                     [this] { return activePane_; }, engineView_});
    list->SetPlayHandler([this](const std::string& song) {
        play::CPlayerWindow::Open(song, {codePage_, services_.prompt, {}}, this);
    });
    list->SetDropHandler([this](CSongFileList& origin, CSongFileList& target) {
        // The list whose controlId is 1000 counts as pane 0; every other list counts as pane 1.
        const int originPane = origin.property("controlId").toInt() == 1000 ? 0 : 1;
        const int targetPane = target.property("controlId").toInt() == 1000 ? 0 : 1;
        // The origin's free space is measured again. The target pane is relisted with activePane_
        // pointed at it for the duration of the call, then restored.
        ShowFreeSpace(originPane, panes_[static_cast<size_t>(originPane)]->directory());
        const int previous = activePane_;
        activePane_ = targetPane;
        ListPane(targetPane);
        activePane_ = previous;
    });
    return list;
}

void CManagerDlg::WireButtons() {
    connect(ui_->targetButton, &QPushButton::clicked, this, [this] { BrowseFolder(kTargetPane); });
    connect(ui_->sourceButton, &QPushButton::clicked, this, [this] { BrowseFolder(kSourcePane); });
    // Picking an entry from the list goes through ChangeFolder, so it gets the same checks as
    // typed text.
    connect(ui_->targetCombo, &QComboBox::activated, this, [this](int index) {
        ChangeFolder(kTargetPane, ui_->targetCombo->itemText(index).toStdString());
    });
    connect(ui_->sourceCombo, &QComboBox::activated, this, [this](int index) {
        ChangeFolder(kSourcePane, ui_->sourceCombo->itemText(index).toStdString());
    });
    connect(ui_->logoButton, &QPushButton::clicked, this,
            [] { QDesktopServices::openUrl(QUrl(QString::fromLatin1(kMakerWebSite))); });
    connect(ui_->helpButton, &QPushButton::clicked, this, [this] { OpenHelp(); });
    connect(ui_->userProfileButton, &QPushButton::clicked, this, [this] {
        CCustomerInfoDlg profile(services_.settings, codePage_, services_.prompt, this);
        profile.exec();
    });
    connect(ui_->searchSongsButton, &QPushButton::clicked, this,
            [this] { shop_->RunSongSearch(this); });
    connect(ui_->aboutButton, &QPushButton::clicked, this, [this] {
        CAboutDlg about(this);
        about.exec();
    });
    connect(ui_->logButton, &QPushButton::clicked, this,
            [this] { OpenWithDesktop(services_.log.path()); });
    connect(ui_->printButton, &QPushButton::clicked, this, [this] {
        OpenWithDesktop(ResolveExistingName(panes_[kTargetPane]->directory(), "Juke.txt"));
    });
    connect(ui_->exitButton, &QPushButton::clicked, this, &QWidget::close);
    connect(ui_->renameByTagButton, &QPushButton::clicked, this,
            [this] { lists_[kTargetPane]->RenameByTag(); });
    connect(ui_->targetZokaFileBox, &QCheckBox::clicked, this,
            [this](bool checked) { SetOwnFiles(kTargetPane, checked); });
    connect(ui_->sourceZokaFileBox, &QCheckBox::clicked, this,
            [this](bool checked) { SetOwnFiles(kSourcePane, checked); });
    // Every non-placeholder row of the source pane takes the box's state; the model reset then
    // redraws the list.
    connect(ui_->checkAllBox, &QCheckBox::clicked, this, [this](bool checked) {
        checkAll_ = checked;
        SongPane& source = *panes_[kSourcePane];
        for (size_t row = 0; row < source.rows().rowCount(); ++row) {
            if (!source.rows().IsPlaceholder(row)) {
                source.rows().SetChecked(row, checked);
            }
        }
        lists_[kSourcePane]->rowModel().Reset();
    });
    // Lists the source pane and then the target pane, leaving the target pane active, and clears
    // check-all.
    connect(ui_->refreshButton, &QPushButton::clicked, this, [this] {
        activePane_ = kSourcePane;
        ListPane(kSourcePane);
        activePane_ = kTargetPane;
        ListPane(kTargetPane);
        ResetCheckAll();
    });
    connect(ui_->indexTitleButton, &QPushButton::clicked, this, [this] { RunIndexTitle(); });
    connect(ui_->encodeButton, &QPushButton::clicked, this, [this] { RunEncodeCommand(); });
    connect(ui_->settingsButton, &QPushButton::clicked, this, [this] {
        // discSetting_ exists only after Initialize; before that the button does nothing.
        if (discSetting_) {
            discSetting_->ShowInFront();
        }
    });
}

bool CManagerDlg::Initialize() {
    // jobPanes_ must exist before the encode window, which keeps a reference to it.
    jobPanes_ = std::make_unique<SongPaneJobPanes>(
        *panes_[kSourcePane], *panes_[kTargetPane],
        SongPaneJobPanes::Hooks{[this] { lists_[kSourcePane]->rowModel().Reset(); },
                                [this] { RelistTarget(); }, [this] { ResetCheckAll(); }});
    encodeProcess_ = std::make_unique<CEncodeProcessDlg>(
        this, EncodeProcessServices{services_.paths, services_.settings, services_.encoderFactory,
                                    services_.prompt, services_.log, *jobPanes_,
                                    services_.discManager, services_.capture});
    // On failure initialized_ stays false, so closeEvent skips Shutdown and Run returns 1.
    if (!encodeProcess_->IsReady()) {
        services_.prompt.Ask({"Mp3Enc.ocx not found in '\\WINDOWS\\SYSTEM' Directory !",
                              kWindowCaption, PromptIcon::Warning, PromptButtons::Ok});
        return false;
    }
    // The disc setting window needs encodeProcess_'s session, so it is created only after the
    // readiness check.
    CreateDiscSetting();
    for (const int which : {kSourcePane, kTargetPane}) {
        FolderTreeHost host{
            [this, which] { return folderBox(which)->currentText(); },
            [this, which](const QString& folder) {
                panes_[static_cast<size_t>(which)]->SetDirectory(folder.toStdString());
            },
            [this, which](const QString& folder) {
                activePane_ = which;
                panes_[static_cast<size_t>(which)]->SetDirectory(folder.toStdString());
                ListPane(which);
            }};
        // One hidden tree window per pane; each is reused and is deleted only in Shutdown.
        trees_[static_cast<size_t>(which)] =
            new CFolderTreeDlg(which, std::move(host), services_.prompt, this);
        trees_[static_cast<size_t>(which)]->hide();
    }

    const FolderSettings folders = LoadFolderSettings(services_.settings, services_.defaultFolder);
    panes_[kSourcePane]->SetDirectory(folders.pathSource);
    panes_[kTargetPane]->SetDirectory(folders.pathTarget);
    // The source box holds the recent folders first, followed by the drive entries.
    for (const std::string& folder : folders.sourceFolders) {
        ui_->sourceCombo->addItem(QString::fromStdString(folder));
    }
    AddDriveEntries();
    for (const std::string& folder : folders.targetFolders) {
        ui_->targetCombo->addItem(QString::fromStdString(folder));
    }
    ui_->sourceCombo->setEditText(QString::fromStdString(panes_[kSourcePane]->DirectoryText()));
    ui_->targetCombo->setEditText(QString::fromStdString(panes_[kTargetPane]->DirectoryText()));
    for (const int which : {kSourcePane, kTargetPane}) {
        // Each tree window remembers the starting folder, which its Cancel lists again.
        trees_[static_cast<size_t>(which)]->setFolder(folderBox(which)->currentText());
    }

    PlaceOnDesktop();
    // Outside the engine view the source pane is not listed at start.
    if (engineView_) {
        activePane_ = kSourcePane;
        ListPane(kSourcePane);
        lists_[kSourcePane]->ShowSelectionSummary();
        ShowFreeSpace(kSourcePane, panes_[kSourcePane]->directory());
    }
    // The target pane is listed last, so it ends up as the active pane.
    activePane_ = kTargetPane;
    ListPane(kTargetPane);
    // Also when the folder could not be listed: the summary then tells what the pane shows.
    lists_[kTargetPane]->ShowSelectionSummary();
    ShowFreeSpace(kTargetPane, panes_[kTargetPane]->directory());
    services_.log.Append("%s", "Tunovex Start");
    // An existing folder is fine; a download into a missing one reports its own error.
    ::mkdir(services_.paths.fileDownDirectory().c_str(), 0755);
    // initialized_ tells closeEvent that Shutdown has something to save and tear down.
    initialized_ = true;
    return true;
}

QComboBox* CManagerDlg::folderBox(int which) const {
    return which == kSourcePane ? ui_->sourceCombo : ui_->targetCombo;
}

QLabel* CManagerDlg::freeSpaceLabel(int which) const {
    return which == kSourcePane ? ui_->sourceDiscInfoLabel : ui_->targetDiscInfoLabel;
}

void CManagerDlg::CreateDiscSetting() {
    CEncodeProcessDlg& process = *encodeProcess_;
    discSetting_ =
        std::make_unique<CDiscSettingDlg>(process.session(), process, process.discSlots(),
                                          services_.settings, services_.prompt, this);
    // The source pane recognises drive paths through this list; Shutdown clears it before the
    // list's owner goes.
    panes_[kSourcePane]->SetDiscDrives(&discSetting_->discDrives());
    // Capture follows the drive chosen there: a source pane showing a disc shows that drive's.
    discSetting_->SetDriveChosenHandler([this](const std::string& drive) {
        SongPane& source = *panes_[kSourcePane];
        if (source.DirectoryIsDrive() && source.directory() != drive) {
            source.SetDirectory(drive);
            folderBox(kSourcePane)->setEditText(QString::fromStdString(source.DirectoryText()));
            const int previous = activePane_;
            activePane_ = kSourcePane;
            ListPane(kSourcePane);
            activePane_ = previous;
        }
    });
}

void CManagerDlg::AddDriveEntries() {
    QComboBox& box = *ui_->sourceCombo;
    for (const DriveChoice& drive : discSetting_->discDrives().Drives()) {
        // Each drive's path is the entry's text and its name is the tooltip. count() - 1 is the
        // index of the entry just added.
        box.addItem(QString::fromStdString(drive.path));
        box.setItemData(box.count() - 1, QString::fromStdString(drive.name), Qt::ToolTipRole);
        box.setItemData(box.count() - 1, true, kDriveEntryRole);
    }
}

bool CManagerDlg::IsDriveEntry(int index) const {
    return ui_->sourceCombo->itemData(index, kDriveEntryRole).toBool();
}

FolderSettings CManagerDlg::CurrentFolders() const {
    FolderSettings folders;
    folders.pathSource = panes_[kSourcePane]->directory();
    folders.pathTarget = panes_[kTargetPane]->directory();
    for (int k = 0; k < ui_->sourceCombo->count(); ++k) {
        // Source entries for drives are skipped; every target entry is saved.
        if (!IsDriveEntry(k)) {
            folders.sourceFolders.push_back(ui_->sourceCombo->itemText(k).toStdString());
        }
    }
    for (int k = 0; k < ui_->targetCombo->count(); ++k) {
        folders.targetFolders.push_back(ui_->targetCombo->itemText(k).toStdString());
    }
    return folders;
}

void CManagerDlg::ListPane(int which) {
    lists_[static_cast<size_t>(which)]->ListDirectory();
}

// Used by the shop windows and the job hooks: it relists the target pane without changing which
// pane stays active.
void CManagerDlg::RelistTarget() {
    const int previous = activePane_;
    activePane_ = kTargetPane;
    ListPane(kTargetPane);
    activePane_ = previous;
}

void CManagerDlg::RunEncodeCommand() {
    CEncodeProcessDlg& process = *encodeProcess_;
    process.ShowInFront();
    // While a job runs, the window is only brought forward and its state is left alone.
    if (process.JobRunning()) {
        return;
    }
    process.EnableStart(true);
    process.EnableClose(true);
    process.EnableStop(false);
    SongRowModel& rows = panes_[kSourcePane]->rows();
    size_t kept = 0;
    std::string first;
    for (size_t row = 0; row < rows.rowCount(); ++row) {
        // Checked rows whose file name is of kind Other are unchecked. For checked rows A (Other),
        // B and C, A is unchecked, kept becomes 2 and first becomes B.
        if (rows.IsPlaceholder(row) || !rows.IsChecked(row)) {
            continue;
        }
        const std::string& name = rows.Text(row, PaneColumn::File);
        if (KindOfName(name) == SongKind::Other) {
            rows.SetChecked(row, false);
        } else if (kept++ == 0) {
            first = name;
        }
    }
    lists_[kSourcePane]->rowModel().Reset();
    // With no song left checked, Start is disabled and the window says so.
    if (kept > 0) {
        process.ShowFileName(first);
    } else {
        process.ShowFileName("No song checked");
        process.EnableStart(false);
    }
    process.ShowStatus("Status : ");
}

void CManagerDlg::ResetCheckAll() {
    checkAll_ = false;
    ui_->checkAllBox->setChecked(false);
}

bool CManagerDlg::ChangeFolder(int which, const std::string& folder) {
    SongPane& pane = *panes_[static_cast<size_t>(which)];
    const std::string resolved = ResolveFolder(pane.directory(), folder);
    struct stat info {};
    int error = 0;
    // A CD drive is no folder; the source pane lists its disc.
    const bool drive = which == kSourcePane && pane.discDrives() != nullptr &&
                       pane.discDrives()->IsDrive(resolved);
    if (folder.empty()) {
        error = ENOENT;
    } else if (drive) {
        error = 0;
    } else if (::stat(resolved.c_str(), &info) != 0) {
        error = errno;
    } else if (!S_ISDIR(info.st_mode)) {
        error = ENOTDIR;
    } else if (::access(resolved.c_str(), R_OK | X_OK) != 0) {
        error = errno;
    }
    QComboBox* box = folderBox(which);
    // On error the typed text stays in the box with its selection cleared, and nothing else
    // changes.
    if (error != 0) {
        services_.prompt.Ask(
            {std::strerror(error), kWindowCaption, PromptIcon::Warning, PromptButtons::Ok});
        box->lineEdit()->deselect();
        return false;
    }
    // The old folder's text is inserted before SetDirectory, so the history gains the folder being
    // left; the list is not checked for duplicates.
    box->insertItem(0, QString::fromStdString(pane.DirectoryText()));
    activePane_ = which;
    pane.SetDirectory(resolved);
    trees_[static_cast<size_t>(which)]->setFolder(QString::fromStdString(pane.DirectoryText()));
    box->setEditText(QString::fromStdString(pane.DirectoryText()));
    ListPane(which);
    // A new source folder starts with check-all cleared.
    if (which == kSourcePane) {
        ResetCheckAll();
    }
    return true;
}

void CManagerDlg::BrowseFolder(int which) {
    activePane_ = which;
    std::optional<std::string> chosen;
    // When drives exist, the source button offers a menu of drives plus a folder chooser;
    // otherwise the chooser opens at the pane's directory.
    if (which == kSourcePane && discSetting_ && !discSetting_->discDrives().Drives().empty()) {
        chosen = ChooseDriveOrFolder();
    } else {
        chosen = services_.prompt.ChooseDirectory(
            which == kTargetPane ? "Target Directory" : "Source Directory",
            panes_[static_cast<size_t>(which)]->directory());
    }
    // A cancelled or empty choice changes nothing.
    if (chosen && !chosen->empty()) {
        ChangeFolder(which, *chosen);
    }
}

std::optional<std::string> CManagerDlg::ChooseDriveOrFolder() {
    QMenu menu(this);
    for (const DriveChoice& drive : discSetting_->discDrives().Drives()) {
        QAction* action =
            menu.addAction(QString::fromStdString(drive.name + "  (" + drive.path + ")"));
        action->setData(QString::fromStdString(drive.path));
    }
    menu.addSeparator();
    QAction* folders = menu.addAction(QStringLiteral("Folder..."));
    const QAction* chosen =
        menu.exec(ui_->sourceButton->mapToGlobal(QPoint(0, ui_->sourceButton->height())));
    if (chosen == nullptr) {
        return std::nullopt;
    }
    if (chosen == folders) {
        return services_.prompt.ChooseDirectory("Source Directory",
                                                panes_[kSourcePane]->directory());
    }
    return chosen->data().toString().toStdString();
}

void CManagerDlg::ShowFreeSpace(int which, const std::string& path) {
    const SongPane& pane = *panes_[static_cast<size_t>(which)];
    if (pane.discDrives() != nullptr && pane.discDrives()->IsDrive(path)) {
        // An audio disc holds no free space; its drive is named as its folder is.
        ShowVolumeSpace(which, {true, path, 0});
        return;
    }
    ShowVolumeSpace(which, shell_->SpaceOf(path));
}

void CManagerDlg::ShowVolumeSpace(int which, const VolumeSpace& space) {
    // The space is stored so that a later relayout can fit the label again without asking the
    // volume.
    volumes_[static_cast<size_t>(which)] = space;
    // Fitted labels are used for the target pane and for both panes in the engine view; the plain
    // source label just takes the text.
    if (which == kTargetPane || engineView_) {
        LayoutPaneLabels(which);
    } else {
        freeSpaceLabel(which)->setText(FreeSpaceLabelText(space));
    }
}

QString CManagerDlg::FreeSpaceLabelText(const VolumeSpace& space) {
    // A volume that could not be asked has nothing to show.
    return space.valid ? QString::fromStdString(FreeSpaceText(space.rootPath, space.bytesFree))
                       : QString();
}

void CManagerDlg::ShowSummary(int which, const QString& text) {
    // Stored for the same reason as volumes_: relayouts reuse it.
    summaryTexts_[static_cast<size_t>(which)] = text;
    if (which == kTargetPane || engineView_) {
        LayoutPaneLabels(which);
    } else {
        ui_->sourceInfoLabel->setText(text);
    }
}

void CManagerDlg::LayoutStatusLabels() {
    LayoutPaneLabels(kTargetPane);
    if (engineView_) {
        LayoutPaneLabels(kSourcePane);
    }
}

void CManagerDlg::LayoutPaneLabels(int which) {
    QLabel& summary = which == kTargetPane ? *ui_->targetInfoLabel : *ui_->sourceInfoLabel;
    QLabel& freeSpace = *freeSpaceLabel(which);
    const QString& summaryText = summaryTexts_[static_cast<size_t>(which)];
    const VolumeSpace& volume = volumes_[static_cast<size_t>(which)];
    const QString freeText = FreeSpaceLabelText(volume);
    const int summaryWidth = TextWidth(summary, summaryText);
    const int freeWidth = TextWidth(freeSpace, freeText);
    StatusLabelSlots fitted;
    // In the engine view the two labels share the pane's span, from left to right + 1. Otherwise
    // they fill the window width beyond the check box's right edge plus kLabelGap.
    if (engineView_) {
        // Each pane's labels share the width of its pane.
        const QRect pane = lists_[static_cast<size_t>(which)]->geometry();
        fitted = FitPaneStatusLabels(pane.left(), pane.right() + 1, summaryWidth, freeWidth);
    } else {
        const int leftLimit = ui_->targetZokaFileBox->geometry().right() + 1 + kLabelGap;
        fitted = FitStatusLabels(width(), leftLimit, summaryWidth, freeWidth);
    }

    // The spare is the margins plus 2, so the elided text fits inside the slot once the label's
    // own padding is added.
    const int summarySpare =
        TextWidth(summary, summaryText) - summary.fontMetrics().horizontalAdvance(summaryText);
    PutLabel(summary, fitted.summary, summaryText,
             fitted.summary.elide
                 ? summary.fontMetrics().elidedText(summaryText, Qt::ElideMiddle,
                                                    fitted.summary.width - summarySpare)
                 : summaryText);

    QString shownFree = freeText;
    if (fitted.freeSpace.elide) {
        // The mount point gives way first, so that the number stays whole.
        const QFontMetrics metrics = freeSpace.fontMetrics();
        // room is the slot width less the padding. Example: slot 120 and padding 8 give room 112;
        // if the text with an empty mount point takes 70, the mount point is elided to 42 pixels.
        const int room = fitted.freeSpace.width -
                         (TextWidth(freeSpace, freeText) - metrics.horizontalAdvance(freeText));
        const QString others = QString::fromStdString(FreeSpaceText("", volume.bytesFree));
        QString drive = metrics.elidedText(QString::fromStdString(volume.rootPath), Qt::ElideMiddle,
                                           room - metrics.horizontalAdvance(others));
        // A mount point with no room at all still shows an ellipsis, so the number is never left
        // without a location mark.
        if (drive.isEmpty()) {
            drive = QStringLiteral("\u2026");
        }
        shownFree = QString::fromStdString(FreeSpaceText(drive.toStdString(), volume.bytesFree));
        // If the rebuilt text still overflows, it is elided from the left, keeping its end.
        if (metrics.horizontalAdvance(shownFree) > room) {
            shownFree = metrics.elidedText(shownFree, Qt::ElideLeft, room);
        }
    }
    PutLabel(freeSpace, fitted.freeSpace, freeText, shownFree);
}

void CManagerDlg::OpenHelp() {
    const std::string help = services_.paths.helpPagePath();
    // An unreadable help page gets its own message before any attempt to open it.
    if (::access(help.c_str(), R_OK) != 0) {
        services_.prompt.Ask({"The Help file not found ! (Help.htm)", kWindowCaption,
                              PromptIcon::Warning, PromptButtons::Ok});
        return;
    }
    // The page is opened with "." as the working directory; any failure Status is shown by
    // ReportFailure.
    ReportFailure(shell_->Open(help, "."));
}

void CManagerDlg::OpenWithDesktop(const std::string& path) {
    // xdg-open tells only its terminal about a missing file; the user hears it here.
    if (::access(path.c_str(), F_OK) != 0) {
        ReportFailure(Status::Failure(StatusCode::NotFound,
                                      "Cannot open " + path + ": " + std::strerror(errno) + "."));
        return;
    }
    ReportFailure(shell_->Open(path, panes_[kTargetPane]->directory()));
}

void CManagerDlg::ReportFailure(const Status& status) {
    // Only a failed Status shows a prompt; success stays silent.
    if (!status.ok()) {
        services_.prompt.Ask(
            {status.message(), kWindowCaption, PromptIcon::Warning, PromptButtons::Ok});
    }
}

void CManagerDlg::SetOwnFiles(int which, bool ownFiles) {
    // After switching the mode, that pane is relisted, and the target list is repainted whichever
    // pane changed.
    lists_[static_cast<size_t>(which)]->SetOwnFilesMode(ownFiles);
    activePane_ = which;
    ListPane(which);
    lists_[kTargetPane]->viewport()->update();
}

void CManagerDlg::RunIndexTitle() {
    LibraryCatalog catalog(services_.prompt);
    IndexTitleDialogServices dialogServices{catalog, services_.prompt,
                                            panes_[kTargetPane]->directory()};
    // indexTitleChoices_ is a member, so the dialog starts from the previous run's choices; a
    // cancelled dialog changes nothing.
    if (!RunIndexTitleDialog(indexTitleChoices_, dialogServices, this)) {
        return;
    }
    const IndexTitleOutcome outcome = ApplyIndexTitleChoices(
        indexTitleChoices_, panes_[kSourcePane]->rows(), services_.prompt, codePage_);
    lists_[kSourcePane]->rowModel().Reset();
    // An import into a source folder the target pane also shows makes the target listing stale, so
    // it is relisted.
    if (outcome.imported && panes_[kSourcePane]->directory() == panes_[kTargetPane]->directory()) {
        ListPane(kTargetPane);
    }
}

void CManagerDlg::PlaceOnDesktop() {
    resize(kInitialWidth, kInitialHeight);
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (screen == nullptr) {
        return;
    }
    const QRect desktop = screen->geometry();
    // Centred on the primary screen and never negative: on a 1920-wide screen at x 0, an 800-wide
    // window gets x = (1920 - 800) / 2 = 560.
    const int x = std::max(0, desktop.x() + (desktop.width() - kInitialWidth) / 2);
    const int y = std::max(0, desktop.y() + (desktop.height() - kInitialHeight) / 2);
    move(x, y);
}

QMargins CManagerDlg::FrameMargins() const {
    // Each side's margin is the gap between the window frame and the client area.
    const QRect outer = frameGeometry();
    const QRect client = geometry();
    return {client.left() - outer.left(), client.top() - outer.top(),
            outer.right() - client.right(), outer.bottom() - client.bottom()};
}

void CManagerDlg::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    if (NeedsSnap(width(), height())) {
        const QMargins frame = FrameMargins();
        const ClientSize client =
            SnapClientSize(frame.left() + frame.right(), frame.top() + frame.bottom());
        // The resize inside resizeEvent calls this method again. The inequality test ends the loop
        // once the snapped size is reached.
        if (client.width != width() || client.height != height()) {
            resize(client.width, client.height);
        }
    }
    // Also when the snap is refused (a tiled or too small screen): the controls follow the size
    // the window has.
    ApplyLayout();
}

void CManagerDlg::ApplyLayout() {
    // Each placement may leave out x, y, width or height, and the missing ones keep the control's
    // current value. Ids with no control are skipped.
    for (const ControlPlacement& placement : engineView_ ? EngineWindowLayout(width(), height())
                                                         : MainWindowLayout(width(), height())) {
        QWidget* control = ControlById(this, placement.id);
        if (control == nullptr) {
            continue;
        }
        QRect geometry = control->geometry();
        geometry.moveTo(placement.x.value_or(geometry.x()), placement.y.value_or(geometry.y()));
        geometry.setSize({placement.width.value_or(geometry.width()),
                          placement.height.value_or(geometry.height())});
        control->setGeometry(geometry);
    }
    // The status labels depend on the window width and the pane geometry, so they are refitted
    // after every layout.
    LayoutStatusLabels();
}

void CManagerDlg::keyPressEvent(QKeyEvent* event) {
    // Return and Enter are swallowed here, so QDialog never reacts to them on this window.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        return;
    }
    QDialog::keyPressEvent(event);
}

bool CManagerDlg::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            for (const int which : {kSourcePane, kTargetPane}) {
                QComboBox* box = folderBox(which);
                // Focus may sit on the box or on its line edit, so both are filtered. Enter
                // applies the typed folder and is consumed.
                if (watched == box || watched == box->lineEdit()) {
                    ChangeFolder(which, folderBox(which)->currentText().toStdString());
                    return true;
                }
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

void CManagerDlg::Shutdown() {
    // The folders are saved before anything is torn down, because CurrentFolders reads the panes
    // and the combo boxes.
    SaveFolderSettings(services_.settings, CurrentFolders());
    services_.log.Append("%s", "Tunovex End\r\n");
    closing_ = true;
    for (CFolderTreeDlg*& tree : trees_) {
        delete tree;
        tree = nullptr;
    }
    // The Disc Setting window works on the Encode Process window's session: it goes first.
    panes_[kSourcePane]->SetDiscDrives(nullptr);
    discSetting_.reset();
    encodeProcess_.reset();
}

void CManagerDlg::closeEvent(QCloseEvent* event) {
    // The Encode Process window and its job live inside this window's run.
    if (encodeProcess_ && encodeProcess_->JobRunning()) {
        services_.prompt.Ask({"An encode job is running.\n\nStop it before you close Tunovex.",
                              kWindowCaption, PromptIcon::Warning, PromptButtons::Ok});
        event->ignore();
        return;
    }
    // Shutdown runs at most once, and only after a successful Initialize.
    if (!closing_ && initialized_) {
        Shutdown();
    }
    // closing_ is set before QDialog::closeEvent, which calls reject() on a visible dialog; reject
    // then lets the run end.
    closing_ = true;
    QDialog::closeEvent(event);
}

void CManagerDlg::reject() {
    // Escape also calls reject(). It is ignored until closing_ is set, so only a close ends the
    // window.
    if (closing_) {
        QDialog::reject();
    }
}

}  // namespace tunovex
