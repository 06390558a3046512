#pragma once

#include <QImage>
#include <QWidget>
#include <functional>

namespace tunovex::play {

// Shows the CD+G picture as large as the widget allows at the 4:3 shape of a television
// screen, centred on black, each picture pixel a block of screen pixels (no smoothing).
class CdgView : public QWidget {
public:
    explicit CdgView(QWidget* parent = nullptr);

    void SetImage(const QImage& image);
    // Where the picture is drawn, in widget coordinates.
    QRect PictureRect() const;

    std::function<void(const QPoint& globalPosition)> onContextMenu;
    std::function<void()> onDoubleClick;

protected:
    void paintEvent(QPaintEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    QImage image_;
};

}  // namespace tunovex::play
