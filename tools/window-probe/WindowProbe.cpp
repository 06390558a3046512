// Loaded into a Qt Widgets program with LD_PRELOAD, it watches the program start as a user
// would see it: the first time an item view in a visible window paints with at least
// TUNOVEX_PROBE_ROWS rows, it writes "shown rows=N" to the file descriptor TUNOVEX_PROBE_FD.
// Then it presses the buttons named in TUNOVEX_PROBE_CLICK (texts separated by ';') and closes
// the window, as a user would. A modal window that a press opens (a message box) is reported
// as "modal TEXT" and closed, so the program never waits for an answer nobody gives. The startup
// benchmark and the package test drive installed and reference programs with it; nothing of it is
// linked into the product.
#include <unistd.h>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

int EnvironmentNumber(const char* name, int fallback) {
    const char* value = std::getenv(name);
    return value != nullptr && value[0] != '\0' ? std::atoi(value) : fallback;
}

void Report(const std::string& line) {
    const int fd = EnvironmentNumber("TUNOVEX_PROBE_FD", 2);
    const std::string text = line + '\n';
    if (::write(fd, text.data(), text.size()) < 0) {
        std::perror("window probe");
    }
}

class WindowProbe : public QObject {
public:
    explicit WindowProbe(QObject* parent)
        : QObject(parent), rows_(EnvironmentNumber("TUNOVEX_PROBE_ROWS", 1)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (!done_ && event->type() == QEvent::Paint && watched->isWidgetType()) {
            auto* view = qobject_cast<QAbstractItemView*>(watched->parent());
            if (view != nullptr && view->viewport() == watched && view->model() != nullptr &&
                view->window()->isVisible() && view->model()->rowCount() >= rows_) {
                done_ = true;
                Report("shown rows=" + std::to_string(view->model()->rowCount()));
                QPointer<QWidget> window = view->window();
                // After this paint: the user acts on the window as drawn.
                QTimer::singleShot(0, [window] { Act(window); });
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    static void Act(const QPointer<QWidget>& window) {
        if (window.isNull()) {
            return;
        }
        const QString clicks = QString::fromLocal8Bit(qgetenv("TUNOVEX_PROBE_CLICK"));
        for (const QString& text : clicks.split(u';', Qt::SkipEmptyParts)) {
            bool found = false;
            for (QAbstractButton* button : window->findChildren<QAbstractButton*>()) {
                if (button->text() == text && button->isVisible() && button->isEnabled()) {
                    // Runs inside the modal window's own event loop, if the press opens one.
                    QTimer::singleShot(200, [] { CloseModal(); });
                    button->click();
                    found = true;
                    break;
                }
            }
            Report((found ? "clicked " : "no button ") + text.toStdString());
        }
        window->close();
    }

    static void CloseModal() {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal == nullptr) {
            return;
        }
        QString text = modal->windowTitle();
        for (const QLabel* label : modal->findChildren<QLabel*>()) {
            if (!label->text().isEmpty()) {
                text += u' ' + label->text();
            }
        }
        Report("modal " + text.toStdString());
        modal->close();
    }

    int rows_;
    bool done_ = false;
};

void InstallProbe() {
    // The application owns the probe, so it goes when the program ends.
    QCoreApplication* application = QCoreApplication::instance();
    application->installEventFilter(new WindowProbe(application));
}

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(InstallProbe)
