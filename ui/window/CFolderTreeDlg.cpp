/*
 * Runs a tool window that builds a folder tree on demand. Initialize resets the tree to a single
 * Computer item. Expanding an item lists the mounted volumes or the subfolders under it, and
 * selecting an item lists that folder in the host's pane at once. Each folder item stores its
 * slash-terminated path under kPathRole. Cancel lists again the folder captured at Initialize, and
 * Ok stores the pane's combo text; both then only hide the window, so the host can reuse it.
 */
#include "ui/window/CFolderTreeDlg.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QDirIterator>
#include <QFileIconProvider>
#include <QFocusEvent>
#include <QPushButton>
#include <QStorageInfo>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <cerrno>
#include <cstring>

namespace tunovex {
namespace {

// Item data role holding a folder item's full path; the Computer item has none, which Select uses
// to ignore it.
constexpr int kPathRole = Qt::UserRole;

// Keeps the root filesystem and mounts whose device is a /dev/ node; any other mount, and any
// volume that is invalid or not ready, gets no tree entry.
bool IsRealVolume(const QStorageInfo& volume) {
    return volume.isValid() && volume.isReady() &&
           (volume.rootPath() == QLatin1String("/") ||
            volume.device().startsWith(QByteArrayLiteral("/dev/")));
}

// Appends '/' only when it is missing, so "/" stays "/" and "/home" becomes "/home/"; Expand
// relies on this to join a parent path and a child name by plain concatenation.
QString WithSeparator(QString path) {
    if (!path.endsWith(QLatin1Char('/'))) {
        path += QLatin1Char('/');
    }
    return path;
}

}  // namespace

CFolderTreeDlg::CFolderTreeDlg(int pane, FolderTreeHost host, Prompt& prompt, QWidget* parent)
    : QDialog(parent, Qt::Tool), pane_(pane), host_(std::move(host)), prompt_(prompt) {
    setProperty("dialogId", kDialogId);
    auto* layout = new QVBoxLayout(this);
    tree_ = new QTreeWidget(this);
    tree_->setProperty("controlId", kTreeId);
    tree_->setHeaderHidden(true);
    tree_->installEventFilter(this);
    layout->addWidget(tree_);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setProperty("controlId", 1);
    buttons->button(QDialogButtonBox::Cancel)->setProperty("controlId", 2);
    layout->addWidget(buttons);
    resize(290, 320);

    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        Ok();
        hide();
    });
    connect(buttons, &QDialogButtonBox::rejected, this, [this] {
        Cancel();
        hide();
    });
    connect(tree_, &QTreeWidget::itemExpanded, this, &CFolderTreeDlg::Expand);
    connect(tree_, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* current) { Select(current); });
}

void CFolderTreeDlg::Initialize(const QPoint& targetListTopLeft) {
    setWindowTitle(pane_ == kTargetPane ? QStringLiteral("Target Directory Search")
                                        : QStringLiteral("Source Directory Search"));
    // The target window sits kTargetOffsetLeft pixels left of the given point, which matches its
    // 290-pixel width: for a list at (500, 100) it lands at (210, 100). The source window uses the
    // point unchanged.
    move(targetListTopLeft - QPoint(pane_ == kTargetPane ? kTargetOffsetLeft : 0, 0));
    tree_->setFont(parentWidget() != nullptr ? parentWidget()->font() : font());

    // Signals stay blocked while the tree is rebuilt, so clearing it reports no current-item
    // change to Select. They are unblocked before the expand, so itemExpanded reaches Expand,
    // which lists the volumes.
    QSignalBlocker blocker(tree_);
    tree_->clear();
    auto* root = new QTreeWidgetItem(tree_, {QStringLiteral("Computer")});
    root->setIcon(0, QFileIconProvider().icon(QFileIconProvider::Computer));
    root->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
    blocker.unblock();
    root->setExpanded(true);
    folder_ = host_.paneComboText ? host_.paneComboText() : QString();
}

