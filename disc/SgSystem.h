#pragma once

#include <scsi/sg.h>

#include <optional>
#include <string>
#include <vector>

namespace tunovex {

// What SG_GET_SCSI_ID (or, on /dev/sr*, SCSI_IOCTL_GET_IDLUN) tells about a device.
struct SgDeviceId {
    int host = 0;
    int channel = 0;
    int id = 0;
    int lun = 0;
    int type = -1;  // peripheral device type; -1 when the call does not give it
};

// The operating-system calls of the SG_IO transport, so that tests can stand in for the
// kernel, /dev and /sys. Error results are errno values, 0 for success.
class SgSystem {
public:
    virtual ~SgSystem() = default;

    // Names in a directory (without "." and ".."); empty when it cannot be read.
    virtual std::vector<std::string> ListDirectory(const std::string& path) = 0;
    // A small sysfs file's text without its trailing line end; nullopt when unreadable.
    virtual std::optional<std::string> ReadTextFile(const std::string& path) = 0;
    // The path with every link resolved; empty when it does not exist.
    virtual std::string ResolvePath(const std::string& path) = 0;
    // Opens a device for SG_IO without waiting for a medium; a handle, or -1 with `error` set.
    virtual int Open(const std::string& path, int& error) = 0;
    virtual void Close(int handle) = 0;
    virtual int GetDeviceId(int handle, SgDeviceId& id) = 0;
    // The SG_IO ioctl.
    virtual int SgIo(int handle, sg_io_hdr_t& header) = 0;
    // The name of the group that owns a file, empty when unknown.
    virtual std::string GroupOf(const std::string& path) = 0;
};

}  // namespace tunovex
