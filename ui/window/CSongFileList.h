#pragma once

#include <QTreeView>

#include <functional>
#include <optional>

#include "ui/SongPane.h"
#include "ui/window/CInPlaceEdit.h"
#include "ui/window/SongRowItemModel.h"

namespace tunovex {

class QtShell;

// What a pane tells its main window.
struct PaneEvents {
    std::function<void()> activated;                     // the pane took the focus or a click
    std::function<void(const QString&)> summaryChanged;  // ShowSelectionSummary's text
    std::function<void()> listed;        // a listing finished (free space, path box)
    std::function<void()> filesChanged;  // files changed on disk: a pane showing them lists again
    // The main window's active pane, 0 source or 1 target. A pane lists its folder only while
    // the target pane is active, and shows check marks while the source pane is.
    std::function<int()> activePane;
    // The engine view shows the source pane: it lists its folder whichever pane is active.
    bool listsWhileSourceActive = false;
};

// A song file pane: the window over a SongPane. Clicks, keys and the cell editor are forwarded to
// the pane's logic; the rows come from SongRowItemModel.
class CSongFileList : public QTreeView {
public:
    static constexpr int kMenuDeleteId = 32771;
    static constexpr int kMenuNewFolderId = 32772;

    CSongFileList(SongPane& pane, QtShell& shell, const CodePage& codePage, int controlId,
                  QWidget* parent = nullptr);

    void SetEvents(PaneEvents events) { events_ = std::move(events); }
    // Called on the pane under the cursor after a drop copied `origin`'s selection into it.
    using DropHandler = std::function<void(CSongFileList& origin, CSongFileList& target)>;
    void SetDropHandler(DropHandler handler) { dropHandler_ = std::move(handler); }
    // Plays the song at a path: Space on a selected ".cdg", ".qdx" or "-qdx.mp3" row, or "Play"
    // in the pane's menu.
    using PlayHandler = std::function<void(const std::string& songPath)>;
    void SetPlayHandler(PlayHandler handler) { playHandler_ = std::move(handler); }
    SongPane& pane() { return pane_; }
    SongRowItemModel& rowModel() { return model_; }

    bool ListDirectory();
    // Lists the items again (own-files mode or check marks changed).
    void RebuildList();
    void SetOwnFilesMode(bool ownFiles);
    void OpenItem(int row);
    void ShowSelectionSummary();
    std::vector<size_t> SelectedRows() const;
    void DeleteSelected(bool permanent);
    void CreateNewFolder();
    void BeginCellEdit(int row, int column);
    void RenameByTag();
    // Drop feedback at a global point: true when it lies on a folder row, which is highlighted.
    bool HighlightDropTarget(const QPoint& globalPoint);
    // The folder a drop goes to; clears the highlight.
    std::string GetDropPath();
    // The drop itself: copies `origin`'s selected rows to GetDropPath and lists again.
    void DropSelectionFrom(CSongFileList& origin);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    // Rows are chosen whole: showing one never moves the view sideways; a cell editor does.
    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;
    void paintEvent(QPaintEvent* event) override;
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
    void startDrag(Qt::DropActions supportedActions) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void OnCellEditEnd(int row, int column, const std::optional<QString>& text, int key);
    // Opens an editor over a cell, scrolled into view (sideways too).
    void OpenEditor(const QModelIndex& index, const QString& text,
                    std::function<void(const CInPlaceEdit::Result&)> onEnd);
    void ApplySortMark(const SortMark& mark);
    // Widens each column to its content (never below its usual width): once, at the first
    // listing, so that dates show their time and type names are whole.
    void SizeColumnsToContents();
    bool IsCheckArea(const QModelIndex& index, const QPoint& point) const;
    // True when a drag from `origin` may drop at `globalPoint`: anywhere on another pane, on a
    // folder row of its own pane. Highlights the folder row under the point.
    bool AcceptsDropFrom(const QObject* origin, const QPoint& globalPoint);
    // The path of the one selected row when it is a song the player plays.
    std::optional<std::string> PlayableSelection() const;

    SongPane& pane_;
    const CodePage& codePage_;
    SongRowItemModel model_;
    PaneEvents events_;
    DropHandler dropHandler_;
    PlayHandler playHandler_;
    QWidget* cellEditor_ = nullptr;
    QPoint lastClick_;
    bool scrollSideways_ = false;
    bool columnsSized_ = false;
};

}  // namespace tunovex
