// The reference for bench-startup: a minimal Qt Widgets program that shows a window listing the
// names of a folder's files (one row each).
#include <QApplication>
#include <QDir>
#include <QListView>
#include <QStringListModel>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    if (argc < 2) {
        return 2;
    }
    QStringListModel model(QDir(QString::fromLocal8Bit(argv[1])).entryList(QDir::Files));
    QListView view;
    view.setModel(&model);
    view.resize(850, 600);
    view.show();
    return app.exec();
}
