/*
 * A line edit with a single way to end. Each ending key goes through EndWithKey, which moves the
 * focus away. focusOutEvent then builds the Result, hides the editor, schedules its deletion and
 * calls onEnd_.
 */
#include "ui/window/CInPlaceEdit.h"

#include <QFontMetrics>
#include <QKeyEvent>

namespace tunovex {

CInPlaceEdit::CInPlaceEdit(QWidget* parent, int row, int column, const QString& text, int maxRight,
                           EndHandler onEnd)
    : QLineEdit(text, parent),
      row_(row),
      column_(column),
      maxRight_(maxRight),
      onEnd_(std::move(onEnd)) {
    setProperty("controlId", kControlId);
    setFont(parent->font());
    connect(this, &QLineEdit::textEdited, this, [this] { WidenToText(); });
}

bool CInPlaceEdit::event(QEvent* event) {
    // Tab would move the focus to the next widget before keyPressEvent saw it.
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Tab || key == Qt::Key_Backtab) {
            // Backtab is reported as Key_Tab as well.
            EndWithKey(Qt::Key_Tab);
            return true;
        }
    }
    return QLineEdit::event(event);
}

void CInPlaceEdit::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
        case Qt::Key_Escape:
            cancelled_ = true;
            EndWithKey(Qt::Key_Escape);
            return;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            EndWithKey(Qt::Key_Return);
            return;
        case Qt::Key_Left:
        case Qt::Key_Right:
        case Qt::Key_Up:
        case Qt::Key_Down:
            EndWithKey(event->key());
            return;
        default:
            QLineEdit::keyPressEvent(event);
    }
}

void CInPlaceEdit::EndWithKey(int key) {
    endKey_ = key;
    if (parentWidget() != nullptr && parentWidget()->isVisible()) {
        // Taking the focus away normally calls focusOutEvent at once, and that call sets ended_.
        parentWidget()->setFocus(Qt::OtherFocusReason);
    }
    if (!ended_) {
        // The focus could not move (the list is hidden or its window inactive): end all the same.
        focusOutEvent(nullptr);
    }
}

void CInPlaceEdit::focusOutEvent(QFocusEvent* event) {
    if (event != nullptr) {
        QLineEdit::focusOutEvent(event);
    }
    // ended_ makes the report one-shot, whatever further focus-out events arrive.
    if (ended_) {
        return;
    }
    ended_ = true;
    Result result{row_, column_, std::nullopt, endKey_};
    if (!cancelled_) {
        result.text = text();
    }
    hide();
    // deleteLater rather than delete, so the object stays valid while onEnd_ runs and the current
    // event unwinds.
    deleteLater();
    if (onEnd_) {
        onEnd_(result);
    }
}

void CInPlaceEdit::WidenToText() {
    // Grows only, to the text's advance plus 5 pixels, capped at maxRight_. With x 100, width 80,
    // maxRight_ 250 and needed 200, widest is max(80, 150) = 150, so the width becomes 150.
    const int needed = QFontMetrics(font()).horizontalAdvance(text()) + 5;
    if (needed <= width()) {
        return;
    }
    const int widest = std::max(width(), maxRight_ - x());
    resize(std::min(needed, widest), height());
}

}  // namespace tunovex
