/*
 * Builds the simulated discs and the capture rig that the capture tests share. CaptureRig writes
 * one image per description into its temporary folder and loads each image as a drive on its own
 * target of adapter 0. Only after that does it create the CCaptureSession over the rig's loader,
 * clock, owner, settings, pump, prompt and error stream. ReadCdCounts then reads back, from a
 * drive's command history, the sector count of each READ CD it received.
 */
#include "tests/disc/capture/CaptureFixture.h"

#include <gtest/gtest.h>

#include "tests/disc/DiscFixture.h"

namespace tunovex::test {

DiscImageDescription OneTrackDisc(int32_t sectors) {
    DiscImageDescription d;
    // One session whose second value, sectors, is its lead-out, so the single track runs from 0 up
    // to sectors.
    d.sessions = {{1, sectors}};
    // Track 1 of session 1, control 0 (audio), starting at LBA 0.
    d.tracks = {{1, 1, 0x0, 0, TrackMode::Audio, ""}};
    return d;
}

DiscImageDescription TenPlusDataDisc(bool bcdFullToc) {
    DiscImageDescription d;
    // bcdFullToc chooses whether the full-TOC times are written in BCD or in binary;
    // TwoSessionTest runs both.
    d.bcdFullToc = bcdFullToc;
    d.sessions = {{1, 100}, {2, 11503}};
    for (int t = 1; t <= 10; ++t) {
        // Tracks 1 to 10 start at 0, 10, ..., 90. Each ends where the next starts, and the tenth
        // ends at lead-out 100.
        d.tracks.push_back({t, 1, 0x0, (t - 1) * 10, TrackMode::Audio, ""});
    }
    // Track 11 is in session 2 with control 4 (data). It starts at 11500, three sectors before
    // that session's lead-out at 11503.
    d.tracks.push_back({11, 2, 0x4, 11500, TrackMode::Mode1, ""});
    return d;
}

CaptureRig::CaptureRig(const std::vector<DiscImageDescription>& discs,
                       const std::vector<uint8_t>& cdText) {
    for (size_t k = 0; k < discs.size(); ++k) {
        // Each description is copied so its address can be set to target k without changing the
        // caller's list.
        DiscImageDescription description = discs[k];
        description.address = ScsiAddress{0, static_cast<uint8_t>(k), 0};
        std::string why;
        const std::string name = "disc" + std::to_string(k);
        // Only the first drive's image carries the CD-Text packs. A drive that cannot be added
        // fails the test with the reason AddDrive wrote into why.
        EXPECT_TRUE(
            manager.AddDrive(LoadImage(WriteImage(folder.path(), name, description,
                                                  k == 0 ? cdText : std::vector<uint8_t>{})),
                             why))
            << why;
    }
    // The session reaches the drives only through loader, which wraps manager. Its library path is
    // the same temporary folder that holds the images.
    session = std::make_unique<CCaptureSession>(CaptureSessionServices{
        loader, clock, DiscLibraryPaths{folder.path(), {}}, owner, settings, pump, prompt, errors});
    // Every capture reads into the rig's buffer of kSectorBufferSize bytes; a test can swap in a
    // shorter span through SetCaptureBuffer.
    session->SetCaptureBuffer(buffer);
}

SimulatedDrive& CaptureRig::drive(int index) {
    // index is the target number and must name a target that a description was given for.
    return *manager.Drive({0, static_cast<uint8_t>(index), 0});
}

std::vector<uint32_t> CaptureRig::ReadCdCounts(int index) {
    std::vector<uint32_t> counts;
    for (const SimCommandRecord& command : drive(index).history()) {
        // 0xBE is READ CD; every other command in the history is skipped.
        if (!command.cdb.empty() && command.cdb[0] == 0xBE) {
            counts.push_back(
                static_cast<uint32_t>(command.cdb[6] << 16 | command.cdb[7] << 8 | command.cdb[8]));
        }
    }
    return counts;
}

}  // namespace tunovex::test
