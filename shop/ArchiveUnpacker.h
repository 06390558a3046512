#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/Status.h"

namespace tunovex {

// Unpacks a purchased song archive (ZIP) into a folder. Graphics entries (".cdg") are skipped.
//
// Extraction writes only inside the target folder: an entry whose name is absolute or climbs out
// with "..", a link or other special file, an entry whose data inflates to anything but its
// declared size or fails its check sum, and one that would leave less than kMinFreeBytes free on
// the target's volume all fail. Each entry is written to a temporary file that is renamed over its
// destination only when whole. Names compare without regard to letter case: an entry replaces
// the file (and goes into the folder) that exists under its name in any letter case.
//
// The first failure ends the unpacking of the archive; entries extracted before it stay. The
// failure's message is the text the user is shown.
class ArchiveUnpacker {
public:
    static constexpr uint64_t kMinFreeBytes = uint64_t{64} << 20;

    // The free bytes of the volume that holds a folder; nothing when that cannot be told.
    using FreeSpaceQuery = std::function<std::optional<uint64_t>(const std::string& folder)>;

    // `freeSpace` defaults to asking the file system.
    explicit ArchiveUnpacker(FreeSpaceQuery freeSpace = {});

    Status Unpack(const std::string& archivePath, const std::string& targetFolder);

    // Why the latest Unpack failed, for diagnostics beside the user's message; empty after
    // success.
    const std::string& reason() const { return reason_; }

    // The names the latest Unpack wrote, in archive order.
    const std::vector<std::string>& extracted() const { return extracted_; }

private:
    FreeSpaceQuery freeSpace_;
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
