/*
 * Serves the panes with desktop services. EntryInfo names each entry's type and returns its icon
 * as an index into a growing icon list; icons and type names are cached by MIME name or suffix
 * key. Open launches an external opener, detached. The remaining methods move files to the home
 * trash, report a volume's free space and tell whether a path lies on an optical disc.
 */
#include "ui/window/QtShell.h"

#include <QFile>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QStorageInfo>

#include "ui/FreedesktopTrash.h"

namespace tunovex {

QUrl LocalFileUrl(const std::string& path) {
    return QUrl::fromEncoded("file://" + QByteArray::fromStdString(path).toPercentEncoding("/"),
                             QUrl::StrictMode);
}

QtShell::QtShell() = default;

// Icons are only ever appended, so an index stays valid. The first icon stored under a key wins,
// and a later icon for the same key is ignored.
int QtShell::IconIndex(const QString& key, const QIcon& icon) {
    const auto found = iconByKey_.constFind(key);
    if (found != iconByKey_.constEnd()) {
        return found.value();
    }
    icons_.push_back(icon);
    iconByKey_.insert(key, static_cast<int>(icons_.size() - 1));
    return static_cast<int>(icons_.size() - 1);
}

ShellEntryInfo QtShell::EntryInfo(const std::string& path, bool isFolder) {
    if (isFolder) {
        return {IconIndex(QStringLiteral("inode/directory"),
                          QFileIconProvider().icon(QFileIconProvider::Folder)),
                "Folder"};
    }
    // Matches by file name alone; the file's contents are never read.
    const QMimeType mime =
        mimeDatabase_.mimeTypeForFile(QString::fromStdString(path), QMimeDatabase::MatchExtension);
    const QString name = mime.name();
    auto typeName = typeNameByMime_.constFind(name);
    // All unknown suffixes share the default type's icon key. Their names are cached under
    // "suffix/" keys: "x.cdg" gives "CDG File", and a name without a suffix gives "File".
    if (mime.isDefault()) {
        // Unknown to the desktop (".cdg", ".qdx", ".bin"): name the kind after its suffix.
        const QString suffix = QFileInfo(QString::fromStdString(path)).suffix().toUpper();
        const QString key = QStringLiteral("suffix/") + suffix;
        if (!typeNameByMime_.contains(key)) {
            typeNameByMime_.insert(key, suffix.isEmpty()
                                            ? std::string("File")
                                            : (suffix + QStringLiteral(" File")).toStdString());
        }
        return {IconIndex(name, QFileIconProvider().icon(QFileIconProvider::File)),
                typeNameByMime_.value(key)};
    }
    if (typeName == typeNameByMime_.constEnd()) {
        typeName = typeNameByMime_.insert(name, mime.comment().toStdString());
    }
    if (!iconByKey_.contains(name)) {
        // Tries the type's own theme icon first, then its generic icon, then the plain file icon.
        QIcon icon = QIcon::fromTheme(mime.iconName());
        if (icon.isNull()) {
            icon = QIcon::fromTheme(mime.genericIconName(),
                                    QFileIconProvider().icon(QFileIconProvider::File));
        }
        return {IconIndex(name, icon), typeName.value()};
    }
    return {iconByKey_.value(name), typeName.value()};
}

Status QtShell::Open(const std::string& path, const std::string& workingDirectory) {
    // Our own launch rather than QDesktopServices, which fails without saying what it tried.
    const QString opener = QStandardPaths::findExecutable(QString::fromLatin1(kOpener));
    if (opener.isEmpty()) {
        return Status::Failure(StatusCode::NotFound, "Cannot open " + path +
                                                         ": no program to open it was found (" +
                                                         kOpener + " is not on the PATH).");
    }
    QProcess process;
    process.setProgram(opener);
    // A name that is not valid UTF-8 goes as a "file:" address, which keeps every byte.
    const QString decoded = QFile::decodeName(path.c_str());
    // A name whose bytes are not valid UTF-8 changes when decoded and encoded again, so the
    // comparison fails and the URL form is used.
    const bool roundTrips = QFile::encodeName(decoded).toStdString() == path;
    process.setArguments(
        {roundTrips ? decoded : QString::fromLatin1(LocalFileUrl(path).toEncoded())});
    process.setWorkingDirectory(QFile::decodeName(workingDirectory.c_str()));
    // A null stdin keeps the detached child from reading the application's input.
    process.setStandardInputFile(QProcess::nullDevice());
    if (!process.startDetached()) {
        return Status::Failure(StatusCode::IoError, "Cannot open " + path + ": " +
                                                        opener.toStdString() +
                                                        " could not be started (" +
                                                        process.errorString().toStdString() + ").");
    }
    return Status::Success();
}

Status QtShell::MoveToTrash(const std::string& path) {
    // Qt's own trash takes names as text and loses bytes that are not valid UTF-8.
    return FreedesktopTrash(FreedesktopTrash::HomeTrash()).Move(path);
}

VolumeSpace QtShell::SpaceOf(const std::string& path) {
    const QStorageInfo volume(QString::fromStdString(path));
    // An invalid or unready volume gives a default-constructed VolumeSpace.
    if (!volume.isValid() || !volume.isReady()) {
        return {};
    }
    // bytesAvailable is the space open to the current user, which can be less than the volume's
    // total free space.
    return {true, volume.rootPath().toStdString(), static_cast<uint64_t>(volume.bytesAvailable())};
}

bool QtShell::IsOnCdRom(const std::string& path) {
    const QStorageInfo volume(QString::fromStdString(path));
    const QByteArray type = volume.fileSystemType();
    // True only for a device under /dev/sr carrying an ISO 9660 or UDF file system.
    return volume.isValid() && volume.device().startsWith("/dev/sr") &&
           (type == "iso9660" || type == "udf");
}

}  // namespace tunovex
