#include "ui/window/SongRowItemModel.h"

#include <QApplication>
#include <QBrush>
#include <QPalette>
#include <QStyle>

#include "core/TextCase.h"
#include "ui/DirectoryListing.h"
#include "ui/window/QtShell.h"

namespace tunovex {
namespace {

constexpr const char* kHeadings[kPaneColumnCount] = {"File", "Title", "Singer", "Format",
                                                     "Size", "Date",  "Type"};
constexpr Qt::Alignment kAlignments[kPaneColumnCount] = {
    Qt::AlignLeft,  Qt::AlignLeft,    Qt::AlignLeft, Qt::AlignHCenter,
    Qt::AlignRight, Qt::AlignHCenter, Qt::AlignLeft};

bool IsOwnSongFile(const std::string& fileName) {
    const std::string lower = LowerAscii(fileName);
    return lower.ends_with(".cdg") || lower.ends_with(".qdx") || lower.ends_with("-qdx.mp3");
}

}  // namespace

SongRowItemModel::SongRowItemModel(SongPane& pane, QtShell& shell, const CodePage& codePage,
                                   QObject* parent)
    : QAbstractTableModel(parent), pane_(pane), shell_(shell), codePage_(codePage) {}

int SongRowItemModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(pane_.rows().rowCount());
}

int SongRowItemModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(kPaneColumnCount);
}

QString SongRowItemModel::CellText(size_t row, int column) const {
    const std::string& text = pane_.rows().Text(row, static_cast<PaneColumn>(column));
    if (column == SongPane::kTitleColumn || column == SongPane::kSingerColumn) {
        return QString::fromStdString(codePage_.ToUtf8(text));
    }
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QVariant SongRowItemModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || static_cast<size_t>(index.row()) >= pane_.rows().rowCount()) {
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
            if (pane_.ownFilesOnly() &&
                (column == SongPane::kTitleColumn || column == SongPane::kSingerColumn) &&
                !rows.IsPlaceholder(row) && !IsOwnSongFile(rows.Text(row, PaneColumn::File))) {
                return QBrush(QColor(255, 0, 0));
            }
            return {};
        case Qt::BackgroundRole:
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
    return {};
}

Qt::ItemFlags SongRowItemModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) {
        return Qt::NoItemFlags;
    }
    const auto row = static_cast<size_t>(index.row());
    if (pane_.rows().IsPlaceholder(row)) {
        return Qt::ItemIsEnabled;
    }
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled;
    if (index.column() == 0) {
        flags |= Qt::ItemIsUserCheckable;
        if (pane_.rows().Text(row, PaneColumn::File) != "..") {
            flags |= Qt::ItemIsEditable;
        }
    }
    return flags;
}

bool SongRowItemModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!index.isValid() || index.column() != 0 ||
        pane_.rows().IsPlaceholder(static_cast<size_t>(index.row()))) {
        return false;
    }
    const auto row = static_cast<size_t>(index.row());
    if (role == Qt::CheckStateRole) {
        const bool checked = value.toInt() == Qt::Checked;
        pane_.rows().SetChecked(row, checked);
        if (checked) {
            checkAnchor_ = row;
        }
        RowChanged(row);
        return true;
    }
    if (role == Qt::EditRole) {
        const std::string name = value.toString().toStdString();
        if (!pane_.RenameRow(row, name).ok()) {
            return false;
        }
        RowChanged(row);
        return true;
    }
    return false;
}

void SongRowItemModel::Reset() {
    beginResetModel();
    dropRow_.reset();
    checkAnchor_.reset();
    endResetModel();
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
    if (previous && *previous < pane_.rows().rowCount()) {
        RowChanged(*previous);
    }
    if (row && *row < pane_.rows().rowCount()) {
        RowChanged(*row);
    }
}

}  // namespace tunovex
