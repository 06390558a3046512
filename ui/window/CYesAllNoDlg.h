#pragma once

#include <QDialog>

#include <memory>

namespace Ui {
class YesAllNoDialog;
}

namespace tunovex {

// The question with Yes, All, No and Cancel. exec() returns the id of the button pressed;
// closing the window counts as Cancel. Lines too long for the dialog are elided in the middle (a
// path within them first), never wrapped; the whole message is then the label's tooltip.
class CYesAllNoDlg : public QDialog {
public:
    static constexpr int kDialogId = 158;
    static constexpr int kYes = 6;
    static constexpr int kAll = 1115;
    static constexpr int kNo = 7;
    static constexpr int kCancel = 2;

    explicit CYesAllNoDlg(const QString& message, QWidget* parent = nullptr);
    ~CYesAllNoDlg() override;

protected:
    void reject() override;

private:
    void SetMessage(const QString& message);

    std::unique_ptr<Ui::YesAllNoDialog> ui_;
};

}  // namespace tunovex
