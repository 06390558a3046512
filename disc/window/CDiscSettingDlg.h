#pragma once

#include <QDialog>

#include <functional>
#include <memory>
#include <string>

#include "core/Prompt.h"
#include "core/SettingsStore.h"
#include "disc/capture/DiscSettingModel.h"

namespace Ui {
class DiscSettingDialog;
}

namespace tunovex {

// The Disc Setting window (dialog 130): the CD drive, read speed, MP3 bit rate and sync value,
// the CD+G indicator, Eject and Load. Created hidden at start and shown by the main window's
// Settings button; showing or hiding it reads the disc of the drive chosen in its list. OK keeps
// the chosen drive and takes the typed sync value; Escape also keeps the drive but puts the sync
// value in force back into its box. Disc work shows the wait cursor.
class CDiscSettingDlg : public QDialog {
public:
    static constexpr int kDialogId = 130;

    CDiscSettingDlg(CCaptureSession* session, DiscSettingOwner& owner, DiscSettingSlots& discSlots,
                    const SettingsStore& settings, Prompt& prompt, QWidget* parent = nullptr);
    ~CDiscSettingDlg() override;

    // What the source pane lists through: the drives, and a drive's disc as track rows.
    PaneDiscDrives& discDrives() { return model_; }
    const DiscSettingModel& model() const { return model_; }
    // Called with a drive's path when the user chose another drive in the list.
    void SetDriveChosenHandler(std::function<void(const std::string& drivePath)> handler) {
        driveChosen_ = std::move(handler);
    }
    // Shows the window in front with the focus (the Settings button).
    void ShowInFront();

    void accept() override;
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void UpdateControls();
    void Report(const Status& status);
    void CentreOverParent();

    std::unique_ptr<Ui::DiscSettingDialog> ui_;
    DiscSettingModel model_;
    Prompt& prompt_;
    std::function<void(const std::string&)> driveChosen_;
    bool centred_ = false;
};

}  // namespace tunovex
