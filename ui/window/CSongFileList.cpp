/*
 * Shows a SongPane's rows in a tree view and turns clicks, keys, cell edits and drags into calls
 * on that pane, resetting the row model (`model_`) afterwards so the view shows the pane's new
 * state. The owner is told what happened through the `events_` callbacks: activated, listed,
 * summaryChanged and filesChanged. Title to Format cells are edited with a CInPlaceEdit laid over
 * the cell. Its end goes to the pane, which can name a next cell to open. Drags between these
 * lists carry file URLs plus a private format holding the source's controlId. A drop copies the
 * origin's selected rows to the folder row under the cursor, then relists or hands over to
 * `dropHandler_`.
 */
#include "ui/window/CSongFileList.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDrag>
#include <QDragMoveEvent>
#include <QHeaderView>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTimer>

#include "core/SongKind.h"
#include "ui/window/Artwork.h"
#include "ui/window/QtShell.h"

namespace tunovex {
namespace {

// Marks a drag as started by one of these lists; dragEnterEvent refuses any drag without it, and
// its data is the source list's controlId.
constexpr const char* kRowsMimeType = "application/x-tunovex-pane-rows";

// One width per pane column, in column order; each is the starting width and also the smallest
// width that SizeColumnsToContents will set.
constexpr int kColumnWidths[kPaneColumnCount] = {210, 170, 130, 70, 70, 110, 130};
// Sizing to content stops here, so one very long name cannot push the other columns away.
constexpr int kWidestSizedColumn = 480;

// Turns the Qt key that ended an in-place edit into the pane's EditEndKey, which the pane uses to
// choose the next cell; any key not listed gives Other.
EditEndKey ToEndKey(int key) {
    switch (key) {
        case Qt::Key_Tab:
            return EditEndKey::Tab;
        case Qt::Key_Return:
            return EditEndKey::Enter;
        case Qt::Key_Left:
            return EditEndKey::Left;
        case Qt::Key_Right:
            return EditEndKey::Right;
        case Qt::Key_Up:
            return EditEndKey::Up;
        case Qt::Key_Down:
            return EditEndKey::Down;
        default:
            return EditEndKey::Other;
    }
}

// Our own background for the own-files rows: a soft diagonal weave.
QPixmap OwnFilesBackground() {
    // The lines are 8 pixels apart, and 8 divides the 48-pixel tile, so the two sets of diagonals
    // meet up across tile edges. Starting at -48 lets the lines reach both lower corners.
    QPixmap tile(48, 48);
    tile.fill(QColor(250, 246, 236));
    QPainter painter(&tile);
    painter.setPen(QPen(QColor(236, 226, 206), 1));
    for (int k = -48; k < 48; k += 8) {
        painter.drawLine(k, 0, k + 48, 48);
        painter.drawLine(k + 48, 0, k, 48);
    }
    return tile;
}

}  // namespace

CSongFileList::CSongFileList(SongPane& pane, QtShell& shell, const CodePage& codePage,
                             int controlId, QWidget* parent)
    : QTreeView(parent), pane_(pane), codePage_(codePage), model_(pane, shell, codePage, this) {
    // Read back by ShowSelectionSummary, where 1000 means the pane counts check marks, and by
    // startDrag as the drag's private data.
    setProperty("controlId", controlId);
    setModel(&model_);
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setUniformRowHeights(true);
    setAllColumnsShowFocus(true);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    // Editing starts only from the edit key or a click on a row that is already selected; edit()
    // below filters that click in own-files mode.
    setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
    setDragEnabled(true);
    setAcceptDrops(true);
    setDropIndicatorShown(false);
    header()->setSectionsClickable(true);
    header()->setStretchLastSection(false);
    // The sorted column shows the program's own bitmaps (SongRowItemModel), not Qt's arrow.
    header()->setSortIndicatorShown(false);
    for (size_t column = 0; column < kPaneColumnCount; ++column) {
        setColumnWidth(static_cast<int>(column), kColumnWidths[column]);
    }
    // The pane changes its sort order and returns the mark to show; ApplySortMark resets the model
    // so the rows appear in the new order.
    connect(header(), &QHeaderView::sectionClicked, this,
            [this](int column) { ApplySortMark(pane_.ClickColumn(column)); });
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        // The owner learns which pane is active before the summary below is worked out.
        if (events_.activated) {
            events_.activated();
        }
        ShowSelectionSummary();
    });
    // Any change reported by the model refreshes the summary, because the source pane's summary
    // counts check marks rather than the selection.
    connect(&model_, &QAbstractItemModel::dataChanged, this, [this] { ShowSelectionSummary(); });
}

