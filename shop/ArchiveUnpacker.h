#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/Status.h"

namespace tunovex {

// Unpacks a purchased song archive (ZIP) into a folder. Graphics entries (".cdg") are skipped.
//
// Extraction writes only inside the target folder: an entry whose name is absolute or climbs out
// with "..", a link or other special file, an entry whose data inflates to anything but its
// declared size or fails its check sum, and one that does not fit on the disk all fail. Each entry
// is written to a temporary file that is renamed over its destination only when whole.
//
// The first failure ends the unpacking of the archive; entries extracted before it stay. The
// failure's message is the text the user is shown.
class ArchiveUnpacker {
public:
    Status Unpack(const std::string& archivePath, const std::string& targetFolder);

    // Why the latest Unpack failed, for diagnostics beside the user's message; empty after
    // success.
    const std::string& reason() const { return reason_; }

    // The names the latest Unpack wrote, in archive order.
    const std::vector<std::string>& extracted() const { return extracted_; }

private:
    std::string reason_;
    std::vector<std::string> extracted_;
};

// True when the entry is a graphics file, which is not unpacked: its name ends in ".cdg" in any
// letter case.
bool IsSkippedEntry(std::string_view entryName);

// Splits an entry name into the folder names and file name it is written under, relative to the
// target folder. Both "/" and "\\" separate; empty and "." parts are dropped. False for a name
// that is empty, absolute (a leading separator or drive letter), holds a ".." part or a zero
// byte, or has no part left.
bool SplitEntryName(std::string_view entryName, std::vector<std::string>& parts);

}  // namespace tunovex
