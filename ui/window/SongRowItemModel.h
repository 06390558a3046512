#pragma once

#include <QAbstractTableModel>
#include <QIcon>

#include <optional>

#include "ui/SongPane.h"

namespace tunovex {

class QtShell;

// The rows of a song pane as a Qt table model. Title and Singer are code-page bytes converted
// for display; file names stay the file system's bytes in the pane and are converted for display
// only (DisplayFileName), so an edit that changes nothing renames nothing. While a new folder is
// being named, one more row follows the pane's rows.
class SongRowItemModel : public QAbstractTableModel {
public:
    SongRowItemModel(SongPane& pane, QtShell& shell, const CodePage& codePage,
                     QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;

    // The pane's rows were replaced or reordered.
    void Reset();
    void RowChanged(size_t row);
    void SetDropRow(std::optional<size_t> row);
    std::optional<size_t> dropRow() const { return dropRow_; }
    // The header mark of the sorted column, none for a plain listing.
    void SetSortMark(std::optional<SortMark> mark);
    // The row "NewFolder" below the pane's rows, there while its name is edited.
    void ShowNewFolderRow(bool shown);
    int newFolderRow() const { return newFolderRow_ ? static_cast<int>(PaneRowCount()) : -1; }
    // True for a row of the pane's own that is not the placeholder.
    bool IsListedRow(int row) const;
    // Row last checked by a click: the start of a Shift range.
    std::optional<size_t> checkAnchor() const { return checkAnchor_; }

private:
    QString CellText(size_t row, int column) const;
    size_t PaneRowCount() const { return pane_.rows().rowCount(); }
    QVariant NewFolderData(int column, int role) const;

    SongPane& pane_;
    QtShell& shell_;
    const CodePage& codePage_;
    std::optional<size_t> dropRow_;
    std::optional<size_t> checkAnchor_;
    std::optional<SortMark> sortMark_;
    bool newFolderRow_ = false;
};

}  // namespace tunovex