// Without an activePane callback the source is never treated as active. A source-active pane lists
// only when listsWhileSourceActive allows it. On a failed listing the error is dropped, the model
// is left as it was, and the result is false.
bool CSongFileList::ListDirectory() {
    const bool sourceActive = events_.activePane && events_.activePane() == 0;
    if (sourceActive && !events_.listsWhileSourceActive) {
        return false;
    }
    // Check marks show only while the source pane is active.
    pane_.SetShowCheckMarks(sourceActive);
    Status error;
    const bool listed = pane_.ListDirectory(&error);
    if (!listed) {
        return false;
    }
    model_.Reset();
    // A fresh listing is in the pane's default order, so the header mark is cleared.
    model_.SetSortMark(std::nullopt);
    // Columns are fitted once, on the first successful listing, so later listings keep any widths
    // the user has set.
    if (!columnsSized_) {
        columnsSized_ = true;
        SizeColumnsToContents();
    }
    ShowSelectionSummary();
    if (events_.listed) {
        events_.listed();
    }
    return true;
}

// Unlike ListDirectory there is no activity gate, failure path, sort-mark reset or summary
// refresh; the pane only rebuilds its rows from what it already holds.
void CSongFileList::RebuildList() {
    pane_.SetShowCheckMarks(events_.activePane && events_.activePane() == 0);
    pane_.RebuildList();
    model_.Reset();
    if (events_.listed) {
        events_.listed();
    }
}

void CSongFileList::SetOwnFilesMode(bool ownFiles) {
    pane_.SetOwnFilesOnly(ownFiles);
    // The tile is painted under the rows; the view must not clear it first.
    viewport()->setAutoFillBackground(!ownFiles);
    viewport()->update();
}

bool CSongFileList::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) {
    // In own-files mode a click left of the name (on the check box or icon) never renames.
    if (pane_.ownFilesOnly() && trigger == QAbstractItemView::SelectedClicked &&
        index.column() == 0 && IsCheckArea(index, lastClick_)) {
        return false;
    }
    return QTreeView::edit(index, trigger, event);
}

void CSongFileList::paintEvent(QPaintEvent* event) {
    if (pane_.ownFilesOnly()) {
        // Built on the first own-files paint and then shared by every list.
        static const QPixmap tile = OwnFilesBackground();
        QPainter painter(viewport());
        painter.fillRect(viewport()->rect(), QBrush(tile));
    }
    QTreeView::paintEvent(event);
}

void CSongFileList::ApplySortMark(const SortMark& mark) {
    // The reset comes first, so the rows already show the new order when the mark is set.
    model_.Reset();
    model_.SetSortMark(mark);
}

void CSongFileList::SizeColumnsToContents() {
    for (int column = 0; column < static_cast<int>(kPaneColumnCount); ++column) {
        const int usual = kColumnWidths[column];
        const int content = std::max(sizeHintForColumn(column), header()->sectionSizeHint(column));
        // Example: column 0 has a usual width of 210. Content measuring 600 gives 480, and content
        // measuring 150 gives 210. The max keeps the clamp's upper bound no lower than its lower
        // bound.
        setColumnWidth(column, std::clamp(content, usual, std::max(usual, kWidestSizedColumn)));
    }
}

std::vector<size_t> CSongFileList::SelectedRows() const {
    std::vector<size_t> rows;
    for (const QModelIndex& index : selectionModel()->selectedRows()) {
        rows.push_back(static_cast<size_t>(index.row()));
    }
    // Ascending order lets callers pass the rows straight to DeleteRows and CopyRowsTo, and take
    // front() as the topmost selected row.
    std::sort(rows.begin(), rows.end());
    return rows;
}

