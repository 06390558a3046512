#pragma once

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

namespace tunovex::test {

// Makes a file or folder refuse changes for the test's own user: immutable for root, whom
// permissions do not stop, and without write permission for anyone else. locked() is false when
// neither works here (a file system without the flag, no right to set it); tests then skip.
// Undone when the object goes, so the temporary folder can be removed.
class LockedPath {
public:
    explicit LockedPath(std::string path) : path_(std::move(path)) {
        struct stat info {};
        if (::stat(path_.c_str(), &info) != 0) {
            return;
        }
        folder_ = S_ISDIR(info.st_mode);
        mode_ = info.st_mode & 07777;
        if (::geteuid() == 0) {
            immutable_ = SetImmutable(true);
        } else {
            ::chmod(path_.c_str(), mode_ & ~0222);
        }
        locked_ = RefusesChanges();
        if (!locked_) {
            Unlock();
        }
    }
    ~LockedPath() { Unlock(); }
    LockedPath(const LockedPath&) = delete;
    LockedPath& operator=(const LockedPath&) = delete;

    bool locked() const { return locked_; }

    void Unlock() {
        if (immutable_) {
            SetImmutable(false);
            immutable_ = false;
        } else if (mode_ != 0) {
            ::chmod(path_.c_str(), mode_);
        }
        locked_ = false;
    }

private:
    bool SetImmutable(bool on) const {
        const int fd = ::open(path_.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) {
            return false;
        }
        int flags = 0;
        bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
        if (done) {
            flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
            done = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
        }
        ::close(fd);
        return done;
    }

    // Tries the change the lock is for: a new entry in a folder, writing to a file.
    bool RefusesChanges() const {
        if (folder_) {
            const std::string probe = path_ + "/.lock-probe";
            const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
            if (fd >= 0) {
                ::close(fd);
                ::unlink(probe.c_str());
                return false;
            }
            return true;
        }
        const int fd = ::open(path_.c_str(), O_WRONLY | O_CLOEXEC);
        if (fd >= 0) {
            ::close(fd);
            return false;
        }
        return true;
    }

    std::string path_;
    bool folder_ = false;
    mode_t mode_ = 0;
    bool immutable_ = false;
    bool locked_ = false;
};

}  // namespace tunovex::test
