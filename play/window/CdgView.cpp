/*
 * Paints the latest CD+G image, scaled to the largest 4:3 rectangle that fits and centred on
 * black. Context-menu and double-click events go to callbacks set by the owner, and key presses
 * are left to the parent.
 */
#include "play/window/CdgView.h"

#include <QContextMenuEvent>
#include <QPainter>

namespace tunovex::play {

CdgView::CdgView(QWidget* parent) : QWidget(parent) {
    setFocusPolicy(Qt::StrongFocus);
    setMinimumSize(320, 240);
    // paintEvent fills every pixel itself, so Qt need not clear the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void CdgView::SetImage(const QImage& image) {
    image_ = image;
    // Only the picture's area is repainted; the black bars around it do not change.
    update(PictureRect());
}

QRect CdgView::PictureRect() const {
    int w = width();
    int h = height();
    // Example: 800×500 is wider than 4:3, so w becomes 666 and the picture starts at x 67.
    if (w * 3 > h * 4) {
        w = h * 4 / 3;
    } else {
        h = w * 3 / 4;
    }
    return {(width() - w) / 2, (height() - h) / 2, w, h};
}

void CdgView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
    if (!image_.isNull()) {
        // Nearest neighbour: the pixel art stays sharp at any size.
        painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
        painter.drawImage(PictureRect(), image_);
    }
}

void CdgView::contextMenuEvent(QContextMenuEvent* event) {
    if (onContextMenu) {
        onContextMenu(event->globalPos());
    }
}

void CdgView::mouseDoubleClickEvent(QMouseEvent*) {
    if (onDoubleClick) {
        onDoubleClick();
    }
}

}  // namespace tunovex::play