void CSongFileList::ShowSelectionSummary() {
    // Nothing is worked out when no owner listens.
    if (!events_.summaryChanged) {
        return;
    }
    // The target pane counts its selection; the source pane its check marks.
    const bool countChecked = property("controlId").toInt() == 1000;
    const std::string text =
        pane_.SelectionSummary(countChecked ? pane_.CheckedRows() : SelectedRows());
    events_.summaryChanged(QString::fromStdString(text));
}

void CSongFileList::OpenItem(int row) {
    if (row < 0) {
        return;
    }
    // Whether the row is a folder is read before opening, since opening a folder replaces the
    // pane's rows. The view refreshes only for a folder that opened; opening a file leaves the
    // list untouched.
    const bool folder = pane_.IsFolderRow(static_cast<size_t>(row));
    if (pane_.OpenRow(static_cast<size_t>(row)).ok() && folder) {
        model_.Reset();
        ShowSelectionSummary();
        if (events_.listed) {
            events_.listed();
        }
    }
}

void CSongFileList::DeleteSelected(bool permanent) {
    const std::vector<size_t> rows = SelectedRows();
    if (rows.empty()) {
        return;
    }
    // Shift turns the delete into a permanent one. filesChanged fires even when the relist below
    // is skipped because the source pane is active.
    pane_.DeleteRows(rows, permanent);
    ListDirectory();
    if (events_.filesChanged) {
        events_.filesChanged();
    }
}

void CSongFileList::CreateNewFolder() {
    // The name is typed over a row "NewFolder" after the last one, scrolled into view.
    model_.ShowNewFolderRow(true);
    const QModelIndex index = model_.index(model_.newFolderRow(), 0);
    OpenEditor(index, index.data().toString(), [this](const CInPlaceEdit::Result& result) {
        // The extra row is hidden whether the name was accepted or cancelled. An empty result
        // means cancelled, and the folder list is reread only when the pane creates the folder.
        model_.ShowNewFolderRow(false);
        if (result.text && pane_.CreateFolder(result.text->toStdString()).ok()) {
            ListDirectory();
            if (events_.filesChanged) {
                events_.filesChanged();
            }
        }
    });
}

void CSongFileList::OpenEditor(const QModelIndex& index, const QString& text,
                               std::function<void(const CInPlaceEdit::Result&)> onEnd) {
    // Only this one scroll may move sideways, bringing the edited cell into view; every other
    // scrollTo keeps the horizontal position.
    scrollSideways_ = true;
    scrollTo(index);
    scrollSideways_ = false;
    QRect cell = visualRect(index);
    // The editor sits slightly inside the cell on the left and right and one pixel beyond it at
    // the top and bottom. It is cut at the viewport's right edge, so it never reaches past what
    // shows.
    cell.adjust(2, -1, -1, 1);
    cell.setRight(std::min(cell.right(), viewport()->width() - 1));
    auto* editor =
        new CInPlaceEdit(viewport(), index.row(), index.column(), text, viewport()->width(),
                         [this, onEnd = std::move(onEnd)](const CInPlaceEdit::Result& result) {
                             // Cleared before onEnd runs, so scrollContentsBy no longer treats an
                             // editor as open while the end is handled.
                             cellEditor_ = nullptr;
                             onEnd(result);
                         });
    editor->setAlignment(model_.data(index, Qt::TextAlignmentRole).value<Qt::Alignment>());
    editor->setGeometry(cell);
    editor->show();
    editor->selectAll();
    editor->setFocus();
    cellEditor_ = editor;
}

void CSongFileList::BeginCellEdit(int row, int column) {
    // Only listed rows in the Title to Format columns can be edited, and only when the column is
    // wider than 4 pixels, so narrowed columns are skipped.
    if (!model_.IsListedRow(row) || column < SongPane::kTitleColumn ||
        column > SongPane::kFormatColumn || columnWidth(column) <= 4) {
        return;
    }
    const QModelIndex index = model_.index(row, column);
    OpenEditor(index, model_.data(index, Qt::DisplayRole).toString(),
               [this](const CInPlaceEdit::Result& result) {
                   OnCellEditEnd(result.row, result.column, result.text, result.endKey);
               });
}

