/*
 * Moves an entry into a freedesktop.org trash while keeping its names as raw bytes. Move makes the
 * path absolute, then picks a trash on the entry's own device: the home trash when possible,
 * otherwise the volume's trash found through MountTop and VolumeTrash, because rename cannot cross
 * devices. It then claims a free name by creating the .trashinfo record exclusively, writes the
 * record, and renames the entry into files/. If a step after the claim fails, the record is
 * removed again.
 */
#include "ui/FreedesktopTrash.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <optional>

#include "core/SongNames.h"

namespace tunovex {
namespace {

Status SystemFailure(const std::string& path, int error) {
    return Status::Failure(StatusCode::IoError, path + ": " + std::strerror(error));
}

// lstat gives the device of a link itself. A path that cannot be read gives nullopt, which
// compares unequal to every device.
std::optional<dev_t> DeviceOf(const std::string& path) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0) {
        return std::nullopt;
    }
    return info.st_dev;
}

// Makes `path` and its missing parents, the new ones private to the user.
bool MakeFolders(const std::string& path) {
    struct stat info {};
    // stat follows links, so a link to a folder counts as a folder, while an existing non-folder
    // makes the whole call fail.
    if (::stat(path.c_str(), &info) == 0) {
        return S_ISDIR(info.st_mode);
    }
    const size_t slash = path.rfind('/');
    // Parents are made first. For "/a/b/c" the calls descend to "/a", whose slash at position 0
    // ends the recursion, and the folders are then made from the top down.
    if (slash != std::string::npos && slash > 0 && !MakeFolders(path.substr(0, slash))) {
        return false;
    }
    // EEXIST is accepted because another process may make the folder between the stat and the
    // mkdir.
    return ::mkdir(path.c_str(), 0700) == 0 || errno == EEXIST;
}

// The top of the mount holding `folder`: the highest folder above it on the same device.
std::string MountTop(const std::string& folder, dev_t device) {
    // The walk climbs while the parent is on the same device. For /media/usb/music on a mounted
    // stick whose mount point is /media/usb, /media is on another device, so the result is
    // /media/usb; a folder on the root device climbs to "/".
    std::string top = folder;
    while (top != "/") {
        const std::string parent(DirectoryOf(top).empty() ? "/" : DirectoryOf(top));
        if (DeviceOf(parent) != device) {
            break;
        }
        top = parent;
    }
    return top;
}

// The volume's own trash for this user, made when missing; none when the volume allows none.
std::optional<std::string> VolumeTrash(const std::string& top, dev_t device) {
    // An empty base for the root keeps the paths "/.Trash…" rather than "//.Trash…".
    const std::string base = top == "/" ? std::string() : top;
    const std::string uid = std::to_string(::getuid());
    struct stat shared {};
    const std::string sharedTrash = base + "/.Trash";
    // An administrator's shared trash counts only as a real sticky folder, never a link.
    if (::lstat(sharedTrash.c_str(), &shared) == 0 && S_ISDIR(shared.st_mode) &&
        (shared.st_mode & S_ISVTX) != 0) {
        const std::string own = sharedTrash + "/" + uid;
        // A folder that is made but lies on another device is useless, because rename could not
        // move the entry into it.
        if (MakeFolders(own) && DeviceOf(own) == device) {
            return own;
        }
    }
    // This is the fallback when there is no shared trash, or its per-user folder cannot be used.
    const std::string own = base + "/.Trash-" + uid;
    if (MakeFolders(own) && DeviceOf(own) == device) {
        return own;
    }
    return std::nullopt;
}

// Letters, digits, "-_.~" and "/" stay as they are; every other byte becomes %XX in capitals. A
// space becomes %20 and the byte 0xE9 becomes %E9, so bytes that are not UTF-8 survive.
std::string PercentEncoded(std::string_view bytes) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string encoded;
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        if ((byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') ||
            (byte >= '0' && byte <= '9') || byte == '-' || byte == '_' || byte == '.' ||
            byte == '~' || byte == '/') {
            encoded += c;
        } else {
            encoded += '%';
            encoded += kHex[byte >> 4];
            encoded += kHex[byte & 0x0F];
        }
    }
    return encoded;
}

// Local time in the form YYYY-MM-DDThh:mm:ss, with no zone; 32 bytes hold those 19 characters and
// the terminator.
std::string DeletionDate() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    ::localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &local);
    return text;
}

// "name", then "name.2.ext", "name.3.ext" ... for names already in the trash.
std::string Candidate(std::string_view name, int attempt) {
    if (attempt == 1) {
        return std::string(name);
    }
    const size_t dot = name.rfind('.');
    const std::string number = "." + std::to_string(attempt);
    // With no dot, or only a leading one, the number is appended: ".bashrc" becomes ".bashrc.2".
    // Otherwise it goes before the last dot: "song.mp3" on attempt 3 becomes "song.3.mp3", and
    // "a.tar.gz" becomes "a.tar.2.gz".
    if (dot == std::string_view::npos || dot == 0) {
        return std::string(name) + number;
    }
    return std::string(name.substr(0, dot)) + number + std::string(name.substr(dot));
}

