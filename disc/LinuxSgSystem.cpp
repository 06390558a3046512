/*
 * Thin wrappers over POSIX calls and the Linux SCSI generic ioctls. Failures come back as errno
 * values or empty results, never as exceptions.
 */
#include "disc/LinuxSgSystem.h"

#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#include <scsi/scsi.h>
#include <scsi/scsi_ioctl.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fstream>

namespace tunovex {

// An unreadable, missing or empty directory all give an empty list; names come in readdir order,
// unsorted.
std::vector<std::string> LinuxSgSystem::ListDirectory(const std::string& path) {
    std::vector<std::string> names;
    DIR* dir = ::opendir(path.c_str());
    if (dir == nullptr) {
        return names;
    }
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..") {
            names.push_back(name);
        }
    }
    ::closedir(dir);
    return names;
}

// Only the first line: getline drops the '\n', and the loop strips a trailing '\r'. An empty file
// gives nullopt, but an empty first line gives "".
std::optional<std::string> LinuxSgSystem::ReadTextFile(const std::string& path) {
    std::ifstream in(path);
    std::string line;
    if (!in || !std::getline(in, line)) {
        return std::nullopt;
    }
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) {
        line.pop_back();
    }
    return line;
}

// The empty string on failure, for example when the path does not exist.
std::string LinuxSgSystem::ResolvePath(const std::string& path) {
    char resolved[PATH_MAX];
    if (::realpath(path.c_str(), resolved) == nullptr) {
        return {};
    }
    return resolved;
}

int LinuxSgSystem::Open(const std::string& path, int& error) {
    // MODE SELECT needs a device opened for writing; a read-only medium refuses that, so fall
    // back to reading only.
    int handle = ::open(path.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    // If the read-only attempt also fails, its errno is kept only when it is a permission error;
    // otherwise the write attempt's error is reported.
    if (handle < 0 && (errno == EROFS || errno == EACCES || errno == EPERM)) {
        const int writeError = errno;
        handle = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (handle < 0 && errno != EACCES && errno != EPERM) {
            errno = writeError;
        }
    }
    // Zero on success, so callers can test error alone.
    error = handle < 0 ? errno : 0;
    return handle;
}

void LinuxSgSystem::Close(int handle) {
    ::close(handle);
}

// SG_GET_SCSI_ID fills all five fields. In the fallback, devId 01000302h gives id 2, lun 3,
// channel 0 and host 1, and type is -1 because that call gives no device type.
int LinuxSgSystem::GetDeviceId(int handle, SgDeviceId& id) {
    struct sg_scsi_id scsiId {};
    if (::ioctl(handle, SG_GET_SCSI_ID, &scsiId) == 0) {
        id = {scsiId.host_no, scsiId.channel, scsiId.scsi_id, scsiId.lun, scsiId.scsi_type};
        return 0;
    }
    // /dev/sr* answers only the older call; it packs host, channel, lun and id into one word.
    struct {
        unsigned int devId;
        unsigned int hostUniqueId;
    } idLun{};
    if (::ioctl(handle, SCSI_IOCTL_GET_IDLUN, &idLun) != 0) {
        return errno;
    }
    id.id = static_cast<int>(idLun.devId & 0xFF);
    id.lun = static_cast<int>((idLun.devId >> 8) & 0xFF);
    id.channel = static_cast<int>((idLun.devId >> 16) & 0xFF);
    id.host = static_cast<int>((idLun.devId >> 24) & 0xFF);
    id.type = -1;
    return 0;
}

// Zero means only that the ioctl itself succeeded; the command's status is in the header fields.
int LinuxSgSystem::SgIo(int handle, sg_io_hdr_t& header) {
    return ::ioctl(handle, SG_IO, &header) == 0 ? 0 : errno;
}

// The owning group's name, or the numeric gid as text when it has no group entry; empty when stat
// fails.
std::string LinuxSgSystem::GroupOf(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        return {};
    }
    const group* owner = ::getgrgid(info.st_gid);
    return owner != nullptr ? owner->gr_name : std::to_string(info.st_gid);
}

}  // namespace tunovex