void CSongFileList::OnCellEditEnd(int row, int column, const std::optional<QString>& text,
                                  int key) {
    // An empty text means the edit was cancelled; the pane is still told, so it can choose the
    // next cell from the key.
    std::optional<std::string> utf8;
    if (text) {
        utf8 = text->toStdString();
    }
    const CellEditOutcome outcome =
        pane_.EndCellEdit(static_cast<size_t>(row), column, utf8, ToEndKey(key));
    // The row is repainted and the selection cleared whether or not anything was written.
    model_.RowChanged(static_cast<size_t>(row));
    selectionModel()->clearSelection();
    if (outcome.tagWritten && events_.filesChanged) {
        events_.filesChanged();
    }
    if (outcome.nextRow) {
        const int nextRow = static_cast<int>(*outcome.nextRow);
        const int nextColumn = outcome.nextColumn;
        // The finished editor is still being torn down; open the next one after it.
        QTimer::singleShot(0, this, [this, nextRow, nextColumn] {
            // The whole row is selected before the cell becomes current, so the new editor opens
            // on a selected row.
            selectionModel()->select(model_.index(nextRow, 0), QItemSelectionModel::ClearAndSelect |
                                                                   QItemSelectionModel::Rows);
            setCurrentIndex(model_.index(nextRow, nextColumn));
            BeginCellEdit(nextRow, nextColumn);
        });
    }
}

void CSongFileList::RenameByTag() {
    pane_.RenameByTag();
    ListDirectory();
}

bool CSongFileList::HighlightDropTarget(const QPoint& globalPoint) {
    // Only a listed folder row can be a drop target; any other point clears the highlight and
    // returns false.
    const QModelIndex index = indexAt(viewport()->mapFromGlobal(globalPoint));
    if (index.isValid() && model_.IsListedRow(index.row()) &&
        pane_.IsFolderRow(static_cast<size_t>(index.row()))) {
        model_.SetDropRow(static_cast<size_t>(index.row()));
        return true;
    }
    model_.SetDropRow(std::nullopt);
    return false;
}

std::string CSongFileList::GetDropPath() {
    // The highlight is cleared once the path is read, so this is called once per drop.
    const std::string path = pane_.DropPath(model_.dropRow());
    model_.SetDropRow(std::nullopt);
    return path;
}

bool CSongFileList::IsCheckArea(const QModelIndex& index, const QPoint& point) const {
    if (!index.isValid() || index.column() != 0) {
        return false;
    }
    // The check box sits left of the icon; everything up to the icon counts.
    const QRect cell = visualRect(index);
    // Example: with an indicator width of 13, a press less than 19 pixels right of the cell's left
    // edge counts as the check area.
    return point.x() < cell.left() + style()->pixelMetric(QStyle::PM_IndicatorWidth) + 6;
}

void CSongFileList::mousePressEvent(QMouseEvent* event) {
    // Kept for edit(), which runs later for the same click and needs its position.
    lastClick_ = event->position().toPoint();
    const QModelIndex index = indexAt(event->position().toPoint());
    if (events_.activated) {
        events_.activated();
    }
    // A press on a row that the pane does not list only clears the selection.
    if (index.isValid() && !model_.IsListedRow(index.row())) {
        selectionModel()->clearSelection();
        return;
    }
    if (event->button() == Qt::LeftButton && IsCheckArea(index, event->position().toPoint())) {
        const auto row = static_cast<size_t>(index.row());
        // Shift with an existing anchor checks every row from the anchor to this one. A plain
        // click toggles this row and deselects it, so checking never changes the selection.
        if ((event->modifiers() & Qt::ShiftModifier) && model_.checkAnchor()) {
            pane_.CheckRange(*model_.checkAnchor(), row);
            model_.Reset();
            ShowSelectionSummary();
            return;
        }
        const bool checked = pane_.rows().IsChecked(row);
        model_.setData(model_.index(index.row(), 0), checked ? Qt::Unchecked : Qt::Checked,
                       Qt::CheckStateRole);
        selectionModel()->select(index, QItemSelectionModel::Deselect | QItemSelectionModel::Rows);
        return;
    }
    // The base press runs first so that selection settles. A plain left click on a Title to Format
    // cell then opens its editor straight away.
    QTreeView::mousePressEvent(event);
    if (event->button() == Qt::LeftButton && index.isValid() &&
        index.column() >= SongPane::kTitleColumn && index.column() <= SongPane::kFormatColumn &&
        !(event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier))) {
        BeginCellEdit(index.row(), index.column());
    }
}

