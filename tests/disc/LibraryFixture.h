#pragma once

#include <string>
#include <vector>

#include "disc/DiscLibrary.h"
#include "tests/disc/DiscFixture.h"

namespace tunovex::test {

// A disc library over simulated drives the test places; DEVICES.DEF and ASPI.LOG live in
// `data`.
class LibraryRig {
public:
    LibraryRig() = default;

    // A drive serving the disc at the description's address (0:0:0 when it gives none).
    SimulatedDrive& AddDrive(DiscImageDescription description,
                             const std::vector<uint8_t>& cdText = {});
    // InitLibrary as the application calls it (or with tracing, wide targets, all LUNs).
    DiscStatus Init(bool trace = false, bool scanAllLuns = false, bool scanWideTargets = false);
    // The k-th drive the library found; fails the test when there is none.
    DiscDrive& Drive(size_t k = 0);

    TempDir images;
    TempDir data;
    ManualClock clock;
    SimulatedScsiManager manager{clock};
    GivenScsiManagerLoader loader{&manager};
    DiscLibrary library{loader, clock, DiscLibraryPaths{data.path(), {data.path()}}};

private:
    int imageCount_ = 0;
};

// A description of the plain audio disc with the drive named and placed as given.
DiscImageDescription DriveAt(ScsiAddress address, std::string product = "SIMULATED CD",
                             std::string adapter = "ATAPI", uint8_t deviceType = 5);

}  // namespace tunovex::test
