#pragma once

#include <QDialog>

#include <array>
#include <memory>
#include <string>

#include "core/AppLog.h"
#include "core/CodePage.h"
#include "core/IndexTitleChoices.h"
#include "core/ProgramPaths.h"
#include "core/Prompt.h"
#include "core/SettingsStore.h"
#include "encode/window/CEncodeProcessDlg.h"
#include "shop/ShopRunState.h"
#include "ui/FolderSettings.h"
#include "ui/Shell.h"
#include "ui/SongPane.h"
#include "ui/SongPaneJobPanes.h"

class QComboBox;
class QLabel;

namespace Ui {
class MainWindow;
}

namespace tunovex {

class CDiscSettingDlg;
class CFolderTreeDlg;
class CSongFileList;
class QtShell;
class ShopWindows;

struct MainWindowServices {
    SettingsStore& settings;
    Prompt& prompt;
    const ProgramPaths& paths;
    AppLog& log;
    const Mp3EncoderFactory& encoderFactory;
    std::string defaultFolder;       // a pane folder that was never saved starts here
    DiscCapture* capture = nullptr;  // the disc tracks' capture, where discs can be read
    // The engine's controls for this run; "Settings"/"EngineView" not 0 shows them every run.
    bool engineView = false;
    // Where the disc library finds the CD drives; none: no disc is read.
    const DiscManagerServices* discManager = nullptr;
};

// The main window, "Tunovex": the target pane with its folder box, the shop, help, log and
// rename buttons, and the engine's controls created hidden but wired; the engine view shows them
// (the source pane beside the target pane, and the engine's buttons). It owns the engine's
// hidden windows for the whole run; closing it runs the shutdown sequence.
class CManagerDlg : public QDialog {
public:
    static constexpr int kDialogId = 102;
    static constexpr int kInitialWidth = 850;
    static constexpr int kInitialHeight = 600;
    static constexpr int kSourcePane = 0;
    static constexpr int kTargetPane = 1;

    explicit CManagerDlg(const MainWindowServices& services, QWidget* parent = nullptr);
    ~CManagerDlg() override;

    // Creates the hidden windows, reads the folder settings, lists the target pane and logs the
    // start. False when the encoder component is missing: the user has been told and the
    // program must end.
    bool Initialize();

    int activePane() const { return activePane_; }
    bool engineView() const { return engineView_; }
    CSongFileList* pane(int which) const { return lists_[static_cast<size_t>(which)]; }
    CEncodeProcessDlg* encodeProcess() const { return encodeProcess_.get(); }
    CDiscSettingDlg* discSetting() const { return discSetting_.get(); }
    CFolderTreeDlg* folderTree(int which) const { return trees_[static_cast<size_t>(which)]; }
    QComboBox* folderBox(int which) const;
    QLabel* freeSpaceLabel(int which) const;
    FolderSettings CurrentFolders() const;

    // Changes a pane's folder as the browse button, the folder box and a typed path do: the
    // previous folder goes to the top of the box, the pane is listed. A folder that cannot be
    // opened is reported and nothing changes.
    bool ChangeFolder(int which, const std::string& folder);
    // The browse button of a pane: a folder chooser, then ChangeFolder. Where CD drives were
    // found, the source pane's button first offers them in a menu.
    void BrowseFolder(int which);
    // " (%s)  %3.2f Gb Free" of the volume holding `path`, beside pane `which`; nothing when the
    // volume cannot be asked (a folder that is gone).
    void ShowFreeSpace(int which, const std::string& path);
    void ShowVolumeSpace(int which, const VolumeSpace& space);
    void OpenHelp();
    // Lists the target pane again, as the active pane while it lists (after downloads).
    void RelistTarget();
    // The ENCODE command: the Encode Process window in front, the checked source songs that a
    // job can take kept checked, the others unchecked.
    void RunEncodeCommand();
    // Clears the check-all flag and its box.
    void ResetCheckAll();
    // The shop's windows: Search Songs, and the download runs after an order.
    ShopWindows& shopWindows() { return *shop_; }

protected:
    void closeEvent(QCloseEvent* event) override;
    // Esc would end the dialog; it is ignored until the window is closing.
    void reject() override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    // What the window frame adds around the client area; the minimum-size snap depends on it.
    virtual QMargins FrameMargins() const;

private:
    CSongFileList* MakePane(int which, QWidget* placeholder);
    void WireButtons();
    void Shutdown();
    void PlaceOnDesktop();
    void ApplyLayout();
    void ShowSummary(int which, const QString& text);
    // The summary and free-space labels of the panes that show, fitted to their texts.
    void LayoutStatusLabels();
    void LayoutPaneLabels(int which);
    static QString FreeSpaceLabelText(const VolumeSpace& space);
    void ReportFailure(const Status& status);
    void ListPane(int which);
    void SetOwnFiles(int which, bool ownFiles);
    void RunIndexTitle();
    // The disc settings and the source pane's drives, once the Encode Process window exists.
    void CreateDiscSetting();
    // The source box's entries for the drives, after its recent folders.
    void AddDriveEntries();
    bool IsDriveEntry(int index) const;
    std::optional<std::string> ChooseDriveOrFolder();
    void OpenWithDesktop(const std::string& path);

    MainWindowServices services_;
    std::unique_ptr<Ui::MainWindow> ui_;
    std::unique_ptr<QtShell> shell_;
    CodePage codePage_;
    SharedColumnOrder columnOrder_;
    std::array<std::unique_ptr<SongPane>, 2> panes_;
    std::array<CSongFileList*, 2> lists_{};
    std::array<CFolderTreeDlg*, 2> trees_{};
    std::array<QString, 2> summaryTexts_;
    std::array<VolumeSpace, 2> volumes_;
    std::unique_ptr<SongPaneJobPanes> jobPanes_;
    std::unique_ptr<CEncodeProcessDlg> encodeProcess_;
    std::unique_ptr<CDiscSettingDlg> discSetting_;
    IndexTitleChoices indexTitleChoices_;
    ShopRunState shopRunState_;
    std::unique_ptr<ShopWindows> shop_;
    bool engineView_ = false;
    int activePane_ = kTargetPane;
    bool closing_ = false;
    bool checkAll_ = false;
    bool initialized_ = false;
};

}  // namespace tunovex
