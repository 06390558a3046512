/*
 * A table view over its own SongListModel that turns mouse, header and focus events into the three
 * callbacks its owner sets. A song is chosen by a left click on a row's icon or by a left
 * double-click. Header clicks are passed on as column numbers, and any callback left unset is
 * skipped.
 */
#include "shop/window/CSongListCtrl.h"

#include <QHeaderView>
#include <QMouseEvent>

#include "shop/SongSort.h"

namespace tunovex {
namespace {

constexpr int kIconSize = 16;
constexpr int kRetryX = 30;

}  // namespace

CSongListCtrl::CSongListCtrl(QWidget* parent) : QTableView(parent), model_(this) {
    setModel(&model_);
    setShowGrid(true);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setWordWrap(false);
    setIconSize(QSize(kIconSize, kIconSize));
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    verticalHeader()->hide();
    // Fixed row heights keep a catalogue of many thousand hits quick to show.
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Each row is the taller of the icon and the font line, plus 4: with a 13-pixel font, 20.
    verticalHeader()->setDefaultSectionSize(std::max(kIconSize, fontMetrics().height()) + 4);
    QHeaderView* columns = horizontalHeader();
    columns->setSectionsClickable(true);
    columns->setHighlightSections(false);
    columns->setStretchLastSection(false);
    columns->setSortIndicatorShown(false);
    for (size_t column = 0; column < kSongFieldCount; ++column) {
        setColumnWidth(static_cast<int>(column), SongListModel::kColumns[column].width);
    }
    // Column 0 starts with the ascending mark.
    model_.SetHeaderMark(0, kSortAscendingBitmap, false);
    connect(columns, &QHeaderView::sectionClicked, this, [this](int column) {
        if (onColumnClick) {
            onColumnClick(column);
        }
    });
}

bool CSongListCtrl::IsOnIcon(const QModelIndex& index, const QPoint& point) const {
    if (!index.isValid() || index.column() != 0) {
        return false;
    }
    // The icon area is 16 + 6 = 22 pixels wide: in a cell starting at x = 0, x = 21 is on the icon
    // and x = 22 is not.
    const QRect cell = visualRect(index);
    // The icon sits at the cell's left edge after the style's small margin.
    return point.x() < cell.left() + iconSize().width() + 6;
}

void CSongListCtrl::mousePressEvent(QMouseEvent* event) {
    // The base handler runs first, so the row is selected before the song is chosen.
    QTableView::mousePressEvent(event);
    const QModelIndex index = indexAt(event->position().toPoint());
    if (event->button() == Qt::LeftButton && IsOnIcon(index, event->position().toPoint()) &&
        onChooseSong) {
        onChooseSong(index.row());
    }
}

void CSongListCtrl::mouseDoubleClickEvent(QMouseEvent* event) {
    QTableView::mouseDoubleClickEvent(event);
    if (event->button() != Qt::LeftButton || !onChooseSong) {
        return;
    }
    const QPoint point = event->position().toPoint();
    const QModelIndex index = indexAt(point);
    if (index.isValid()) {
        // On the icon the first click of the pair has chosen the song already.
        if (!IsOnIcon(index, point)) {
            onChooseSong(index.row());
        }
        return;
    }
    // Missed every item: try again at x = 30 on the same line.
    const QModelIndex retry = indexAt(QPoint(kRetryX, point.y()));
    if (retry.isValid()) {
        // The retried row is also selected, so the highlight matches the row that is chosen.
        selectRow(retry.row());
        onChooseSong(retry.row());
    }
}

void CSongListCtrl::focusInEvent(QFocusEvent* event) {
    QTableView::focusInEvent(event);
    if (onFocus) {
        onFocus();
    }
}

}  // namespace tunovex
