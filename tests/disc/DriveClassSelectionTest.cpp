/*
 * Checks how the library picks a drive class from each drive's device type, product name and
 * adapter name, and what limits the generic classes carry. The first test builds one fresh rig per
 * table row with a single drive at 0:2:0 and compares the class code, identity fields and device
 * path that initialisation reports. The second reads the class traits and model tables directly,
 * with no drive involved.
 */
#include <gtest/gtest.h>

#include "disc/ModelTables.h"
#include "tests/disc/LibraryFixture.h"

namespace tunovex::test {
namespace {

TEST(DriveClassSelectionTest, TypeProductAndAdapterChooseTheClass) {
    struct Row {
        const char* product;
        const char* adapter;
        uint8_t type;
        int code;  // -1: no object
    };
    // Adapter case does not matter ("ATAPI" and "atapi" give the same class), and type 31 or 8
    // yields a drive only when the product is found in a model table.
    const Row rows[] = {
        {"SOME NEW DRIVE", "ATAPI", 5, kGenericMmcDriveCode},
        {"SOME NEW DRIVE", "atapi", 5, kGenericMmcDriveCode},
        {"SOME NEW DRIVE", "VIAIDE", 4, kGenericMmcDriveCode},
        {"SOME NEW DRIVE", "ATAPI2", 5, kGenericScsiDriveCode},
        {"SOME NEW DRIVE", "AIC78XX", 5, kGenericScsiDriveCode},
        {"SOME NEW DRIVE", "ATAPI", 31, -1},
        {"cd-rom cr-503", "ATAPI", 31, kGenericMmcDriveCode},
        {"Dvd Dual 8x4x12", "AIC78XX", 31, kGenericScsiDriveCode},
        {"ANY DISK", "ATAPI", 0, kPlainDeviceCode},
        {"disc transporter", "ATAPI", 8, kDiscTransporterCode},
        {"OTHER CHANGER", "ATAPI", 8, -1},
        {"CRW-3212A", "AIC78XX", 6, -1},
    };
    for (const Row& row : rows) {
        // A new rig per row keeps the image counter at zero, so every drive's path is disc0.disc.
        LibraryRig rig;
        rig.AddDrive(DriveAt({0, 2, 0}, row.product, row.adapter, row.type));
        ASSERT_EQ(rig.Init(), 1);
        const std::vector<DiscDrive*> drives = rig.library.Drives();
        // A code of -1 means initialisation still succeeds but the library keeps no drive for that
        // row.
        if (row.code < 0) {
            EXPECT_TRUE(drives.empty()) << row.product;
            continue;
        }
        ASSERT_EQ(drives.size(), 1u) << row.product;
        const DiscDrive& drive = *drives[0];
        EXPECT_EQ(drive.classCode(), row.code) << row.product << " on " << row.adapter;
        EXPECT_EQ(drive.deviceType(), row.type);
        EXPECT_EQ(drive.product(), row.product);
        // The display name is the vendor, product and revision joined by spaces.
        EXPECT_EQ(drive.DisplayName(), std::string("TUNOVEX ") + row.product + " 1.00");
        EXPECT_EQ(drive.devicePath(), rig.images.File("disc0.disc"));
    }
}

TEST(DriveClassSelectionTest, GenericClassesCarryTheirLimits) {
    const DriveClassTraits& mmc = *FindDriveClassTraits(kGenericMmcDriveCode);
    const DriveClassTraits& scsi = *FindDriveClassTraits(kGenericScsiDriveCode);
    EXPECT_EQ(mmc.capabilities, 3u);
    EXPECT_EQ(scsi.capabilities, 1u);
    for (const DriveClassTraits* traits : {&mmc, &scsi}) {
        EXPECT_EQ(traits->rawBlockLength, 2352);
        EXPECT_EQ(traits->highestReadSpeedIndex, 8);
        EXPECT_EQ(traits->highestWriteSpeedIndex, 8);
        EXPECT_EQ(traits->modeMasks, (std::array<uint32_t, 2>{343, 343}));
    }
    // A row found in a model table may have no traits entry of its own, so the lookup returns null
    // rather than a default.
    EXPECT_EQ(FindDriveClassTraits(0x0204), nullptr);  // a table row without its own class
    // The recorder table is searched without regard to case: the lowercase "crw-3212a" still finds
    // its class.
    EXPECT_EQ(LookupModel(RecorderModelTable(), "crw-3212a"), 0x0203);
    EXPECT_EQ(LookupModel(ReaderModelTable(), "CD-ROM DRIVE:500"), 0x2008);
    EXPECT_EQ(AtapiAdapterNames().size(), 41u);
}

}  // namespace
}  // namespace tunovex::test
