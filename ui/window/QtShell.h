#pragma once

#include <QHash>
#include <QIcon>
#include <QMimeDatabase>
#include <QUrl>
#include <QVector>

#include <string>

#include "ui/Shell.h"

namespace tunovex {

// A "file:" address of a path given as the file system's bytes; every byte survives, also in
// names that are not valid UTF-8.
QUrl LocalFileUrl(const std::string& path);

// The desktop services through Qt: type names and icons from the MIME database (looked up per
// kind of file, by name only, so listing a folder costs no extra file reads), xdg-open for
// opening, the freedesktop trash (on the names' bytes), QStorageInfo for volumes.
class QtShell : public Shell {
public:
    // The program that opens a file with the desktop's application for it.
    static constexpr const char* kOpener = "xdg-open";

    QtShell();

    ShellEntryInfo EntryInfo(const std::string& path, bool isFolder) override;
    Status Open(const std::string& path, const std::string& workingDirectory) override;
    Status MoveToTrash(const std::string& path) override;
    VolumeSpace SpaceOf(const std::string& path) override;
    bool IsOnCdRom(const std::string& path) override;

    // The icon of an index EntryInfo returned.
    QIcon Icon(int index) const { return icons_.value(index); }

private:
    int IconIndex(const QString& key, const QIcon& icon);

    QMimeDatabase mimeDatabase_;
    QVector<QIcon> icons_;
    QHash<QString, int> iconByKey_;
    QHash<QString, std::string> typeNameByMime_;
};

}  // namespace tunovex
