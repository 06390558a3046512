#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "disc/DiscDrive.h"
#include "disc/DiscToc.h"
#include "disc/ScsiTransport.h"

namespace tunovex::fuzz {

// The product id a session's DEVICES.DEF names, so that the drive's INQUIRY reply decides
// whether the chosen class applies.
inline constexpr const char* kSessionProduct = "FUZZ DRIVE";

// How the library is set up around the drive: the adapter it sits on, and the class code
// DEVICES.DEF gives the session product (none: the built-in choice).
struct DriveSessionSetup {
    std::string adapterId = "ATAPI";
    std::optional<uint16_t> classCode;
};

// What the library's start and the disc's opening found out.
struct DriveSessionResult {
    DiscStatus initResult = DiscCode::kSuccess;
    bool driveFound = false;
    DriveIdentity identity;
    uint16_t classCode = 0;
    std::optional<DiscToc> toc;  // the table BuildToc read
    std::string error;           // what BuildToc raised instead
    bool fullTocRead = false;
    std::vector<uint8_t> fullToc;
    std::optional<DiscToc> firstSession;  // the table cut to the first session, when it was
};

// Starts the disc library over `transport` with DEVICES.DEF in `folder`, then reads the first
// drive's disc: the whole table with modes, codes and CD-Text (as `toc --modes --codes --cdtext`
// does), then the full table to keep only the first session (as the capture session does).
DriveSessionResult RunDriveSession(ScsiTransport& transport, const std::string& folder,
                                   const DriveSessionSetup& setup);

}  // namespace tunovex::fuzz
