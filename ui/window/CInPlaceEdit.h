#pragma once

#include <QLineEdit>

#include <functional>
#include <optional>

namespace tunovex {

// The cell editor of the song panes: a line edit laid over one cell. Tab, Enter and the arrow
// keys end it and are reported with the result, so the pane can move to the next cell; Esc ends
// it without a text. The end is reported once, when the editor loses the focus, and the editor
// then deletes itself.
class CInPlaceEdit : public QLineEdit {
public:
    static constexpr int kControlId = 2000;

    struct Result {
        int row = 0;
        int column = 0;
        std::optional<QString> text;  // none when cancelled
        int endKey = 0;               // Qt::Key that ended the edit, 0 for a lost focus
    };
    using EndHandler = std::function<void(const Result&)>;

    // `maxRight` is the right edge, in the parent's coordinates, the editor never grows past.
    CInPlaceEdit(QWidget* parent, int row, int column, const QString& text, int maxRight,
                 EndHandler onEnd);

    bool cancelled() const { return cancelled_; }

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void EndWithKey(int key);
    void WidenToText();

    int row_;
    int column_;
    int maxRight_;
    EndHandler onEnd_;
    bool cancelled_ = false;
    bool ended_ = false;
    int endKey_ = 0;
};

}  // namespace tunovex
