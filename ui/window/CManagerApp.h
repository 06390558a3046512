#pragma once

#include <memory>
#include <string>

#include "core/AppLog.h"
#include "core/ProgramPaths.h"
#include "core/Prompt.h"
#include "core/SettingsStore.h"
#include "encode/window/CEncodeProcessDlg.h"

namespace tunovex {

class CManagerDlg;

struct AppServices {
    SettingsStore& settings;
    Prompt& prompt;
    ProgramPaths paths;
    Mp3EncoderFactory encoderFactory;
    std::string defaultFolder;
    bool engineView = false;  // the engine's controls for this run, whatever the settings say
    // Where the disc library finds the CD drives; none: no disc is read.
    const DiscManagerServices* discManager = nullptr;
};

// The application: stamps the settings with the version, runs the main window as a modal dialog
// and returns the process's exit code.
class CManagerApp {
public:
    static constexpr const char* kVersion = "1.0";

    explicit CManagerApp(AppServices services);
    ~CManagerApp();

    // 0 after a normal close, 1 when the encoder component is missing.
    int Run();
    // The main window while Run is in progress.
    CManagerDlg* mainWindow() const { return mainWindow_; }

private:
    AppServices services_;
    AppLog log_;
    CManagerDlg* mainWindow_ = nullptr;
};

}  // namespace tunovex
