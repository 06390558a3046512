// render-icon SVG OUTDIR NAME SIZE...: renders the scalable icon into
// OUTDIR/SIZExSIZE/apps/NAME.png for each size, the layout of the hicolor icon theme.
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

#include <cstdio>

int main(int argc, char* argv[]) {
    if (argc < 5) {
        std::fprintf(stderr, "usage: render-icon SVG OUTDIR NAME SIZE...\n");
        return 2;
    }
    // The offscreen platform lets the tool run without a display, for instance during a build.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QSvgRenderer svg(QString::fromLocal8Bit(argv[1]));
    if (!svg.isValid()) {
        std::fprintf(stderr, "render-icon: cannot read %s\n", argv[1]);
        return 1;
    }
    // Sizes start at argv[4] and each one is drawn afresh, with the SVG scaled to fill the whole
    // image; "render-icon a.svg out app 16 48" writes out/16x16/apps/app.png and
    // out/48x48/apps/app.png.
    for (int k = 4; k < argc; ++k) {
        // A word that is not a number converts to 0, which the check before writing refuses.
        const int size = QString::fromLatin1(argv[k]).toInt();
        const QString folder =
            QStringLiteral("%1/%2x%2/apps").arg(QString::fromLocal8Bit(argv[2])).arg(size);
        QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        svg.render(&painter);
        painter.end();
        const QString file = folder + u'/' + QString::fromLocal8Bit(argv[3]) + QStringLiteral(".png");
        // The first failure stops the run, and sizes written before it stay on disk.
        if (size <= 0 || !QDir().mkpath(folder) || !image.save(file, "PNG")) {
            std::fprintf(stderr, "render-icon: cannot write %s\n", qPrintable(file));
            return 1;
        }
    }
    return 0;
}
