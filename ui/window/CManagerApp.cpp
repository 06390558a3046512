/*
 * Run stamps the version into the settings, builds the main window from the services and the log
 * owned here, and runs it modally; a failed Initialize returns 1 without showing it.
 */
#include "ui/window/CManagerApp.h"

#include "ui/window/CManagerDlg.h"

namespace tunovex {

CManagerApp::CManagerApp(AppServices services)
    : services_(std::move(services)), log_(services_.paths.programDirectory()) {}

CManagerApp::~CManagerApp() = default;

int CManagerApp::Run() {
    services_.settings.SetString(kSettingsSection, "version", kVersion);
    CManagerDlg dialog({services_.settings, services_.prompt, services_.paths, log_,
                        services_.encoderFactory, services_.defaultFolder, nullptr,
                        services_.engineView, services_.discManager});
    if (!dialog.Initialize()) {
        return 1;
    }
    // mainWindow_ points at a local, so it is set only while exec runs.
    mainWindow_ = &dialog;
    dialog.exec();
    mainWindow_ = nullptr;
    return 0;
}

}  // namespace tunovex