void CSongFileList::mouseDoubleClickEvent(QMouseEvent* event) {
    const QModelIndex index = indexAt(event->position().toPoint());
    if (!index.isValid() || !model_.IsListedRow(index.row())) {
        return;
    }
    // Title, Singer and Format cells are edited by their first click; every other cell opens.
    const bool editedCell =
        index.column() >= SongPane::kTitleColumn && index.column() <= SongPane::kFormatColumn;
    // A double-click on an edited cell does nothing more, since its first click already opened the
    // editor.
    if (!editedCell) {
        OpenItem(index.row());
    }
}

void CSongFileList::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
        case Qt::Key_Insert:
            CreateNewFolder();
            return;
        case Qt::Key_Delete:
            // Shift makes the delete permanent.
            DeleteSelected(event->modifiers() & Qt::ShiftModifier);
            return;
        case Qt::Key_Space:
            // Space plays only a single playable selection when a play handler is set; otherwise
            // it goes to the base view.
            if (const auto song = PlayableSelection(); song && playHandler_) {
                playHandler_(*song);
                return;
            }
            break;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // Both Return keys open the row, but only for exactly one selected row and not while a
            // cell is being edited.
            if (state() != QAbstractItemView::EditingState && SelectedRows().size() == 1) {
                OpenItem(static_cast<int>(SelectedRows().front()));
                return;
            }
            break;
        default:
            break;
    }
    QTreeView::keyPressEvent(event);
}

void CSongFileList::contextMenuEvent(QContextMenuEvent* event) {
    QMenu menu(this);
    const std::optional<std::string> song = PlayableSelection();
    QAction* play = menu.addAction(QStringLiteral("Play"));
    play->setEnabled(song.has_value() && playHandler_);
    menu.addSeparator();
    QAction* remove = menu.addAction(QStringLiteral("Delete"));
    remove->setData(kMenuDeleteId);
    QAction* newFolder = menu.addAction(QStringLiteral("NewFolder"));
    newFolder->setData(kMenuNewFolderId);
    // Shift is read as the menu opens, because exec blocks until a choice is made.
    const bool permanent = QApplication::keyboardModifiers() & Qt::ShiftModifier;
    QAction* chosen = menu.exec(event->globalPos());
    if (chosen == play && song) {
        playHandler_(*song);
    } else if (chosen == remove) {
        DeleteSelected(permanent);
    } else if (chosen == newFolder) {
        CreateNewFolder();
    }
}

std::optional<std::string> CSongFileList::PlayableSelection() const {
    const std::vector<size_t> rows = SelectedRows();
    // Anything but one selected row, or an edit in progress, gives nothing.
    if (rows.size() != 1 || state() == QAbstractItemView::EditingState) {
        return std::nullopt;
    }
    const std::optional<size_t> item = pane_.rows().row(rows.front()).item;
    // Rows that map to no item give nothing.
    if (!item) {
        return std::nullopt;
    }
    const SongFileItem& file = pane_.rows().items()[*item];
    // Folders count as Other. Only CDG graphics, graphics files and multiplexed files give a path
    // to play.
    switch (file.isFolder ? SongKind::Other : KindOfLowerName(file.name)) {
        case SongKind::CdgGraphics:
        case SongKind::GraphicsFile:
        case SongKind::Multiplexed:
            return file.path;
        default:
            return std::nullopt;
    }
}

void CSongFileList::focusInEvent(QFocusEvent* event) {
    QTreeView::focusInEvent(event);
    if (events_.activated) {
        events_.activated();
    }
}

void CSongFileList::scrollContentsBy(int dx, int dy) {
    // The cell editor does not move with the rows: scrolling ends it.
    if (cellEditor_ != nullptr) {
        setFocus(Qt::OtherFocusReason);
    }
    QTreeView::scrollContentsBy(dx, dy);
}

