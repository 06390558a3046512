#pragma once

#include <QTableView>

#include <functional>

#include "shop/window/SongListModel.h"

namespace tunovex {

// The song list of the shop: the result list and the cart. Report view with grid lines and
// full-row selection, the six song columns, an icon on every item.
class CSongListCtrl : public QTableView {
public:
    explicit CSongListCtrl(QWidget* parent = nullptr);

    SongListModel& songs() { return model_; }
    const SongListModel& songs() const { return model_; }

    // A row was double-clicked, or its icon clicked. A double-click beside the items (right of
    // the last column) counts for the row at x = 30 on the same line.
    std::function<void(int row)> onChooseSong;
    // A column header was clicked.
    std::function<void(int column)> onColumnClick;
    // The list gained the focus.
    std::function<void()> onFocus;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;

private:
    bool IsOnIcon(const QModelIndex& index, const QPoint& point) const;

    SongListModel model_;
};

}  // namespace tunovex
