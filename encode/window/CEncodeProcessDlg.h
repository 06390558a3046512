#pragma once

#include <QDialog>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/AppLog.h"
#include "core/LibraryCatalog.h"
#include "core/ProgramPaths.h"
#include "core/SettingsStore.h"
#include "disc/capture/DiscCaptureSession.h"
#include "disc/capture/DiscSettingOwner.h"
#include "disc/capture/DiscSettingSlots.h"
#include "disc/capture/DiscSettingTables.h"
#include "encode/DiscSettings.h"
#include "encode/EncodeJob.h"
#include "encode/EncodeJobView.h"
#include "encode/Mp3Encoder.h"
#include "encode/window/QtEventPoster.h"
#include "encode/window/QtJobEventLoop.h"

namespace Ui {
class EncodeProcessDialog;
}

namespace tunovex {

class DiscCapture;
class EncodeJobPanes;

// Makes the encoder component; null, with the reason in `status`, when it cannot be loaded.
using Mp3EncoderFactory =
    std::function<std::unique_ptr<Mp3Encoder>(EventPoster& poster, Status& status)>;

struct EncodeProcessServices {
    const ProgramPaths& paths;
    SettingsStore& settings;
    const Mp3EncoderFactory& encoderFactory;
    Prompt& prompt;
    AppLog& log;
    EncodeJobPanes& panes;
    // Where the disc library finds its drives: the window's capture session is made over it.
    // None: no session, and disc tracks are captured through `capture` if it is given.
    const DiscManagerServices* discManager = nullptr;
    DiscCapture* capture = nullptr;
};

// The Encode Process window (dialog 144): created hidden when the program starts, it hosts the
// encoder component, owns the library catalogue, the sector buffer and the capture session, and
// runs an encode job from Start. It keeps what the Disc Setting window chooses (drive, disc,
// speed, bit rate, CD+G mode) and the disc settings' sync value and CD-Text. Its ready marker
// tells the main window that the encoder could be loaded. Escape and the window's close request
// are refused: Close hides it.
class CEncodeProcessDlg : public QDialog,
                          public EncodeJobView,
                          public DiscSettingOwner,
                          private DiscSettings {
public:
    static constexpr int kDialogId = 144;
    static constexpr uint32_t kReadyMarker = 0x12345678;

    CEncodeProcessDlg(QWidget* parent, const EncodeProcessServices& services);
    ~CEncodeProcessDlg() override;

    bool IsReady() const { return readyMarker_ == kReadyMarker; }
    const Status& encoderStatus() const { return encoderStatus_; }
    Mp3Encoder* encoder() const { return encoder_.get(); }
    const std::string& tempDirectory() const { return tempDirectory_; }
    const std::string& keyFilePath() const { return keyFilePath_; }
    LibraryCatalog& catalog() { return catalog_; }
    // The job engine; null when the encoder could not be loaded.
    EncodeJob* job() const { return job_.get(); }
    // Shows the window in front with the focus.
    void ShowInFront();
    // The capture session; null without a disc library.
    CCaptureSession* session() const { return disc_ ? &disc_->session() : nullptr; }
    DiscSettingSlots& discSlots() { return discSlots_; }
    uint8_t speedIndex() const { return speedIndex_; }
    int32_t bitRate() const { return bitRate_; }

    // DiscSettingOwner
    int DriveIndex() const override { return driveIndex_; }
    void SetDriveIndex(int index) override { driveIndex_ = index; }
    const DiscToc* Toc() const override { return toc_; }
    void SetToc(const DiscToc* toc) override { toc_ = toc; }
    void SetSpeedIndex(uint8_t speedIndex) override { speedIndex_ = speedIndex; }
    int BitRateIndex() const override { return bitRateIndex_; }
    void SetBitRate(int index, int32_t bitsPerSecond) override;
    void SetCdgMode(bool on) override;
    void ShowCdgBox(bool shown) override;
    bool JobRunning() const override { return job_ && job_->running(); }

    // EncodeJobView
    int CreateIndexChoice() const override;
    void ShowFileName(const std::string& text) override;
    void ShowStatus(const std::string& text) override;
    void SetFileProgress(int position) override;
    void SetOverallRange(int maximum) override;
    void SetOverallProgress(int position) override;
    void EnableStart(bool enabled) override;
    void EnableStop(bool enabled) override;
    void EnableClose(bool enabled) override;
    void ShowCdgMode(bool on) override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    // DiscSettings: what the job reads when it encodes and converts.
    int32_t BitRate() const override { return bitRate_; }
    int32_t Sync() const override { return discSlots_.sync; }
    // Escape ends a dialog through reject; here only Close hides the window.
    void reject() override {}

private:
    std::unique_ptr<Ui::EncodeProcessDialog> ui_;
    SettingsStore& settings_;
    LibraryCatalog catalog_;
    QtEventPoster poster_;
    QtJobEventLoop events_;
    std::unique_ptr<Mp3Encoder> encoder_;
    Status encoderStatus_;
    DiscSettingSlots discSlots_;
    std::vector<uint8_t> sectorBuffer_;
    std::unique_ptr<DiscCaptureSession> disc_;
    int driveIndex_ = 0;
    const DiscToc* toc_ = nullptr;  // the selected drive's table, owned by the session
    uint8_t speedIndex_ = 0;
    int bitRateIndex_ = kDefaultBitRateChoice;
    int32_t bitRate_ = Mp3Encoder::kDefaultBitRate;
    std::unique_ptr<EncodeJob> job_;
    std::string tempDirectory_;
    std::string keyFilePath_;
    uint32_t readyMarker_ = 0;
    bool centred_ = false;
};

}  // namespace tunovex
