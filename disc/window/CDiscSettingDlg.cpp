/*
 * Puts a DiscSettingModel behind the Disc Setting widgets. Every user action calls the model first
 * and then UpdateControls, which copies the model's drive, speed, bit rate and CD+G state back
 * into the widgets, so the model decides what is shown and a refused choice snaps back. Failures
 * come back as a Status and reach the user only through Report. The model's two hooks tie its busy
 * state to the application's wait cursor and its own changes to a refresh of the controls. A show
 * or hide made by a call, not by the window system, applies the drive listed in the combo again.
 */
#include "disc/window/CDiscSettingDlg.h"

#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QSpinBox>

#include "disc/capture/DiscSettingTables.h"
#include "ui_130-disc-setting.h"

namespace tunovex {

CDiscSettingDlg::CDiscSettingDlg(CCaptureSession* session, DiscSettingOwner& owner,
                                 DiscSettingSlots& discSlots, const SettingsStore& settings,
                                 Prompt& prompt, QWidget* parent)
    : QDialog(parent),
      ui_(std::make_unique<Ui::DiscSettingDialog>()),
      model_(session, owner, discSlots),
      prompt_(prompt) {
    ui_->setupUi(this);
    // Stored into the slots the model was built on before any control is filled; 0 is passed as
    // the fallback value.
    discSlots.sync = settings.GetInt(kSettingsSection, "sync", 0);
    // An indicator: it shows the drive's sub-code, a click changes nothing.
    ui_->cdgIndicator->setAttribute(Qt::WA_TransparentForMouseEvents);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setVisible(false);
    for (const std::string& name : model_.DriveNames()) {
        ui_->driveCombo->addItem(QString::fromStdString(name));
    }
    for (const SpeedChoice& speed : kSpeedChoices) {
        ui_->speedCombo->addItem(QString::fromLatin1(speed.text));
    }
    for (const BitRateChoice& rate : kBitRateChoices) {
        ui_->bitRateCombo->addItem(QString::fromLatin1(rate.text));
    }
    // Runs after all three combos are filled, so the indices the model returns exist in them.
    UpdateControls();
    ui_->syncBox->setValue(model_.sync());

    model_.SetHooks({[](bool busy) {
                         if (busy) {
                             QApplication::setOverrideCursor(Qt::WaitCursor);
                         } else {
                             QApplication::restoreOverrideCursor();
                         }
                     },
                     [this] { UpdateControls(); }});
    // activated is emitted only for a choice the user makes, so the setCurrentIndex calls in
    // UpdateControls never come back here.
    connect(ui_->driveCombo, &QComboBox::activated, this, [this](int index) {
        const int before = model_.driveSelection();
        Report(model_.UseListedDrive(index));
        UpdateControls();
        const std::string path = model_.DrivePath(model_.driveSelection());
        // The handler is told only when the model's selection really moved, which it need not do
        // when UseListedDrive fails, and only for a drive that has a path.
        if (model_.driveSelection() != before && driveChosen_ && !path.empty()) {
            driveChosen_(path);
        }
    });
    connect(ui_->speedCombo, &QComboBox::activated, this, [this](int position) {
        model_.ChooseSpeed(position);
        UpdateControls();
    });
    connect(ui_->bitRateCombo, &QComboBox::activated, this, [this](int position) {
        model_.ChooseBitRate(position);
        UpdateControls();
    });
    connect(ui_->ejectButton, &QPushButton::clicked, this, [this] { Report(model_.Eject()); });
    connect(ui_->loadButton, &QPushButton::clicked, this, [this] { Report(model_.Load()); });
    connect(ui_->okButton, &QPushButton::clicked, this, &QDialog::accept);
}

CDiscSettingDlg::~CDiscSettingDlg() = default;

void CDiscSettingDlg::UpdateControls() {
    ui_->driveCombo->setCurrentIndex(model_.driveSelection());
    ui_->speedCombo->setCurrentIndex(model_.speedPosition());
    ui_->bitRateCombo->setCurrentIndex(model_.bitRatePosition());
    // Disabled as well as unchecked when the flag is off, so the indicator greys out rather than
    // just clearing.
    ui_->cdgIndicator->setEnabled(model_.cdgIndicator());
    ui_->cdgIndicator->setChecked(model_.cdgIndicator());
}

// Success stays silent; any failure becomes a warning box with only an OK button.
void CDiscSettingDlg::Report(const Status& status) {
    if (!status.ok()) {
        prompt_.Ask({status.message(), kWindowCaption, PromptIcon::Warning, PromptButtons::Ok});
    }
}

void CDiscSettingDlg::ShowInFront() {
    show();
    raise();
    activateWindow();
}

void CDiscSettingDlg::accept() {
    // A value still being typed counts as what the box shows.
    ui_->syncBox->interpretText();
    model_.Accept(ui_->syncBox->value());
    QDialog::accept();
}

void CDiscSettingDlg::reject() {
    // Puts the box back to the value in force so the next show does not display an abandoned edit;
    // the drive chosen meanwhile is kept.
    ui_->syncBox->setValue(model_.sync());
    QDialog::reject();
}

// Centres on the parent's top-level window; with no parent the window stays where it is. Example:
// an owner at (100, 100) sized 800 by 600 has its centre at (499, 399), and a 400 by 300 dialog
// has rect().center() at (199, 149), so the dialog moves to (300, 250).
void CDiscSettingDlg::CentreOverParent() {
    const QWidget* owner = parentWidget() != nullptr ? parentWidget()->window() : nullptr;
    if (owner == nullptr) {
        return;
    }
    const QRect frame = owner->geometry();
    QPoint place = frame.center() - rect().center();
    // Never above or left of the screen: the owner's edge instead.
    if (place.x() < 0) {
        place.setX(frame.left());
    }
    if (place.y() < 0) {
        place.setY(frame.top());
    }
    move(place);
}

void CDiscSettingDlg::showEvent(QShowEvent* event) {
    // Centred only on the first show, so a later show keeps wherever the user moved it.
    if (!centred_) {
        centred_ = true;
        CentreOverParent();
    }
    QDialog::showEvent(event);
    // Spontaneous events come from the window system, such as minimising and restoring; only a
    // show() or hide() call applies the listed drive again.
    if (!event->spontaneous()) {
        Report(model_.UseListedDrive(ui_->driveCombo->currentIndex()));
        UpdateControls();
    }
}

void CDiscSettingDlg::hideEvent(QHideEvent* event) {
    QDialog::hideEvent(event);
    if (!event->spontaneous()) {
        Report(model_.UseListedDrive(ui_->driveCombo->currentIndex()));
        UpdateControls();
    }
}

}  // namespace tunovex
