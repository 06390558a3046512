#include "encode/window/CEncodeProcessDlg.h"

#include <sys/stat.h>

namespace tunovex {

CEncodeProcessDlg::CEncodeProcessDlg(QWidget* parent, const ProgramPaths& paths,
                                     SettingsStore& settings,
                                     const Mp3EncoderFactory& encoderFactory)
    : QDialog(parent), settings_(settings), poster_(this) {
    setProperty("dialogId", kDialogId);
    setWindowTitle(QStringLiteral("Encode Process"));
    setVisible(false);

    encoder_ = encoderFactory(poster_, encoderStatus_);
    if (!encoder_) {
        return;
    }
    // An existing folder is fine; one that cannot be made shows up when a job first writes there.
    tempDirectory_ = paths.tempDirectory();
    ::mkdir(tempDirectory_.c_str(), 0755);
    keyFilePath_ = paths.keyFilePath();
    sync_ = settings_.GetInt(kSettingsSection, "sync", 0);
    readyMarker_ = kReadyMarker;
}

CEncodeProcessDlg::~CEncodeProcessDlg() {
    if (IsReady()) {
        settings_.SetInt(kSettingsSection, "Sync", sync_);
    }
}

}  // namespace tunovex
