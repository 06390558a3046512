/*
 * Builds simulated discs for tests: descriptions with known layouts, byte patterns that depend
 * only on LBA and offset, image files written into a folder, and SimulatedRig, which loads one
 * image as the drive at 0:0:0 and sends it CDBs. WriteImage stores each session's sectors from
 * ImageSector back to back, then writes the description file that DiscImage::Load reads.
 * SimulatedRig's constructor runs WriteImage, LoadImage and AddDrive in that order, then looks the
 * drive up again by its address.
 */
#include "tests/disc/DiscFixture.h"

#include <gtest/gtest.h>

#include <array>

#include "disc/CdTextPacks.h"
#include "disc/DataSector.h"

namespace tunovex::test {

DiscImageDescription TwoSessionDisc() {
    DiscImageDescription d;
    d.vendor = "TESTVEND";
    d.product = "FIXTURE DRIVE";
    d.revision = "2.5";
    d.dataFile = "unused";
    d.catalog = "0123456789012";
    // Each session is its number and the LBA of its lead-out.
    d.sessions = {{1, 27}, {2, 11430}};
    // Each track is its number, session, a control value, start LBA, mode and ISRC; only track 1
    // has an ISRC.
    d.tracks = {{1, 1, 0x0, 0, TrackMode::Audio, "GBABC2400007"},
                {2, 1, 0x2, 10, TrackMode::Audio, ""},
                {3, 1, 0x4, 22, TrackMode::Mode1, ""},
                {4, 2, 0x4, 11427, TrackMode::Mode1, ""}};
    return d;
}

DiscImageDescription PlainAudioDisc() {
    DiscImageDescription d;
    d.dataFile = "unused";
    d.sessions = {{1, 22}};
    d.tracks = {{1, 1, 0x0, 0, TrackMode::Audio, ""}, {2, 1, 0x0, 10, TrackMode::Audio, ""}};
    return d;
}

uint8_t AudioByte(int32_t lba, size_t i) {
    // Wraps modulo 256; for LBA 10 and offset 3 the byte is 73.
    return static_cast<uint8_t>(lba * 7 + static_cast<int32_t>(i));
}
uint8_t SubcodeByte(int32_t lba, size_t i) {
    // The mask keeps six bits, so every byte is 0 to 63; for LBA 1 and offset 2 the byte is 13.
    return static_cast<uint8_t>((lba * 3 + static_cast<int32_t>(i) * 5) & 0x3F);
}
uint8_t DataUserByte(int32_t lba, size_t i) {
    // The byte steps up once every 7 bytes of user data.
    return static_cast<uint8_t>(lba + static_cast<int32_t>(i / 7));
}

std::vector<uint8_t> FixtureCdText() {
    CdTextContent content;
    content.titles = {"FIXTURE DISC", "ONE", "TWO", ""};
    content.performers = {"THE TESTERS", "THE TESTERS", "SOLO", ""};
    std::vector<uint8_t> packs;
    // A failed build is reported but the packs are still returned.
    EXPECT_TRUE(BuildCdTextPacks(content, packs).ok());
    return packs;
}

std::vector<uint8_t> ImageSector(const DiscImageDescription& description, int32_t lba) {
    std::vector<uint8_t> sector(kImageSectorSize, 0);
    TrackMode mode = TrackMode::Audio;
    // The last track starting at or before the LBA sets the mode, so tracks must be in start
    // order.
    for (const ImageTrack& track : description.tracks) {
        if (track.start <= lba) {
            mode = track.mode;
        }
    }
    if (mode == TrackMode::Audio) {
        // Audio sectors store 2352 bytes of samples and then 96 bytes of sub-code.
        for (size_t i = 0; i < 2352; ++i) {
            sector[i] = AudioByte(lba, i);
        }
        for (size_t i = 0; i < 96; ++i) {
            sector[2352 + i] = SubcodeByte(lba, i);
        }
    } else {
        std::array<uint8_t, kUserDataSize> user{};
        for (size_t i = 0; i < user.size(); ++i) {
            user[i] = DataUserByte(lba, i);
        }
        // Data sectors encode only the first 2352 bytes; the 96 bytes after them stay zero.
        EncodeMode1Sector(lba, user, std::span<uint8_t, kRawSectorDataSize>(sector.data(), 2352));
    }
    return sector;
}

std::string WriteImage(const std::string& folder, const std::string& name,
                       DiscImageDescription description, const std::vector<uint8_t>& cdText) {
    // The data file name always replaces whatever the description held, such as "unused".
    description.dataFile = name + ".img";
    std::string data;
    for (const ImageSession& session : description.sessions) {
        int32_t first = -1;
        for (const ImageTrack& track : description.tracks) {
            if (track.session == session.number && first < 0) {
                first = track.start;
            }
        }
        // Sectors run from the session's first track to its lead-out, so the gap between sessions
        // is not stored: TwoSessionDisc's image holds 27 + 3 sectors.
        for (int32_t lba = first; lba < session.leadOut; ++lba) {
            const std::vector<uint8_t> sector = ImageSector(description, lba);
            data.append(sector.begin(), sector.end());
        }
    }
    WriteFile(folder + "/" + description.dataFile, data);
    // The description names a CD-Text file only when packs were given.
    if (!cdText.empty()) {
        description.cdTextFile = name + ".cdt";
        WriteFile(folder + "/" + description.cdTextFile, std::string(cdText.begin(), cdText.end()));
    }
    const std::string path = folder + "/" + name + ".disc";
    WriteFile(path, FormatDiscImageDescription(description));
    return path;
}

std::unique_ptr<DiscImage> LoadImage(const std::string& path) {
    Status status;
    std::unique_ptr<DiscImage> image = DiscImage::Load(path, status);
    EXPECT_TRUE(status.ok()) << status.message();
    return image;
}

SimulatedRig::SimulatedRig(DiscImageDescription description, const std::vector<uint8_t>& cdText) {
    // The address is forced to 0:0:0, so the lookup below finds this drive.
    description.address = ScsiAddress{0, 0, 0};
    std::string why;
    EXPECT_TRUE(
        manager.AddDrive(LoadImage(WriteImage(folder.path(), "disc", description, cdText)), why))
        << why;
    drive = manager.Drive({0, 0, 0});
}

ScsiResult SimulatedRig::Send(std::initializer_list<uint8_t> cdb, std::vector<uint8_t>& buffer,
                              DataDirection direction) {
    // bytes stays alive until Execute returns.
    const std::vector<uint8_t> bytes(cdb);
    ScsiCommand command;
    command.address = {0, 0, 0};
    command.direction = direction;
    command.cdb = bytes;
    command.buffer = buffer;
    return manager.Execute(command);
}

ScsiResult SimulatedRig::SendNoData(std::initializer_list<uint8_t> cdb) {
    std::vector<uint8_t> none;
    return Send(cdb, none, DataDirection::None);
}

std::vector<uint8_t> SimulatedRig::Read(std::initializer_list<uint8_t> cdb, size_t size,
                                        ScsiResult* result) {
    // Filled with 0xEE so bytes the drive never wrote stand out, then cut to the count the command
    // reports as transferred.
    std::vector<uint8_t> buffer(size, 0xEE);
    const ScsiResult sent = Send(cdb, buffer);
    if (result != nullptr) {
        *result = sent;
    }
    buffer.resize(sent.transferred);
    return buffer;
}

}  // namespace tunovex::test
