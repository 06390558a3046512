#pragma once

#include <QAudioDevice>
#include <QImage>
#include <QWidget>
#include <functional>
#include <memory>
#include <string>

#include "play/PlaybackClock.h"

class QLabel;
class QPushButton;
class QSlider;
class QTimer;

namespace tunovex {
class CodePage;
class Prompt;
}  // namespace tunovex

namespace tunovex::play {

class AudioClock;
class CdgRenderer;
class CdgView;
class Mp3Decoder;

struct PlayerServices {
    const CodePage& codePage;
    Prompt& prompt;
    // The device the sound goes to; a null device plays the song on the wall clock.
    std::function<QAudioDevice()> audioDevice;
};

// The karaoke player: the song's graphics in step with the samples the audio device has played
// (or with the wall clock when there is no sound), Play/Pause, Stop, a seek bar and the volume;
// F11 shows the picture alone on the whole screen the window is on, and the picture's menu
// takes it to any other screen. Space pauses and resumes. The caption names title and singer.
class CPlayerWindow : public QWidget {
public:
    ~CPlayerWindow() override;

    // The window for a ".cdg" or ".qdx" (with its partner ".mp3") or a "-qdx.mp3" song,
    // shown and playing; nullptr after telling the user why the song cannot be played.
    static CPlayerWindow* Open(const std::string& songPath, const PlayerServices& services,
                               QWidget* parent = nullptr);

    // What the picture shows now, for the tests.
    uint32_t shownSector() const { return shownSector_; }
    const QImage& shownImage() const { return image_; }
    bool playing() const;
    QString statusText() const;
    CdgView* view() const { return view_; }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    CPlayerWindow(const PlayerServices& services, QWidget* parent);

    void BuildControls();
    void Tick();
    void ShowPosition(int64_t micros, bool force);
    void TogglePlay();
    void Stop();
    void SeekTo(int64_t micros);
    void UseWallClock(const std::string& reason, int64_t micros);
    void ShowState(const char* state);
    void ToggleFullScreen();
    void ShowFullScreenOn(QScreen* screen);
    void LeaveFullScreen();
    void ShowPictureMenu(const QPoint& globalPosition);

    PlayerServices services_;
    std::unique_ptr<CdgRenderer> renderer_;
    std::unique_ptr<Mp3Decoder> decoder_;
    std::unique_ptr<PlaybackClock> clock_;
    AudioClock* audio_ = nullptr;  // the clock, when it is the audio device
    int64_t lengthMicros_ = 0;
    uint32_t shownSector_ = UINT32_MAX;
    QImage image_;
    std::string note_;  // why the picture runs on the wall clock, damage found in the graphics
    bool finished_ = false;

    CdgView* view_ = nullptr;
    QWidget* controls_ = nullptr;
    QPushButton* playButton_ = nullptr;
    QPushButton* stopButton_ = nullptr;
    QSlider* seekBar_ = nullptr;
    QLabel* timeLabel_ = nullptr;
    QSlider* volume_ = nullptr;
    QLabel* status_ = nullptr;
    QTimer* timer_ = nullptr;
};

}  // namespace tunovex::play
