#pragma once

#include <QDialog>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "core/AppLog.h"
#include "core/ProgramPaths.h"
#include "core/SettingsStore.h"
#include "encode/Mp3Encoder.h"
#include "encode/window/QtEventPoster.h"

namespace tunovex {

// Makes the encoder component; null, with the reason in `status`, when it cannot be loaded.
using Mp3EncoderFactory =
    std::function<std::unique_ptr<Mp3Encoder>(EventPoster& poster, Status& status)>;

// The Encode Process window: created hidden when the program starts, it hosts the encoder
// component and holds the engine's working state for the whole run. Its ready marker tells the
// main window that the encoder could be loaded.
class CEncodeProcessDlg : public QDialog {
public:
    static constexpr int kDialogId = 144;
    static constexpr uint32_t kReadyMarker = 0x12345678;

    CEncodeProcessDlg(QWidget* parent, const ProgramPaths& paths, SettingsStore& settings,
                      const Mp3EncoderFactory& encoderFactory);
    ~CEncodeProcessDlg() override;

    bool IsReady() const { return readyMarker_ == kReadyMarker; }
    const Status& encoderStatus() const { return encoderStatus_; }
    Mp3Encoder* encoder() const { return encoder_.get(); }
    const std::string& tempDirectory() const { return tempDirectory_; }
    const std::string& keyFilePath() const { return keyFilePath_; }

private:
    SettingsStore& settings_;
    QtEventPoster poster_;
    std::unique_ptr<Mp3Encoder> encoder_;
    Status encoderStatus_;
    std::string tempDirectory_;
    std::string keyFilePath_;
    int sync_ = 0;
    uint32_t readyMarker_ = 0;
};

}  // namespace tunovex
