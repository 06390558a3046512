#pragma once

#include <QDialog>

#include <memory>
#include <string>

#include "core/AppLog.h"
#include "core/CodePage.h"
#include "core/ProgramPaths.h"
#include "core/Prompt.h"
#include "core/SettingsStore.h"
#include "encode/window/CEncodeProcessDlg.h"
#include "ui/FolderSettings.h"
#include "ui/SongPane.h"

class QLabel;

namespace tunovex {

class CSongFileList;
class QtShell;

struct MainWindowServices {
    SettingsStore& settings;
    Prompt& prompt;
    const ProgramPaths& paths;
    AppLog& log;
    const Mp3EncoderFactory& encoderFactory;
    std::string defaultFolder;  // a pane folder that was never saved starts here
};

// The main window, "Tunovex". It owns the engine's hidden windows for the whole run; closing it
// runs the shutdown sequence.
class CManagerDlg : public QDialog {
public:
    static constexpr int kInitialWidth = 850;
    static constexpr int kInitialHeight = 600;
    static constexpr int kExitButtonId = 1018;
    static constexpr int kTargetPaneId = 1001;
    static constexpr int kTargetSummaryId = 1016;
    static constexpr int kRenameByTagId = 1174;

    explicit CManagerDlg(const MainWindowServices& services, QWidget* parent = nullptr);
    ~CManagerDlg() override;

    // Creates the hidden windows, reads the folder settings and logs the start. False when the
    // encoder component is missing: the user has been told and the program must end.
    bool Initialize();

    const FolderSettings& folders() const { return folders_; }
    void SetTargetFolder(const std::string& folder);
    CEncodeProcessDlg* encodeProcess() const { return encodeProcess_.get(); }
    CSongFileList* targetPane() const { return targetList_; }

protected:
    void closeEvent(QCloseEvent* event) override;
    // Esc would end the dialog; it is ignored until the window is closing.
    void reject() override;

private:
    void Shutdown();
    void PlaceOnDesktop();

    MainWindowServices services_;
    FolderSettings folders_;
    std::unique_ptr<CEncodeProcessDlg> encodeProcess_;
    std::unique_ptr<QtShell> shell_;
    CodePage codePage_;
    SharedColumnOrder columnOrder_;
    std::unique_ptr<SongPane> target_;
    CSongFileList* targetList_ = nullptr;
    QLabel* targetLabel_ = nullptr;
    QLabel* summaryLabel_ = nullptr;
    bool closing_ = false;
};

}  // namespace tunovex