QTreeWidgetItem* CFolderTreeDlg::AddFolderItem(QTreeWidgetItem* parent, const QString& name,
                                               const QString& path) {
    auto* item = new QTreeWidgetItem(parent, {name});
    item->setData(0, kPathRole, path);
    QIcon icon = QFileIconProvider().icon(QFileIconProvider::Folder);
    const QString lower = name.toLower();
    // Names matching these two, ignoring case, keep the closed folder icon when selected; every
    // other folder shows an open one.
    if (lower != QLatin1String("recycled") && lower != QLatin1String("my documents")) {
        icon.addPixmap(style()->standardIcon(QStyle::SP_DirOpenIcon).pixmap(16, 16),
                       QIcon::Selected);
    }
    item->setIcon(0, icon);
    // The expand arrow appears only where HasSubfolders finds something; the children themselves
    // are added later by Expand.
    item->setChildIndicatorPolicy(HasSubfolders(path) ? QTreeWidgetItem::ShowIndicator
                                                      : QTreeWidgetItem::DontShowIndicator);
    return item;
}

void CFolderTreeDlg::Expand(QTreeWidgetItem* item) {
    // Each expand discards and relists the children, so the tree follows changes on disk; blocking
    // signals keeps the deleted items from firing Select.
    const QSignalBlocker blocker(tree_);
    qDeleteAll(item->takeChildren());
    if (item->parent() == nullptr) {
        for (const QStorageInfo& volume : QStorageInfo::mountedVolumes()) {
            if (!IsRealVolume(volume)) {
                continue;
            }
            QTreeWidgetItem* drive =
                AddFolderItem(item, volume.rootPath(), WithSeparator(volume.rootPath()));
            drive->setIcon(0, QFileIconProvider().icon(QFileIconProvider::Drive));
        }
        return;
    }
    const QString path = item->data(0, kPathRole).toString();
    const QStringList folders =
        QDir(path).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
    for (const QString& name : folders) {
        AddFolderItem(item, name, WithSeparator(path + name));
    }
}

void CFolderTreeDlg::Select(QTreeWidgetItem* item) {
    if (item == nullptr || item->parent() == nullptr) {
        return;
    }
    const QString path = item->data(0, kPathRole).toString();
    // QDir::setCurrent changes the whole process's working directory. On failure the warning uses
    // errno, or ENOENT when errno is zero.
    if (!QDir::setCurrent(path)) {
        const int error = errno;
        prompt_.Ask({std::strerror(error != 0 ? error : ENOENT), "Tunovex", PromptIcon::Warning,
                     PromptButtons::Ok});
        return;
    }
    if (host_.listPane) {
        host_.listPane(path);
    }
    // A folder found to have no subfolders loses its arrow and is collapsed.
    if (!HasSubfolders(path)) {
        item->setChildIndicatorPolicy(QTreeWidgetItem::DontShowIndicator);
        item->setExpanded(false);
    }
}

void CFolderTreeDlg::Ok() {
    // Ok lists nothing again, because Select has already listed each chosen folder; it only stores
    // the directory named by the combo text.
    if (host_.setPaneDirectory && host_.paneComboText) {
        host_.setPaneDirectory(host_.paneComboText());
    }
}

void CFolderTreeDlg::Cancel() {
    if (host_.listPane) {
        host_.listPane(folder_);
    }
}

bool CFolderTreeDlg::HasSubfolders(const QString& path) {
    QDirIterator folders(path, QDir::Dirs | QDir::NoDotAndDotDot);
    return folders.hasNext();
}

bool CFolderTreeDlg::eventFilter(QObject* watched, QEvent* event) {
    // Leaving the tree for anything but this window's own buttons confirms the choice.
    if (watched == tree_ && event->type() == QEvent::FocusOut && isVisible()) {
        const QWidget* next = QApplication::focusWidget();
        if (next == nullptr || next->window() != this) {
            Ok();
            hide();
        }
    }
    return QDialog::eventFilter(watched, event);
}

}  // namespace tunovex
