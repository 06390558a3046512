#pragma once

#include <QDialog>

#include <functional>

#include "core/Prompt.h"

class QTreeWidget;
class QTreeWidgetItem;

namespace tunovex {

// What the folder tree window needs from the main window for its pane.
struct FolderTreeHost {
    std::function<QString()> paneComboText;
    // Sets the pane's directory without listing it.
    std::function<void(const QString& directory)> setPaneDirectory;
    // Makes the pane active, sets its directory and lists it (the source pane also clears the
    // check-all flag).
    std::function<void(const QString& directory)> listPane;
};

// Browses the computer's volumes and folders for one pane. The main window creates one per pane,
// hidden, and keeps the pane's folder text in it.
class CFolderTreeDlg : public QDialog {
public:
    static constexpr int kDialogId = 129;
    static constexpr int kTreeId = 1022;
    static constexpr int kSourcePane = 0;
    static constexpr int kTargetPane = 1;
    static constexpr int kTargetOffsetLeft = 290;

    CFolderTreeDlg(int pane, FolderTreeHost host, Prompt& prompt, QWidget* parent = nullptr);

    // Caption, placement next to the target list, a fresh tree and the pane's folder.
    void Initialize(const QPoint& targetListTopLeft);

    const QString& folder() const { return folder_; }
    void setFolder(const QString& folder) { folder_ = folder; }
    QTreeWidget* tree() const { return tree_; }

    void Ok();
    void Cancel();

    // True when `path` holds a visible folder other than "." and "..".
    static bool HasSubfolders(const QString& path);

private:
    void Expand(QTreeWidgetItem* item);
    void Select(QTreeWidgetItem* item);
    QTreeWidgetItem* AddFolderItem(QTreeWidgetItem* parent, const QString& name,
                                   const QString& path);
    bool eventFilter(QObject* watched, QEvent* event) override;

    int pane_;
    FolderTreeHost host_;
    Prompt& prompt_;
    QString folder_;
    QTreeWidget* tree_ = nullptr;
};

}  // namespace tunovex
