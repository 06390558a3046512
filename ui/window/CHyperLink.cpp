/*
 * A label that acts as a link. The constructor underlines it, sets a pointing-hand cursor and the
 * unvisited colour, and falls back to QDesktopServices when no opener is given.
 */
#include "ui/window/CHyperLink.h"

#include <QApplication>
#include <QDesktopServices>
#include <QMouseEvent>
#include <QUrl>

namespace tunovex {

CHyperLink::CHyperLink(const QString& text, QWidget* parent, Opener opener)
    : QLabel(text, parent), opener_(std::move(opener)) {
    if (!opener_) {
        opener_ = [](const QString& address) { return QDesktopServices::openUrl(QUrl(address)); };
    }
    QFont underlined = font();
    underlined.setUnderline(true);
    setFont(underlined);
    setCursor(Qt::PointingHandCursor);
    ApplyColour();
}

void CHyperLink::ApplyColour() {
    QPalette colours = palette();
    colours.setColor(QPalette::WindowText, visited_ ? QColor(128, 0, 128) : QColor(0, 0, 255));
    setPalette(colours);
}

void CHyperLink::mouseReleaseEvent(QMouseEvent* event) {
    QLabel::mouseReleaseEvent(event);
    if (event->button() != Qt::LeftButton) {
        return;
    }
    // An empty address_ opens the label's own text. Only a successful open marks the link visited
    // and recolours it.
    const QString address = address_.isEmpty() ? text() : address_;
    if (!opener_(address)) {
        QApplication::beep();
        return;
    }
    visited_ = true;
    ApplyColour();
    update();
}

}  // namespace tunovex
