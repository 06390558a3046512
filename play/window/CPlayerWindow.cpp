/*
 * Builds and runs the karaoke player window. Open finds the song's media, reads the graphics and
 * opens the decoder, then picks a clock: an AudioClock on the sound device, or a WallClock when
 * there is no usable sound. A 10 ms timer calls Tick, which feeds the audio, reads the clock and
 * shows the picture for the sector at that position, along with the seek bar and time label.
 * Buttons, keys, the seek bar and the picture's menu all go through TogglePlay, Stop and SeekTo,
 * which keep clock_, timer_ and finished_ in step. note_ gathers graphics damage and the reason
 * for silence, and it is appended to every status line.
 */
#include "play/window/CPlayerWindow.h"

#include <QAudio>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMediaDevices>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QSlider>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

#include "core/CodePage.h"
#include "core/Prompt.h"
#include "core/SongNames.h"
#include "play/CdgRenderer.h"
#include "play/Mp3Decoder.h"
#include "play/SongGraphics.h"
#include "play/SongMedia.h"
#include "play/WallClock.h"
#include "play/window/AudioClock.h"
#include "play/window/CdgView.h"

namespace tunovex::play {
namespace {

// Shorter than one sector, which lasts 1/75 s (about 13.3 ms) by the length calculation in Open.
constexpr int kTickMillis = 10;
constexpr int kSeekStepMillis = 5000;

QString Utf8(const std::string& text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// Minutes are not wrapped into hours: 3,725,000,000 µs is 3725 s, shown as "62:05". Negative
// values show as "0:00".
QString Clock(int64_t micros) {
    const int64_t seconds = std::max<int64_t>(micros, 0) / 1000000;
    return QStringLiteral("%1:%2").arg(seconds / 60).arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

}  // namespace

CPlayerWindow::CPlayerWindow(const PlayerServices& services, QWidget* parent)
    : QWidget(parent, Qt::Window), services_(services) {
    // The window deletes itself when closed, so the pointer Open returns dangles after that.
    setAttribute(Qt::WA_DeleteOnClose);
    BuildControls();
}

CPlayerWindow::~CPlayerWindow() = default;

void CPlayerWindow::BuildControls() {
    view_ = new CdgView(this);
    view_->setObjectName(QStringLiteral("picture"));
    view_->onContextMenu = [this](const QPoint& at) { ShowPictureMenu(at); };
    view_->onDoubleClick = [this] { ToggleFullScreen(); };

    controls_ = new QWidget(this);
    playButton_ = new QPushButton(QStringLiteral("Pause"), controls_);
    playButton_->setObjectName(QStringLiteral("play"));
    stopButton_ = new QPushButton(QStringLiteral("Stop"), controls_);
    stopButton_->setObjectName(QStringLiteral("stop"));
    seekBar_ = new QSlider(Qt::Horizontal, controls_);
    seekBar_->setObjectName(QStringLiteral("seek"));
    // Slider values are milliseconds: a single step is one second and a page step is ten.
    seekBar_->setSingleStep(1000);
    seekBar_->setPageStep(10000);
    timeLabel_ = new QLabel(controls_);
    volume_ = new QSlider(Qt::Horizontal, controls_);
    volume_->setObjectName(QStringLiteral("volume"));
    volume_->setRange(0, 100);
    volume_->setValue(80);
    volume_->setMaximumWidth(120);
    auto* fullScreen = new QPushButton(QStringLiteral("Full Screen"), controls_);
    fullScreen->setObjectName(QStringLiteral("fullScreen"));
    // Buttons take no keyboard focus, so Space always pauses instead of pressing one.
    for (QPushButton* button : {playButton_, stopButton_, fullScreen}) {
        button->setFocusPolicy(Qt::NoFocus);
    }
    auto* row = new QHBoxLayout(controls_);
    row->setContentsMargins(6, 2, 6, 2);
    row->addWidget(playButton_);
    row->addWidget(stopButton_);
    row->addWidget(seekBar_, 1);
    row->addWidget(timeLabel_);
    row->addWidget(new QLabel(QStringLiteral("Volume"), controls_));
    row->addWidget(volume_);
    row->addWidget(fullScreen);

    status_ = new QLabel(this);
    status_->setObjectName(QStringLiteral("status"));
    status_->setContentsMargins(6, 0, 6, 2);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(view_, 1);
    column->addWidget(controls_);
    column->addWidget(status_);

    connect(playButton_, &QPushButton::clicked, this, [this] { TogglePlay(); });
    connect(stopButton_, &QPushButton::clicked, this, [this] { Stop(); });
    connect(fullScreen, &QPushButton::clicked, this, [this] { ToggleFullScreen(); });
    // Dragging shows the picture under the handle; the sound follows when it is let go.
    connect(seekBar_, &QSlider::sliderMoved, this,
            [this](int millis) { ShowPosition(int64_t{millis} * 1000, false); });
    // actionTriggered fires before the slider's value changes, so the seek is posted to the event
    // loop to read the new value. Drags are left to sliderMoved and sliderReleased.
    connect(seekBar_, &QSlider::actionTriggered, this, [this](int action) {
        if (action != QAbstractSlider::SliderMove) {
            QTimer::singleShot(0, this, [this] { SeekTo(int64_t{seekBar_->value()} * 1000); });
        }
    });
    connect(seekBar_, &QSlider::sliderReleased, this,
            [this] { SeekTo(int64_t{seekBar_->value()} * 1000); });
    // The slider's 0–100 is read as a logarithmic level and turned into the linear gain the sink
    // takes. With the wall clock, audio_ is null and the slider is disabled.
    connect(volume_, &QSlider::valueChanged, this, [this](int value) {
        if (audio_ != nullptr) {
            audio_->SetVolume(QAudio::convertVolume(value / 100.0, QAudio::LogarithmicVolumeScale,
                                                    QAudio::LinearVolumeScale));
        }
    });

    timer_ = new QTimer(this);
    timer_->setTimerType(Qt::PreciseTimer);
    connect(timer_, &QTimer::timeout, this, [this] { Tick(); });
}

CPlayerWindow* CPlayerWindow::Open(const std::string& songPath, const PlayerServices& services,
                                   QWidget* parent) {
    const auto refuse = [&](const std::string& text) -> CPlayerWindow* {
        services.prompt.Ask({text, kWindowCaption, PromptIcon::Warning, PromptButtons::Ok});
        return nullptr;
    };
    SongMedia media;
    if (Status found = FindSongMedia(songPath, media); !found.ok()) {
        return refuse(found.message());
    }
    SongGraphics graphics;
    const Status read = ReadSongGraphics(media.graphicsPath, graphics);
    // Unreadable graphics are refused only when there is no audio either; otherwise the song can
    // still play its sound.
    if (!read.ok() && media.audioPath.empty()) {
        return refuse(read.message());
    }
    auto decoder = std::make_unique<Mp3Decoder>();
    if (!media.audioPath.empty()) {
        if (Status opened = decoder->Open(media.audioPath); !opened.ok()) {
            // Both the graphics and the audio failed, so both reasons are shown.
            if (!read.ok()) {
                return refuse(read.message() + "\n" + opened.message());
            }
            // The reason is kept, so that it becomes the wall-clock note if no AudioClock is made.
            media.audioProblem = opened.message();
        }
    }

    auto* window = new CPlayerWindow(services, parent);
    window->renderer_ = std::make_unique<CdgRenderer>(std::move(graphics.instructions));
    window->decoder_ = std::move(decoder);
    std::vector<std::string> notes;
    if (!read.ok()) {
        notes.push_back(read.message());
    }
    if (!graphics.warning.empty()) {
        notes.push_back(graphics.warning);
    }
    // Each note gets a period, and notes are joined by spaces: "A" and "B" become "A. B.".
    window->note_ = [&notes] {
        std::string joined;
        for (const std::string& note : notes) {
            joined += (joined.empty() ? "" : " ") + note + ".";
        }
        return joined;
    }();

    // Graphics run at 75 sectors a second: 4500 sectors give 60,000,000 µs. With audio, the longer
    // of the two lengths is used.
    int64_t length = int64_t{graphics.lengthSectors} * 1000000 / 75;
    if (window->decoder_->isOpen()) {
        length =
            std::max(length, window->decoder_->lengthFrames() * 1000000 / window->decoder_->rate());
        const QAudioDevice device =
            services.audioDevice ? services.audioDevice() : QMediaDevices::defaultAudioOutput();
        // A null device, or an AudioClock that fails to open, leaves clock_ empty; the wall clock
        // is then used below, with the reason as its note.
        if (device.isNull()) {
            media.audioProblem = "no audio device";
        } else {
            auto audio = std::make_unique<AudioClock>(device, *window->decoder_);
            if (Status opened = audio->Open(); opened.ok()) {
                // audio_ is a non-owning pointer to the object clock_ owns, kept for Feed,
                // Finished and SetVolume.
                window->audio_ = audio.get();
                window->clock_ = std::move(audio);
            } else {
                media.audioProblem = opened.message();
            }
        }
    }
    window->lengthMicros_ = length;
    // The seek bar counts milliseconds, so an int covers about 24 days.
    window->seekBar_->setRange(0, static_cast<int>(length / 1000));
    if (!window->clock_) {
        window->UseWallClock(media.audioProblem, 0);
    }

    // Title and singer are code-page text; the file name is the file system's own.
    std::string caption = services.codePage.ToUtf8(media.title);
    if (caption.empty()) {
        caption = std::string(FileNameOf(songPath));
    }
    if (!media.singer.empty()) {
        caption += " - " + services.codePage.ToUtf8(media.singer);
    }
    window->setWindowTitle(Utf8(caption));
    window->resize(640, 560);
    window->show();
    // Focus goes to the picture; keys it does not handle reach this window's keyPressEvent.
    window->view_->setFocus();
    // Forced, so the first picture is drawn whatever shownSector_ holds.
    window->ShowPosition(0, true);
    // The clock is not playing yet, so this starts playback.
    window->TogglePlay();
    return window;
}

void CPlayerWindow::UseWallClock(const std::string& reason, int64_t micros) {
    // Cleared before clock_ is replaced, because that assignment destroys the AudioClock audio_
    // points to.
    audio_ = nullptr;
    clock_ = std::make_unique<WallClock>();
    clock_->Seek(micros);
    volume_->setEnabled(false);
    std::string note = "No sound (" + reason + "): the picture keeps time by the wall clock.";
    // Each fallback's reason goes ahead of any graphics notes already gathered.
    note_ = note_.empty() ? note : note + " " + note_;
}

bool CPlayerWindow::playing() const {
    return clock_ && clock_->playing();
}

QString CPlayerWindow::statusText() const {
    return status_->text();
}

void CPlayerWindow::ShowState(const char* state) {
    playButton_->setText(playing() ? QStringLiteral("Pause") : QStringLiteral("Play"));
    status_->setText(QString::fromLatin1(state) +
                     (note_.empty() ? QString() : QStringLiteral(". ") + Utf8(note_)));
}

void CPlayerWindow::TogglePlay() {
    if (playing()) {
        clock_->Pause();
        timer_->stop();
        ShowPosition(clock_->PositionMicros(), false);
        ShowState("Paused");
        return;
    }
    // After the song has finished, Play starts it again from the beginning.
    if (finished_) {
        finished_ = false;
        clock_->Seek(0);
    }
    clock_->Play();
    timer_->start(kTickMillis);
    ShowState("Playing");
}

void CPlayerWindow::Stop() {
    // Paused before seeking, because Seek on a playing AudioClock would restart the sink.
    clock_->Pause();
    timer_->stop();
    clock_->Seek(0);
    finished_ = false;
    ShowPosition(0, false);
    ShowState("Stopped");
}

void CPlayerWindow::SeekTo(int64_t micros) {
    // Clamped, so keys and the seek bar cannot go before the start or past the length.
    micros = std::clamp<int64_t>(micros, 0, lengthMicros_);
    finished_ = false;
    clock_->Seek(micros);
    ShowPosition(micros, false);
}

void CPlayerWindow::Tick() {
    if (audio_ != nullptr) {
        if (Status fed = audio_->Feed(); !fed.ok()) {
            // The position is read before UseWallClock destroys the AudioClock, so the silent
            // picture carries on from where the sound stopped.
            const int64_t at = audio_->PositionMicros();
            UseWallClock(fed.message(), at);
            clock_->Play();
            ShowState("Playing");
        }
    }
    const int64_t position = clock_->PositionMicros();
    // With sound the song ends with its music; without, when the longer of the two would.
    const bool ended = audio_ != nullptr ? audio_->Finished() : position >= lengthMicros_;
    if (ended) {
        clock_->Pause();
        timer_->stop();
        finished_ = true;
        // Clamped, so the time label never reads past the length when the wall clock overshoots
        // between ticks.
        ShowPosition(std::min(position, lengthMicros_), false);
        ShowState("Finished");
        return;
    }
    ShowPosition(position, false);
}

void CPlayerWindow::ShowPosition(int64_t micros, bool force) {
    const uint32_t sector = SectorAt(micros);
    // Most ticks fall within the same sector, so a picture is rendered only when the sector
    // changes, unless forced.
    if (sector != shownSector_ || force) {
        const CdgPicture& picture = renderer_->RenderAt(sector);
        // The image shares the renderer's pixels; the view copies what it needs to paint.
        image_ = QImage(reinterpret_cast<const uchar*>(picture.pixels()), CdgPicture::kWidth,
                        CdgPicture::kHeight, CdgPicture::kWidth * 4, QImage::Format_RGB32);
        view_->SetImage(image_);
        shownSector_ = sector;
    }
    // While the user holds the handle, it stays where the user put it.
    if (!seekBar_->isSliderDown()) {
        // Blocked, so this update from the clock emits none of the slider's signals.
        const QSignalBlocker quiet(seekBar_);
        seekBar_->setValue(static_cast<int>(micros / 1000));
    }
    timeLabel_->setText(Clock(micros) + QStringLiteral(" / ") + Clock(lengthMicros_));
}

void CPlayerWindow::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
        case Qt::Key_Space:
            TogglePlay();
            break;
        case Qt::Key_F11:
            ToggleFullScreen();
            break;
        case Qt::Key_Escape:
            if (isFullScreen()) {
                LeaveFullScreen();
            } else {
                close();
            }
            break;
        case Qt::Key_Left:
        case Qt::Key_Right: {
            // Five seconds either way; SeekTo clamps the result at zero and at the length.
            const int64_t step = int64_t{kSeekStepMillis} * 1000;
            SeekTo(clock_->PositionMicros() + (event->key() == Qt::Key_Left ? -step : step));
            break;
        }
        default:
            QWidget::keyPressEvent(event);
    }
}

void CPlayerWindow::ToggleFullScreen() {
    if (isFullScreen()) {
        LeaveFullScreen();
    } else {
        ShowFullScreenOn(screen());
    }
}

void CPlayerWindow::ShowFullScreenOn(QScreen* target) {
    // The window returns to normal before it changes screen and goes full screen again.
    if (isFullScreen()) {
        showNormal();
    }
    if (target != nullptr && target != screen()) {
        // Before the native window exists, windowHandle is null and only move is applied.
        if (windowHandle() != nullptr) {
            windowHandle()->setScreen(target);
        }
        move(target->geometry().topLeft());
    }
    // In full screen, the picture is shown alone.
    controls_->hide();
    status_->hide();
    showFullScreen();
    view_->setFocus();
}

void CPlayerWindow::LeaveFullScreen() {
    showNormal();
    controls_->show();
    status_->show();
    view_->setFocus();
}

void CPlayerWindow::ShowPictureMenu(const QPoint& globalPosition) {
    QMenu menu(this);
    menu.addAction(playing() ? QStringLiteral("Pause") : QStringLiteral("Play"), this,
                   [this] { TogglePlay(); });
    menu.addAction(QStringLiteral("Stop"), this, [this] { Stop(); });
    QMenu* screens = menu.addMenu(QStringLiteral("Full Screen On"));
    const QList<QScreen*> all = QGuiApplication::screens();
    // Screens are numbered from 1 in the menu.
    for (int i = 0; i < all.size(); ++i) {
        QScreen* target = all[i];
        const QRect area = target->geometry();
        screens->addAction(QStringLiteral("Screen %1: %2 (%3 x %4)")
                               .arg(i + 1)
                               .arg(target->name())
                               .arg(area.width())
                               .arg(area.height()),
                           this, [this, target] { ShowFullScreenOn(target); });
    }
    if (isFullScreen()) {
        menu.addAction(QStringLiteral("Leave Full Screen"), this, [this] { LeaveFullScreen(); });
    }
    // exec blocks until an entry is chosen or the menu is closed; the chosen entry's lambda then
    // runs.
    menu.exec(globalPosition);
}

}  // namespace tunovex::play
