/*
 * Tests DiscError end to end: the code and secondary code a failed drive command raises, the text
 * FormatError builds from the error message table and the command name table, and the size and
 * sample rows of both tables.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "disc/CommandNameTable.h"
#include "disc/DiscError.h"
#include "disc/ErrorMessageTable.h"
#include "tests/disc/LibraryFixture.h"

namespace tunovex::test {
namespace {

// Captures what FormatError writes, so the tests can compare whole strings.
std::string Formatted(const DiscError& error) {
    std::ostringstream out;
    FormatError(error, out);
    return out.str();
}

TEST(DiscErrorTest, AFailedReadTocNamesCommandDeviceAndTheDrivesStatus) {
    LibraryRig rig;
    DiscImageDescription disc = DriveAt({1, 0, 0});
    // With no disc in the drive, READ TOC fails with a not-ready status.
    disc.faults.noDisc = true;
    // A drive at 0:5:0 is added first, so the failing drive is the second one, at 1:0:0.
    rig.AddDrive(DriveAt({0, 5, 0}, "OTHER"));
    rig.AddDrive(disc);
    ASSERT_EQ(rig.Init(), 1);
    DiscDrive& drive = rig.Drive(1);
    std::vector<uint8_t> toc(804);
    try {
        // With true as the last argument a failure throws DiscError instead of returning a status.
        drive.ReadToc(toc, 0, true);
        FAIL() << "no error raised";
    } catch (const DiscError& error) {
        EXPECT_EQ(error.code(), -105);
        EXPECT_EQ(error.secondaryCode(), -39);
        // The second line is the message for the secondary code, followed by the sense bytes in
        // hexadecimal.
        EXPECT_EQ(Formatted(error),
                  "\nError: 'READ TOC' command failed on device 1:0:0\n"
                  "Device contains no disc or is not ready (04h 00h 02h 02h 3Ah 00h)\n");
    }
    EXPECT_EQ(drive.ReadToc(toc, 0, false), -39);  // without the flag the status comes back
}

TEST(DiscErrorTest, MessagesAreFormattedCutAndEmptyForUnknownCodes) {
    struct Row {
        DiscError error;
        std::string text;
    };
    const std::string longName(200, 'x');
    // The rows show sector numbers, device address and sense bytes filled into the formats; a
    // secondary code that the table knows adding a second line; an unknown code giving an empty
    // message; an unknown secondary code still adding an empty line; a long argument cut to 79
    // characters; and an address left out printing as 0:0:0.
    const Row rows[] = {
        {DiscError(-107, {100u, 125u, 0u, 3u, 0u}, -40, {4u, 0u, 2u, 3u, 0x11u, 0u}),
         "\nError: Unable to read DATA sectors 100 to 125 on device 0:3:0\n"
         "Read/Write error or bad medium detected (04h 00h 02h 03h 11h 00h)\n"},
        {DiscError(-1, {}, -2),
         "\nError: Unable to initialize the ASPI manager\n"
         "ASPI manager was not found on system\n"},
        {DiscError(-20, {0x7Fu, 0u, 0u}), "\nError: Unexpected ASPI error (7Fh 00h 00h)\n"},
        {DiscError(-999, {}), "\nError: \n"},
        {DiscError(-317, {}, -12345), "\nError: CD-TEXT file is invalid or corrupt\n\n"},
        {DiscError(-101, {longName}), "\nError: " + longName.substr(0, 79) + "\n"},
        {DiscError(-105, {std::string("READ TOC")}),
         "\nError: 'READ TOC' command failed on device 0:0:0\n"},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(Formatted(row.error), row.text);
    }
}

TEST(DiscErrorTest, TablesHoldTheirRows) {
    EXPECT_EQ(ErrorMessageTable().size(), 62u);
    EXPECT_STREQ(ErrorMessageFormat(-143), "Bugcheck - Invalid block length specified");
    EXPECT_STREQ(ErrorMessageFormat(-45),
                 "Device is busy (%02lXh %02lXh %02lXh %02lXh %02lXh %02lXh)");
    // A code with no row gives an empty format rather than null.
    EXPECT_STREQ(ErrorMessageFormat(-50), "");
    EXPECT_EQ(CommandNameTable().size(), 76u);
    EXPECT_STREQ(CommandName(0xBE), "READ CD");
    EXPECT_STREQ(CommandName(0x1E), "PREVENT/ALLOW MEDIUM REMOVAL");
    // An opcode with no row is named "UNKNOWN".
    EXPECT_STREQ(CommandName(0xE4), "UNKNOWN");
}

}  // namespace
}  // namespace tunovex::test
