/*
 * Presents a SongPane's rows to Qt views as a flat seven-column table. Text, check state and icons
 * are read from the pane's row model, and checks and renames are written back through it. Title
 * and Singer are converted through the code page, file names through DisplayFileName, and icon
 * indexes are resolved by the QtShell. One extra row past the pane's rows stands for a folder
 * being named, while the drop target, check anchor and sort mark are view state held here. Reset
 * must wrap any replacement of the pane's rows so that views drop stale indexes along with that
 * state.
 */
#include "ui/window/SongRowItemModel.h"

#include <QApplication>
#include <QBrush>
#include <QPalette>
#include <QStyle>

#include "core/TextCase.h"
#include "shop/SongSort.h"
#include "shop/window/ShopArtwork.h"
#include "ui/DirectoryListing.h"
#include "ui/FileNameText.h"
#include "ui/window/QtShell.h"

namespace tunovex {
namespace {

// Indexed by column number, so the order must follow PaneColumn; column 0 ("File") is the only one
// that carries checks, icons and editing.
constexpr const char* kHeadings[kPaneColumnCount] = {"File", "Title", "Singer", "Format",
                                                     "Size", "Date",  "Type"};
constexpr const char* kNewFolderName = "NewFolder";

// File, Title, Singer and Type are left-aligned, Format and Date centred, and Size right-aligned.
constexpr Qt::Alignment kAlignments[kPaneColumnCount] = {
    Qt::AlignLeft,  Qt::AlignLeft,    Qt::AlignLeft, Qt::AlignHCenter,
    Qt::AlignRight, Qt::AlignHCenter, Qt::AlignLeft};

// Suffix test on ASCII-lowered bytes, so case does not matter: "Song-QDX.MP3" matches the third
// suffix, while "song.mp3" matches none.
bool IsOwnSongFile(const std::string& fileName) {
    const std::string lower = LowerAscii(fileName);
    return lower.ends_with(".cdg") || lower.ends_with(".qdx") || lower.ends_with("-qdx.mp3");
}

}  // namespace

SongRowItemModel::SongRowItemModel(SongPane& pane, QtShell& shell, const CodePage& codePage,
                                   QObject* parent)
    : QAbstractTableModel(parent), pane_(pane), shell_(shell), codePage_(codePage) {}

int SongRowItemModel::rowCount(const QModelIndex& parent) const {
    // A valid parent has no children, which keeps the table flat. With 5 pane rows and the
    // new-folder row shown, views see 6 rows.
    return parent.isValid() ? 0 : static_cast<int>(PaneRowCount() + (newFolderRow_ ? 1 : 0));
}

int SongRowItemModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(kPaneColumnCount);
}

// The Title and Singer bytes are in the code page and File holds the file system's bytes; every
// other column is taken as UTF-8.
QString SongRowItemModel::CellText(size_t row, int column) const {
    const std::string& text = pane_.rows().Text(row, static_cast<PaneColumn>(column));
    if (column == SongPane::kTitleColumn || column == SongPane::kSingerColumn) {
        return QString::fromStdString(codePage_.ToUtf8(text));
    }
    if (column == static_cast<int>(PaneColumn::File)) {
        return QString::fromStdString(DisplayFileName(text));
    }
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

bool SongRowItemModel::IsListedRow(int row) const {
    // Rejects the new-folder row, whose index equals PaneRowCount, as well as the placeholder.
    return row >= 0 && static_cast<size_t>(row) < PaneRowCount() &&
           !pane_.rows().IsPlaceholder(static_cast<size_t>(row));
}

QVariant SongRowItemModel::NewFolderData(int column, int role) const {
    if (column != 0) {
        return {};
    }
    switch (role) {
        case Qt::DisplayRole:
        case Qt::EditRole:
            return QString::fromLatin1(kNewFolderName);
        case Qt::DecorationRole:
            // Takes the shell's icon for the current directory treated as a folder, so the new row
            // looks like the pane's other folders.
            return shell_.Icon(shell_.EntryInfo(pane_.directory(), true).icon);
        case Qt::TextAlignmentRole:
            return QVariant::fromValue(kAlignments[0] | Qt::AlignVCenter);
        default:
            return {};
    }
}

QVariant SongRowItemModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) {
        return {};
    }
    // Checked before the range test, because the new-folder row's index equals PaneRowCount and
    // the range test would return nothing for it.
    if (index.row() == newFolderRow()) {
        return NewFolderData(index.column(), role);
    }
    if (static_cast<size_t>(index.row()) >= PaneRowCount()) {
        return {};
    }
    const auto row = static_cast<size_t>(index.row());
    const int column = index.column();
    const SongRowModel& rows = pane_.rows();
    switch (role) {
        case Qt::DisplayRole:
        case Qt::EditRole:
            return CellText(row, column);
        case Qt::DecorationRole:
            if (column != 0) {
                return {};
            }
            if (rows.IsPlaceholder(row)) {
                return QApplication::style()->standardIcon(QStyle::SP_MessageBoxInformation);
            }
            // kUpIcon is not one of the shell's icon indexes, so the style's parent-folder icon is
            // shown instead.
            if (rows.row(row).icon == kUpIcon) {
                return QApplication::style()->standardIcon(QStyle::SP_FileDialogToParent);
            }
            return shell_.Icon(rows.row(row).icon);
        case Qt::CheckStateRole:
            if (column != 0 || rows.IsPlaceholder(row)) {
                return {};
            }
            return rows.IsChecked(row) ? Qt::Checked : Qt::Unchecked;
        case Qt::TextAlignmentRole:
            return QVariant::fromValue(kAlignments[column] | Qt::AlignVCenter);
        case Qt::ForegroundRole:
            // When the pane lists its own files only, Title and Singer turn red for rows whose
            // file name has none of the suffixes in IsOwnSongFile.
            if (pane_.ownFilesOnly() &&
                (column == SongPane::kTitleColumn || column == SongPane::kSingerColumn) &&
                !rows.IsPlaceholder(row) && !IsOwnSongFile(rows.Text(row, PaneColumn::File))) {
                return QBrush(QColor(255, 0, 0));
            }
            return {};
        case Qt::BackgroundRole:
            // Highlights the row currently marked as the drop target of a drag.
            if (dropRow_ == row) {
                return QApplication::palette().brush(QPalette::Highlight);
            }
            return {};
        default:
            return {};
    }
}

