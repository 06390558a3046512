#pragma once

#include <cstdint>
#include <string>

#include "core/Status.h"

namespace tunovex {

struct ShellEntryInfo {
    int icon = 0;          // index into the shell's icon list, shared by all entries of a kind
    std::string typeName;  // e.g. "MP3 audio", "Folder"
};

struct VolumeSpace {
    bool valid = false;
    std::string rootPath;  // the volume's root, the "drive" in texts
    uint64_t bytesFree = 0;
};

// The desktop's services that the panes and the main window use: icons and type names, opening
// files with their application, the trash, free space and drive types.
class Shell {
public:
    virtual ~Shell() = default;
    virtual ShellEntryInfo EntryInfo(const std::string& path, bool isFolder) = 0;
    virtual Status Open(const std::string& path, const std::string& workingDirectory) = 0;
    virtual Status MoveToTrash(const std::string& path) = 0;
    virtual VolumeSpace SpaceOf(const std::string& path) = 0;
    // True when `path` lies on an optical disc (iso9660 or udf on /dev/sr*).
    virtual bool IsOnCdRom(const std::string& path) = 0;
};

}  // namespace tunovex
