/*
 * Declares the SgSystem implementation used for real drives, overriding each of its operations:
 * directory listing, text-file reading, path resolution, opening and closing handles, device-id
 * queries, SG_IO requests and group lookup.
 */
#pragma once

#include "disc/SgSystem.h"

namespace tunovex {

// The real system calls.
class LinuxSgSystem : public SgSystem {
public:
    std::vector<std::string> ListDirectory(const std::string& path) override;
    std::optional<std::string> ReadTextFile(const std::string& path) override;
    std::string ResolvePath(const std::string& path) override;
    int Open(const std::string& path, int& error) override;
    void Close(int handle) override;
    int GetDeviceId(int handle, SgDeviceId& id) override;
    int SgIo(int handle, sg_io_hdr_t& header) override;
    std::string GroupOf(const std::string& path) override;
};

}  // namespace tunovex
