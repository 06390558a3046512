#pragma once

#include <QAbstractTableModel>
#include <QIcon>

#include <optional>

#include "ui/SongPane.h"

namespace tunovex {

class QtShell;

// The rows of a song pane as a Qt table model. Title and Singer are code-page bytes converted
// for display; file names are shown as UTF-8.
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
    // Row last checked by a click: the start of a Shift range.
    std::optional<size_t> checkAnchor() const { return checkAnchor_; }

private:
    QString CellText(size_t row, int column) const;

    SongPane& pane_;
    QtShell& shell_;
    const CodePage& codePage_;
    std::optional<size_t> dropRow_;
    std::optional<size_t> checkAnchor_;
};

}  // namespace tunovex