QVariant SongRowItemModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0 ||
        section >= static_cast<int>(kPaneColumnCount)) {
        return {};
    }
    if (role == Qt::DisplayRole) {
        return QString::fromLatin1(kHeadings[section]);
    }
    if (role == Qt::TextAlignmentRole) {
        return QVariant::fromValue(Qt::AlignLeft | Qt::AlignVCenter);
    }
    // The shop's song lists mark their sorted column with the same two bitmaps.
    if (role == Qt::DecorationRole && sortMark_ && sortMark_->column == section) {
        return ShopArtwork::SortMark(sortMark_->ascending ? kSortAscendingBitmap
                                                          : kSortDescendingBitmap);
    }
    return {};
}

Qt::ItemFlags SongRowItemModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) {
        return Qt::NoItemFlags;
    }
    if (!IsListedRow(index.row())) {
        // Enabled only, so these rows can be neither selected, dragged, checked nor edited.
        return Qt::ItemIsEnabled;  // the placeholder and the new folder's row
    }
    const auto row = static_cast<size_t>(index.row());
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled;
    if (index.column() == 0) {
        flags |= Qt::ItemIsUserCheckable;
        // The ".." entry can be checked but not renamed.
        if (pane_.rows().Text(row, PaneColumn::File) != "..") {
            flags |= Qt::ItemIsEditable;
        }
    }
    return flags;
}

bool SongRowItemModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!index.isValid() || index.column() != 0 || !IsListedRow(index.row())) {
        return false;
    }
    const auto row = static_cast<size_t>(index.row());
    if (role == Qt::CheckStateRole) {
        // Only checking a row moves the anchor, so unchecking a row leaves the start of the Shift
        // range where it was.
        const bool checked = value.toInt() == Qt::Checked;
        pane_.rows().SetChecked(row, checked);
        if (checked) {
            checkAnchor_ = row;
        }
        RowChanged(row);
        return true;
    }
    if (role == Qt::EditRole) {
        const std::string& stored = pane_.rows().Text(row, PaneColumn::File);
        // EditedFileName maps the shown text back to stored bytes. An untouched edit yields the
        // stored name, so a name that is not valid UTF-8 is never rewritten.
        const std::string name = EditedFileName(stored, value.toString().toStdString());
        if (name == stored) {
            return true;  // shown as it was: nothing to rename
        }
        // Returning false when the rename fails leaves the cell showing its old name.
        if (!pane_.RenameRow(row, name).ok()) {
            return false;
        }
        RowChanged(row);
        return true;
    }
    return false;
}

void SongRowItemModel::Reset() {
    // Row numbers change meaning after a reset, so the drop row, check anchor and new-folder row
    // are cleared along with it.
    beginResetModel();
    dropRow_.reset();
    checkAnchor_.reset();
    newFolderRow_ = false;
    endResetModel();
}

void SongRowItemModel::SetSortMark(std::optional<SortMark> mark) {
    sortMark_ = mark;
    // Every section is reported as changed, since the previously marked column may differ from the
    // new one.
    emit headerDataChanged(Qt::Horizontal, 0, static_cast<int>(kPaneColumnCount) - 1);
}

void SongRowItemModel::ShowNewFolderRow(bool shown) {
    if (shown == newFolderRow_) {
        return;
    }
    // The row is always appended after the pane's rows. The flag changes between begin and end so
    // that rowCount agrees with the notification.
    const int row = static_cast<int>(PaneRowCount());
    if (shown) {
        beginInsertRows({}, row, row);
        newFolderRow_ = true;
        endInsertRows();
    } else {
        beginRemoveRows({}, row, row);
        newFolderRow_ = false;
        endRemoveRows();
    }
}

void SongRowItemModel::RowChanged(size_t row) {
    emit dataChanged(index(static_cast<int>(row), 0),
                     index(static_cast<int>(row), static_cast<int>(kPaneColumnCount) - 1));
}

void SongRowItemModel::SetDropRow(std::optional<size_t> row) {
    if (row == dropRow_) {
        return;
    }
    const std::optional<size_t> previous = dropRow_;
    dropRow_ = row;
    // Both the old and the new row are repainted. Indexes past the pane's rows, such as one that
    // no longer exists, are skipped.
    if (previous && *previous < pane_.rows().rowCount()) {
        RowChanged(*previous);
    }
    if (row && *row < pane_.rows().rowCount()) {
        RowChanged(*row);
    }
}

}  // namespace tunovex
