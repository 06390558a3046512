#include "ui/window/CYesAllNoDlg.h"

#include <QScreen>
#include <QStyle>

#include <algorithm>

#include "ui_158-yes-all-no.h"

namespace tunovex {
namespace {

constexpr int kMaxLineChars = 70;  // in average character widths of the dialog's font

// One line of the message, at most `width` pixels wide: the longest path in it gives way first,
// from its middle, so its start and its last folder stay readable; a line without one is elided
// in the middle as a whole.
QString FitLine(const QFontMetrics& metrics, const QString& line, int width) {
    if (metrics.horizontalAdvance(line) <= width) {
        return line;
    }
    QStringList words = line.split(QLatin1Char(' '));
    qsizetype longest = -1;
    for (qsizetype k = 0; k < words.size(); ++k) {
        if (words[k].contains(QLatin1Char('/')) &&
            (longest < 0 || words[k].size() > words[longest].size())) {
            longest = k;
        }
    }
    if (longest >= 0) {
        const int others =
            metrics.horizontalAdvance(line) - metrics.horizontalAdvance(words[longest]);
        const QString path = metrics.elidedText(words[longest], Qt::ElideMiddle, width - others);
        if (path.size() > 1) {
            words[longest] = path;
            const QString fitted = words.join(QLatin1Char(' '));
            if (metrics.horizontalAdvance(fitted) <= width) {
                return fitted;
            }
        }
    }
    return metrics.elidedText(line, Qt::ElideMiddle, width);
}

}  // namespace

CYesAllNoDlg::CYesAllNoDlg(const QString& message, QWidget* parent)
    : QDialog(parent), ui_(std::make_unique<Ui::YesAllNoDialog>()) {
    ui_->setupUi(this);
    SetMessage(message);
    ui_->icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxQuestion).pixmap(32, 32));
    connect(ui_->yesButton, &QPushButton::clicked, this, [this] { done(kYes); });
    connect(ui_->allButton, &QPushButton::clicked, this, [this] { done(kAll); });
    connect(ui_->noButton, &QPushButton::clicked, this, [this] { done(kNo); });
    connect(ui_->cancelButton, &QPushButton::clicked, this, [this] { done(kCancel); });
}

CYesAllNoDlg::~CYesAllNoDlg() = default;

void CYesAllNoDlg::SetMessage(const QString& message) {
    const QFontMetrics metrics = ui_->message->fontMetrics();
    int width = kMaxLineChars * metrics.averageCharWidth();
    if (const QScreen* screen = this->screen()) {
        width = std::min(width, screen->availableGeometry().width() / 2);
    }
    QStringList lines = message.split(QLatin1Char('\n'));
    for (QString& line : lines) {
        line = FitLine(metrics, line, width);
    }
    const QString shown = lines.join(QLatin1Char('\n'));
    ui_->message->setText(shown);
    // What was cut is still there to read.
    ui_->message->setToolTip(shown == message ? QString() : message);
}

void CYesAllNoDlg::reject() {
    done(kCancel);
}

}  // namespace tunovex
