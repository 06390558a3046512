#pragma once

#include <QDialog>

#include <memory>
#include <string>

#include "core/IndexTitleChoices.h"
#include "core/LibraryCatalog.h"
#include "core/Prompt.h"

class QButtonGroup;

namespace Ui {
class IndexTitleDialog;
}

namespace tunovex {

struct IndexTitleDialogServices {
    LibraryCatalog& catalog;  // counts the library's songs for Append
    Prompt& prompt;
    std::string targetDirectory;  // where Append looks for English.inx
};

// SELECT INDEX-TITLE (dialog 131): how index numbers are given and where titles come from. It
// opens with the owner's choices and an empty start number, and hands its choices and start
// number back to the owner when it is destroyed, after OK or Cancel alike.
class CIndexTitleDlg : public QDialog {
public:
    static constexpr int kDialogId = 131;
    static constexpr int kAppendButtonId = 1170;

    CIndexTitleDlg(IndexTitleChoices& owner, const IndexTitleDialogServices& services,
                   QWidget* parent = nullptr);
    ~CIndexTitleDlg() override;

    // Append (button 1170, created hidden): start after the library's songs.
    void OnAppend();

    void accept() override;

private:
    void UpdateControls();
    void ReadControls();

    IndexTitleChoices& owner_;
    IndexTitleDialogServices services_;
    std::unique_ptr<Ui::IndexTitleDialog> ui_;
    QButtonGroup* indexGroup_ = nullptr;
    QButtonGroup* titleGroup_ = nullptr;
    QString startText_;
    int indexChoice_ = -1;
    int titleChoice_ = -1;
};

// The INDEX-TITLE button: both choices start at Manual, the dialog runs modally. True on OK,
// when the caller applies `choices` (ApplyIndexTitleChoices) to the source pane.
bool RunIndexTitleDialog(IndexTitleChoices& choices, const IndexTitleDialogServices& services,
                         QWidget* parent);

}  // namespace tunovex