// Loops over short writes and retries a write interrupted by a signal; a write of 0 bytes, or any
// other error, fails the whole call.
bool WriteAll(int fd, const std::string& text) {
    size_t written = 0;
    while (written < text.size()) {
        const ssize_t count = ::write(fd, text.data() + written, text.size() - written);
        if (count < 0 && errno == EINTR) {
            continue;
        }
        if (count <= 0) {
            return false;
        }
        written += static_cast<size_t>(count);
    }
    return true;
}

}  // namespace

std::string FreedesktopTrash::HomeTrash() {
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    // A relative XDG_DATA_HOME is ignored and HOME is used instead.
    if (dataHome != nullptr && dataHome[0] == '/') {
        return std::string(dataHome) + "/Trash";
    }
    const char* home = std::getenv("HOME");
    if (home == nullptr || home[0] != '/') {
        return {};  // no home: only the volumes' own trash folders
    }
    return std::string(home) + "/.local/share/Trash";
}

Status FreedesktopTrash::Move(const std::string& path) const {
    std::string absolute = path;
    if (absolute.empty() || absolute.front() != '/') {
        // getcwd with a null buffer allocates the text, which is freed right after joining.
        char* cwd = ::getcwd(nullptr, 0);
        absolute = JoinPath(cwd != nullptr ? cwd : "", path);
        std::free(cwd);
    }
    absolute = CollapseSeparators(absolute);
    // Trailing slashes are cut so that FileNameOf sees the last component: "/x/y/" becomes "/x/y",
    // while "/" stays as it is.
    while (absolute.size() > 1 && absolute.back() == '/') {
        absolute.pop_back();
    }
    const std::string name(FileNameOf(absolute));
    const std::string folder(DirectoryOf(absolute).empty() ? "/" : DirectoryOf(absolute));
    struct stat entry {};
    // An empty name, from a path that is the root, fails with EINVAL. lstat lets a link be trashed
    // as itself.
    if (name.empty() || ::lstat(absolute.c_str(), &entry) != 0) {
        return SystemFailure(path, name.empty() ? EINVAL : errno);
    }
    const std::optional<dev_t> device = DeviceOf(folder);
    if (!device) {
        return SystemFailure(path, errno);
    }

    std::string trash;
    std::string recordedPath = absolute;
    // The home trash is made when it is missing, but it is used only when it lies on the folder's
    // device.
    if (!homeTrash_.empty() && MakeFolders(homeTrash_) && DeviceOf(homeTrash_) == device) {
        trash = homeTrash_;
    } else {
        const std::string top = MountTop(folder, *device);
        const std::optional<std::string> volumeTrash = VolumeTrash(top, *device);
        if (!volumeTrash) {
            return Status::Failure(StatusCode::IoError, path + ": there is no trash on its volume");
        }
        trash = *volumeTrash;
        // A volume's trash records paths from the volume's top, so they hold when it moves.
        recordedPath = top == "/" ? absolute.substr(1) : absolute.substr(top.size() + 1);
    }
    const std::string files = trash + "/files";
    const std::string info = trash + "/info";
    if (!MakeFolders(files) || !MakeFolders(info)) {
        return SystemFailure(trash, errno);
    }

    const std::string record = "[Trash Info]\nPath=" + PercentEncoded(recordedPath) +
                               "\nDeletionDate=" + DeletionDate() + "\n";
    // The record is the same for every attempt; at most 9999 names are tried.
    for (int attempt = 1; attempt < 10000; ++attempt) {
        const std::string trashName = Candidate(name, attempt);
        const std::string infoPath = info + "/" + trashName + ".trashinfo";
        // The info file, made exclusively, claims the name.
        const int fd = ::open(infoPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0) {
            if (errno == EEXIST) {
                continue;
            }
            return SystemFailure(infoPath, errno);
        }
        const bool written = WriteAll(fd, record);
        const int closed = ::close(fd);
        const std::string target = files + "/" + trashName;
        struct stat existing {};
        // A file already in files/ under this name, with no record of its own, is never
        // overwritten. The new record is removed and the next number is tried.
        if (written && closed == 0 && ::lstat(target.c_str(), &existing) == 0) {
            ::unlink(infoPath.c_str());
            continue;  // a left-over without its info file
        }
        // A failed write or close is reported as EIO, and the entry is then not moved.
        int error = written && closed == 0 ? 0 : EIO;
        if (error == 0 && ::rename(absolute.c_str(), target.c_str()) != 0) {
            error = errno;
        }
        if (error != 0) {
            ::unlink(infoPath.c_str());
            return SystemFailure(path, error);
        }
        return Status::Success();
    }
    // Every number was taken.
    return SystemFailure(path, EEXIST);
}

}  // namespace tunovex
