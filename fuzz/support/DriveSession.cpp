/*
 * Runs one library start and disc opening over a given transport for the fuzz targets and the seed
 * tool. It writes or removes DEVICES.DEF in the folder, builds a DiscLibrary on a manual clock,
 * takes the first drive found, reads its table with BuildToc, then reads the full table and trims
 * a copy to the first session. A failure at any step ends the run early, and every later field of
 * the result keeps its default.
 */
#include "fuzz/support/DriveSession.h"

#include <cstdio>

#include "disc/DevicesDef.h"
#include "disc/DiscError.h"
#include "disc/DiscLibrary.h"
#include "disc/ScsiManagerLoader.h"
#include "disc/capture/FirstSessionTrim.h"
#include "fuzz/support/ScratchFolder.h"
#include "tests/disc/ManualClock.h"

namespace tunovex::fuzz {
namespace {

constexpr uint8_t kFullTocForm = 2;

void WriteDevicesDef(const std::string& folder, const DriveSessionSetup& setup) {
    const std::string path = folder + "/" + kDevicesDefName;
    // No class code means no DEVICES.DEF at all, so a file left in the folder by an earlier input
    // is deleted rather than kept.
    if (!setup.classCode) {
        std::remove(path.c_str());
        return;
    }
    char line[64];
    std::snprintf(line, sizeof line, "\"%s\" %04X\n", kSessionProduct, *setup.classCode);
    WriteBytes(path, line);
}

}  // namespace

DriveSessionResult RunDriveSession(ScsiTransport& transport, const std::string& folder,
                                   const DriveSessionSetup& setup) {
    WriteDevicesDef(folder, setup);
    test::ManualClock clock;
    GivenScsiManagerLoader loader(&transport);
    DiscLibrary library(loader, clock, DiscLibraryPaths{folder, {folder}});
    DriveSessionResult result;
    result.initResult =
        library.InitLibrary(1, std::nullopt, DiscLibrary::kTransferLength, false, false, false);
    const std::vector<DiscDrive*> drives = library.Drives();
    // With no drive, InitLibrary's status is all the result carries.
    if (drives.empty()) {
        return result;
    }
    DiscDrive& drive = *drives.front();
    result.driveFound = true;
    result.identity = drive.identity();
    result.classCode = drive.classCode();
    try {
        result.toc = BuildToc(drive, true, true, true);
    } catch (const DiscError& error) {
        result.error = error.what();
        return result;
    }
    // The buffer is sized to the full reply before ReadToc fills it, and fullToc keeps that size
    // even when the read fails.
    result.fullToc.assign(kFullTocReplySize, 0);
    result.fullTocRead = drive.ReadToc(result.fullToc, kFullTocForm, false) == DiscCode::kSuccess;
    if (result.fullTocRead) {
        DiscToc trimmed = *result.toc;
        if (TrimToFirstSession(trimmed, result.fullToc)) {
            result.firstSession = std::move(trimmed);
        }
    }
    return result;
}

}  // namespace tunovex::fuzz
