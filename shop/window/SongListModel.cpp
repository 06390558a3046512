/*
 * Holds the rows of one song list and serves them to a Qt view: each SongRecord is a row and its
 * fields are the six columns. Every change goes through Qt's model signals so attached views keep
 * in step: Append inserts one row, Assign and Clear reset the whole model, Sort reorders in place
 * under a layout change. Header marks and header alignments are kept per column, apart from the
 * rows.
 */
#include "shop/window/SongListModel.h"

#include "shop/SongSort.h"
#include "shop/window/ShopArtwork.h"

namespace tunovex {

// Indexed by column number. The alignment always applies to cells, and to headers until
// SetHeaderMark with resetOthers makes them left-aligned.
const std::array<SongListModel::Column, kSongFieldCount> SongListModel::kColumns = {{
    {"Song No", Qt::AlignLeft, 90},
    {"Title", Qt::AlignLeft, 180},
    {"In the Style of", Qt::AlignLeft, 140},
    {"Format", Qt::AlignHCenter, 90},
    {"Track", Qt::AlignRight, 90},
    {"Price", Qt::AlignHCenter, 60},
}};

SongListModel::SongListModel(QObject* parent) : QAbstractTableModel(parent) {
    for (size_t column = 0; column < kSongFieldCount; ++column) {
        headerAlignments_[column] = kColumns[column].alignment;
    }
}

void SongListModel::SetItemIcon(const QIcon& icon) {
    itemIcon_ = icon;
    if (!songs_.empty()) {
        // Only column 0 carries the icon, so only that column is reported; an empty list is
        // skipped because there would be no valid last row.
        emit dataChanged(index(0, 0), index(rowCount() - 1, 0), {Qt::DecorationRole});
    }
}

void SongListModel::Clear() {
    // Clearing is a reset to an empty vector.
    Assign({});
}

void SongListModel::Append(const SongRecord& song) {
    const int row = rowCount();
    beginInsertRows({}, row, row);
    songs_.push_back(song);
    endInsertRows();
}

void SongListModel::Assign(std::vector<SongRecord> songs) {
    beginResetModel();
    songs_ = std::move(songs);
    endResetModel();
}

void SongListModel::Sort(SongField column, bool ascending) {
    // The row count stays the same while rows change place, so this is signalled as a layout
    // change rather than a reset.
    emit layoutAboutToBeChanged();
    SortSongRows(songs_, column, ascending);
    emit layoutChanged();
}

void SongListModel::SetHeaderMark(int column, int bitmap, bool resetOthers) {
    if (column < 0 || column >= columnCount()) {
        return;
    }
    if (resetOthers) {
        // A mark of 0 means none. The reset also drops the alignments taken from kColumns, so
        // after the first reset every header stays left-aligned.
        headerMarks_.fill(0);
        headerAlignments_.fill(Qt::AlignLeft);
    }
    headerMarks_[static_cast<size_t>(column)] = bitmap;
    // Every header is reported, since a reset may have changed any of them.
    emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
}

int SongListModel::headerMark(int column) const {
    return column >= 0 && column < columnCount() ? headerMarks_[static_cast<size_t>(column)] : 0;
}

int SongListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(songs_.size());
}

int SongListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(kSongFieldCount);
}

QString SongListModel::Text(const std::string& bytes) const {
    // Fields hold code-page bytes, turned into UTF-8 by the code page before they become a
    // QString.
    if (codePage_ != nullptr) {
        return QString::fromStdString(codePage_->ToUtf8(bytes));
    }
    // Latin-1 maps each byte to the character with the same value.
    return QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

QVariant SongListModel::data(const QModelIndex& index, int role) const {
    // An index outside the current rows or columns gives an empty value.
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= columnCount()) {
        return {};
    }
    const auto column = static_cast<size_t>(index.column());
    switch (role) {
        case Qt::DisplayRole:
        // The tooltip repeats the cell text, so text cut off by a narrow column can still be read.
        case Qt::ToolTipRole:
            return Text(songs_[static_cast<size_t>(index.row())].fields[column]);
        case Qt::DecorationRole:
            return column == 0 ? QVariant(itemIcon_) : QVariant();
        case Qt::TextAlignmentRole:
            // Cells are always centred vertically and aligned horizontally by their column.
            return static_cast<int>(kColumns[column].alignment | Qt::AlignVCenter);
        default:
            return {};
    }
}

QVariant SongListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0 || section >= columnCount()) {
        // Vertical headers and unknown sections get Qt's default header data.
        return QAbstractTableModel::headerData(section, orientation, role);
    }
    const auto column = static_cast<size_t>(section);
    switch (role) {
        case Qt::DisplayRole:
            return QString::fromLatin1(kColumns[column].heading);
        case Qt::DecorationRole:
            // The mark's icon is loaded each time Qt asks for it; a column without a mark has no
            // decoration.
            return headerMarks_[column] != 0 ? QVariant(ShopArtwork::SortMark(headerMarks_[column]))
                                             : QVariant();
        case Qt::TextAlignmentRole:
            return static_cast<int>(headerAlignments_[column] | Qt::AlignVCenter);
        default:
            return {};
    }
}

}  // namespace tunovex
