/*
 * Provides the rig that tests use to place simulated drives and start the disc library over them.
 * AddDrive writes each description as an image file named disc0, disc1 and so on, loads it into
 * the simulated SCSI manager and returns the simulated drive at its address. Init then runs
 * InitLibrary, and Drive looks up the drives found. Drives must therefore be added before Init for
 * the library to see them.
 */
#include "tests/disc/LibraryFixture.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace tunovex::test {

SimulatedDrive& LibraryRig::AddDrive(DiscImageDescription description,
                                     const std::vector<uint8_t>& cdText) {
    // A description with no address is placed at 0:0:0, and that address is also the one the
    // returned drive is looked up by.
    if (!description.address) {
        description.address = ScsiAddress{0, 0, 0};
    }
    const ScsiAddress address = *description.address;
    // The counter gives each image its own file name within one rig, so a second drive does not
    // overwrite the first.
    const std::string name = "disc" + std::to_string(imageCount_++);
    std::string why;
    EXPECT_TRUE(
        manager.AddDrive(LoadImage(WriteImage(images.path(), name, description, cdText)), why))
        << why;
    return *manager.Drive(address);
}

DiscStatus LibraryRig::Init(bool trace, bool scanAllLuns, bool scanWideTargets) {
    // Adapter count 1, no explicit manager choice and the library's own transfer length match the
    // application's call; only the three flags vary.
    return library.InitLibrary(1, std::nullopt, DiscLibrary::kTransferLength, scanAllLuns,
                               scanWideTargets, trace);
}

DiscDrive& LibraryRig::Drive(size_t k) {
    const std::vector<DiscDrive*> drives = library.Drives();
    EXPECT_LT(k, drives.size());
    // The EXPECT records the failure, and the throw keeps a bad index from being dereferenced.
    if (k >= drives.size()) {
        throw std::runtime_error("no such drive");
    }
    return *drives[k];
}

DiscImageDescription DriveAt(ScsiAddress address, std::string product, std::string adapter,
                             uint8_t deviceType) {
    // Starts from the plain audio disc, so only the identity and placement of the drive differ
    // from one test to the next.
    DiscImageDescription d = PlainAudioDisc();
    d.address = address;
    d.product = std::move(product);
    d.adapter = std::move(adapter);
    d.deviceType = deviceType;
    return d;
}

}  // namespace tunovex::test
