/*
 * Shows the index-and-title choice dialog. It copies the owner's choices in when constructed and
 * mirrors them into two radio groups and the start-number edit. The controls are read back into
 * the members only on OK, and the destructor writes the members and the parsed start number to the
 * owner. After Cancel the owner therefore gets the choices as they stood at construction, or as
 * Append last set them.
 */
#include "core/window/CIndexTitleDlg.h"

#include <QButtonGroup>
#include <QRegularExpressionValidator>

#include "ui_131-index-title.h"

namespace tunovex {
namespace {

// A radio group with no choice (-1) shows no button checked.
void CheckChoice(QButtonGroup* group, int choice) {
    // button() gives null for an id that has no button, such as -1.
    QAbstractButton* button = group->button(choice);
    if (button != nullptr) {
        button->setChecked(true);
        return;
    }
    // An exclusive group cannot uncheck its checked button, so exclusivity is dropped while
    // clearing and restored afterwards.
    group->setExclusive(false);
    for (QAbstractButton* each : group->buttons()) {
        each->setChecked(false);
    }
    group->setExclusive(true);
}

}  // namespace

CIndexTitleDlg::CIndexTitleDlg(IndexTitleChoices& owner, const IndexTitleDialogServices& services,
                               QWidget* parent)
    : QDialog(parent),
      owner_(owner),
      services_(services),
      ui_(std::make_unique<Ui::IndexTitleDialog>()) {
    ui_->setupUi(this);
    // Digits only, as the template's number edit allows.
    ui_->editStartNumber->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("[0-9]*")), ui_->editStartNumber));

    indexGroup_ = new QButtonGroup(this);
    indexGroup_->addButton(ui_->radioIndexManual, kIndexManual);
    indexGroup_->addButton(ui_->radioIndexAuto, kIndexAuto);
    indexGroup_->addButton(ui_->radioIndexClear, kIndexClear);
    titleGroup_ = new QButtonGroup(this);
    titleGroup_->addButton(ui_->radioTitleManual, kTitleManual);
    titleGroup_->addButton(ui_->radioTitleFromNames, kTitleFromNames);
    titleGroup_->addButton(ui_->radioTitleImport, kTitleImport);
    titleGroup_->addButton(ui_->radioTitleSaveAs, kTitleExport);

    connect(ui_->buttonOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(ui_->buttonCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(ui_->buttonAppend, &QPushButton::clicked, this, [this] { OnAppend(); });

    indexChoice_ = owner_.indexChoice;
    titleChoice_ = owner_.titleChoice;
    UpdateControls();
}

CIndexTitleDlg::~CIndexTitleDlg() {
    owner_.indexChoice = indexChoice_;
    owner_.titleChoice = titleChoice_;
    owner_.startNumber = StartNumberFromText(startText_.toStdString());
}

void CIndexTitleDlg::UpdateControls() {
    ui_->editStartNumber->setText(startText_);
    CheckChoice(indexGroup_, indexChoice_);
    CheckChoice(titleGroup_, titleChoice_);
}

void CIndexTitleDlg::ReadControls() {
    startText_ = ui_->editStartNumber->text();
    indexChoice_ = indexGroup_->checkedId();
    titleChoice_ = titleGroup_->checkedId();
}

// Does nothing when NumberAfterLibrary gives no number. Otherwise UpdateControls rewrites every
// control from the members, so any unread edits on screen return to the stored choices alongside
// the new start number and automatic indexing.
void CIndexTitleDlg::OnAppend() {
    const std::optional<int> start =
        NumberAfterLibrary(services_.catalog, services_.targetDirectory, services_.prompt);
    if (!start) {
        return;
    }
    startText_ = QString::number(*start);
    indexChoice_ = kIndexAuto;
    UpdateControls();
}

void CIndexTitleDlg::accept() {
    // Reads the controls before the base accept, so the destructor hands back what was on screen.
    ReadControls();
    QDialog::accept();
}

// The inner scope destroys the dialog before returning, so `choices` already holds its results
// when the caller sees `accepted`.
bool RunIndexTitleDialog(IndexTitleChoices& choices, const IndexTitleDialogServices& services,
                         QWidget* parent) {
    choices.indexChoice = kIndexManual;
    choices.titleChoice = kTitleManual;
    bool accepted = false;
    {
        CIndexTitleDlg dialog(choices, services, parent);
        accepted = dialog.exec() == QDialog::Accepted;
    }
    return accepted;
}

}  // namespace tunovex