void CSongFileList::scrollTo(const QModelIndex& index, ScrollHint hint) {
    if (scrollSideways_) {
        QTreeView::scrollTo(index, hint);
        return;
    }
    // The sideways move is undone before the view sees it, so nothing moves sideways at all.
    QScrollBar* bar = horizontalScrollBar();
    const QSignalBlocker blocker(bar);
    // Example: with the bar at 120, a base scroll that sets 0 is put back to 120, and the blocked
    // signal means the viewport never moves.
    const int keep = bar->value();
    QTreeView::scrollTo(index, hint);
    bar->setValue(keep);
}

void CSongFileList::startDrag(Qt::DropActions /*supportedActions*/) {
    const std::vector<size_t> rows = SelectedRows();
    // The supported actions are ignored: a drag is always a copy, and rows the pane does not list
    // start no drag.
    if (rows.empty() || !model_.IsListedRow(static_cast<int>(rows.front()))) {
        return;
    }
    auto* mime = new QMimeData;
    QList<QUrl> urls;
    for (const size_t row : rows) {
        urls.push_back(LocalFileUrl(pane_.RowPath(row)));
    }
    mime->setUrls(urls);
    mime->setData(QString::fromLatin1(kRowsMimeType),
                  QByteArray::number(property("controlId").toInt()));
    auto* drag = new QDrag(this);
    drag->setMimeData(mime);
    // One row drags its own 16x16 icon held at its centre; more rows drag the shared multi-file
    // picture.
    if (rows.size() < 2) {
        drag->setPixmap(
            model_.data(model_.index(static_cast<int>(rows.front()), 0), Qt::DecorationRole)
                .value<QIcon>()
                .pixmap(16, 16));
        drag->setHotSpot(QPoint(8, 8));
    } else {
        drag->setPixmap(Artwork::MultiFileDrag());
        drag->setHotSpot(QPoint(16, 16));
    }
    if (events_.activated) {
        // Sent before exec, which blocks until the drop ends.
        events_.activated();
    }
    drag->exec(Qt::CopyAction);
}

bool CSongFileList::AcceptsDropFrom(const QObject* origin, const QPoint& globalPoint) {
    // The highlight is updated first, even when the origin is refused. Another list may drop
    // anywhere in this one, but a list may drop on itself only onto a folder row.
    const bool onFolder = HighlightDropTarget(globalPoint);
    return dynamic_cast<const CSongFileList*>(origin) != nullptr && (origin != this || onFolder);
}

void CSongFileList::dragEnterEvent(QDragEnterEvent* event) {
    if (event->mimeData()->hasFormat(QString::fromLatin1(kRowsMimeType))) {
        event->acceptProposedAction();
    } else {
        event->ignore();
    }
}

void CSongFileList::dragMoveEvent(QDragMoveEvent* event) {
    if (AcceptsDropFrom(event->source(), viewport()->mapToGlobal(event->position().toPoint()))) {
        event->acceptProposedAction();
    } else {
        event->ignore();
    }
}

void CSongFileList::dragLeaveEvent(QDragLeaveEvent* event) {
    // A drag that leaves the view keeps no highlighted row.
    model_.SetDropRow(std::nullopt);
    QTreeView::dragLeaveEvent(event);
}

void CSongFileList::dropEvent(QDropEvent* event) {
    auto* origin = dynamic_cast<CSongFileList*>(event->source());
    // Checked again at the drop point, which may differ from the last move.
    if (origin == nullptr ||
        !AcceptsDropFrom(origin, viewport()->mapToGlobal(event->position().toPoint()))) {
        model_.SetDropRow(std::nullopt);
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    DropSelectionFrom(*origin);
}

void CSongFileList::DropSelectionFrom(CSongFileList& origin) {
    // The path is read before anything else, since GetDropPath also clears the highlight.
    const std::string destination = GetDropPath();
    origin.pane().CopyRowsTo(origin.SelectedRows(), destination);
    origin.selectionModel()->clearSelection();
    // A drop handler, when set, takes over relisting; otherwise only this list is relisted.
    if (dropHandler_) {
        dropHandler_(origin, *this);
    } else {
        ListDirectory();
    }
}

}  // namespace tunovex
