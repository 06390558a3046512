// Disc image descriptions from outside: a description that parses writes back to itself, and
// the simulated drive serving it answers READ TOC with the layout it describes.
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "disc/CdTextPacks.h"
#include "disc/DiscImageDescription.h"
#include "disc/Msf.h"
#include "disc/SimulatedScsiManager.h"
#include "fuzz/support/DiscImageFixture.h"
#include "fuzz/support/FuzzCheck.h"
#include "fuzz/support/ScratchFolder.h"
#include "tests/disc/ManualClock.h"

namespace tunovex::fuzz {
namespace {

// Larger layouts are checked as text only.
constexpr int64_t kServedSectors = 3000;

// Tracks are equal only when both lists are the same length and each pair agrees on number,
// session, control, start, mode and ISRC.
bool SameTracks(const std::vector<ImageTrack>& a, const std::vector<ImageTrack>& b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (size_t k = 0; k < a.size(); ++k) {
        if (a[k].number != b[k].number || a[k].session != b[k].session ||
            a[k].control != b[k].control || a[k].start != b[k].start || a[k].mode != b[k].mode ||
            a[k].isrc != b[k].isrc) {
            return false;
        }
    }
    return true;
}

// Sessions must agree in count, number and lead-out; the other fields are then compared one by
// one, so any field that changes on the way through the text fails the check.
bool SameDescription(const DiscImageDescription& a, const DiscImageDescription& b) {
    bool sessions = a.sessions.size() == b.sessions.size();
    for (size_t k = 0; sessions && k < a.sessions.size(); ++k) {
        sessions = a.sessions[k].number == b.sessions[k].number &&
                   a.sessions[k].leadOut == b.sessions[k].leadOut;
    }
    return sessions && SameTracks(a.tracks, b.tracks) && a.vendor == b.vendor &&
           a.product == b.product && a.revision == b.revision && a.deviceType == b.deviceType &&
           a.adapter == b.adapter && a.commandSet == b.commandSet && a.address == b.address &&
           a.bcdFullToc == b.bcdFullToc && a.dataFile == b.dataFile && a.catalog == b.catalog &&
           a.cdTextFile == b.cdTextFile && a.faults == b.faults;
}

ScsiResult Send(SimulatedScsiManager& manager, const ScsiAddress& address, std::vector<uint8_t> cdb,
                std::vector<uint8_t>& buffer) {
    // The LUN goes into the top three bits of the CDB's second byte, as SCSI-2 places it, beside
    // whatever flags the caller set there.
    cdb[1] = static_cast<uint8_t>(cdb[1] | address.lun << 5);
    ScsiCommand command;
    command.address = address;
    command.direction = DataDirection::In;
    command.cdb = cdb;
    command.buffer = buffer;
    return manager.Execute(command);
}

// Four bytes from the given offset are read most significant first, as the TOC gives its logical
// addresses.
uint32_t Big32(const std::vector<uint8_t>& b, size_t at) {
    return static_cast<uint32_t>(b[at]) << 24 | static_cast<uint32_t>(b[at + 1]) << 16 |
           static_cast<uint32_t>(b[at + 2]) << 8 | b[at + 3];
}

// READ TOC format 0 in both address forms lists every track at its start and the lead-out.
void CheckServedToc(const ScratchFolder& scratch, const DiscImageDescription& description) {
    CdTextContent text;
    text.titles = {"DISC", "ONE"};
    text.performers = {"BAND", "BAND"};
    std::vector<uint8_t> packs;
    // CD-Text packs are built only when the description names a CD-Text file, and the fixed titles
    // and performers give that file something to hold.
    if (!description.cdTextFile.empty()) {
        FUZZ_CHECK(BuildCdTextPacks(text, packs).ok(), "CD-Text packs failed");
    }
    WriteFixtureImage(scratch.path(), "disc", description, packs);
    test::ManualClock clock;
    std::ostringstream errors;
    // The manager serves every image in the folder and writes its complaints to the error stream,
    // so an empty stream means the description was accepted.
    SimulatedScsiManager manager(scratch.path(), clock, errors);
    FUZZ_CHECK(errors.str().empty(), "a description that parses was not served");
    // A description without an address is served at 0, 0, 0.
    const ScsiAddress address = description.address.value_or(ScsiAddress{0, 0, 0});
    SimulatedDrive* drive = manager.Drive(address);
    FUZZ_CHECK(drive != nullptr, "the drive is not at its address");
    // Faults the description asks for are cleared, so that they do not fail the commands checked
    // below.
    drive->state().faults = {};

    const std::vector<ImageTrack>& tracks = description.tracks;
    // Four header bytes and one eight-byte descriptor for each track plus the lead-out; two tracks
    // give 4 + 8 * 3 = 28 bytes.
    const size_t length = 4 + 8 * (tracks.size() + 1);
    for (const bool msf : {false, true}) {
        std::vector<uint8_t> toc(1000, 0);
        // READ TOC in format 0 with an allocation length of 0x03E8, which is 1000 and matches the
        // buffer; byte 1 is 2 to ask for MSF addresses and 0 for LBA.
        const ScsiResult result =
            Send(manager, address,
                 {0x43, static_cast<uint8_t>(msf ? 2 : 0), 0, 0, 0, 0, 0, 0x03, 0xE8, 0}, toc);
        FUZZ_CHECK(
            result.requestStatus == RequestStatus::kCompleted && result.transferred == length,
            "READ TOC failed on a served image");
        // The header's length field excludes its own two bytes, and bytes 2 and 3 hold the first
        // and last track numbers.
        FUZZ_CHECK((toc[0] << 8 | toc[1]) == static_cast<int>(length - 2) &&
                       toc[2] == tracks.front().number && toc[3] == tracks.back().number,
                   "the TOC header does not describe the tracks");
        for (size_t k = 0; k <= tracks.size(); ++k) {
            const size_t at = 4 + 8 * k;
            // The descriptor after the last track is the lead-out, numbered 0xAA and starting at
            // the last session's lead-out.
            const int32_t start =
                k < tracks.size() ? tracks[k].start : description.sessions.back().leadOut;
            const int number = k < tracks.size() ? tracks[k].number : 0xAA;
            // In MSF form the address is in the descriptor's last three bytes, minutes, seconds
            // and frames; in LBA form it is the four bytes from offset 4.
            const int32_t read = msf ? MsfToLba({toc[at + 5], toc[at + 6], toc[at + 7]})
                                     : static_cast<int32_t>(Big32(toc, at + 4));
            FUZZ_CHECK(toc[at + 2] == number && read == start,
                       "a TOC entry does not give its track's start");
        }
    }
    // The full TOC and the sub-channel forms answer too, within their buffers.
    for (const std::vector<uint8_t>& cdb :
         std::vector<std::vector<uint8_t>>{{0x43, 2, 2, 0, 0, 0, 1, 0x10, 0, 0},
                                           {0x43, 0, 1, 0, 0, 0, 0, 0, 12, 0},
                                           {0x42, 2, 0x40, 1, 0, 0, 0, 0, 16, 0},
                                           {0x42, 0, 0x40, 2, 0, 0, 0, 0, 24, 0}}) {
        // Drives with the SCSI-2 command set are not asked for the TOC in any format other than 0.
        if (description.commandSet == CommandSet::Scsi2 && cdb[0] == 0x43 && cdb[2] != 0) {
            continue;
        }
        std::vector<uint8_t> buffer(4096, 0);
        const ScsiResult result = Send(manager, address, cdb, buffer);
        // These commands ask for less than the 4096-byte buffer, so they must complete with every
        // byte of it counted as either transferred or residual.
        FUZZ_CHECK(result.requestStatus == RequestStatus::kCompleted &&
                       result.transferred + result.residual == buffer.size(),
                   "a TOC or sub-channel command failed on a served image");
    }
}

}  // namespace
}  // namespace tunovex::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace tunovex;
    using namespace tunovex::fuzz;
    static const ScratchFolder scratch;
    scratch.Empty();
    const std::string text(reinterpret_cast<const char*>(data), size);
    DiscImageDescription description;
    const Status parsed = ParseDiscImageDescription(text, description);
    if (!parsed.ok()) {
        // Any refusal must be an invalid-input status that gives its reason.
        FUZZ_CHECK(parsed.code() == StatusCode::InvalidInput && !parsed.message().empty(),
                   "a refusal without a reason");
        return 0;
    }
    FUZZ_CHECK(CheckDiscLayout(description).ok(), "a parsed layout breaks the layout rules");
    const int64_t sectors = DataSectorCount(description);
    FUZZ_CHECK(sectors > 0, "a parsed layout holds no sectors");

    const std::string formatted = FormatDiscImageDescription(description);
    DiscImageDescription again;
    FUZZ_CHECK(ParseDiscImageDescription(formatted, again).ok(),
               "a written description does not parse");
    // Parsing the written text must give the same description and write the same text again, so
    // formatting is a fixed point after one round.
    FUZZ_CHECK(
        SameDescription(description, again) && FormatDiscImageDescription(again) == formatted,
        "a description changes on its way through its text");
    // Only images of at most 3000 data sectors are written and served, which keeps each run small.
    if (sectors <= kServedSectors) {
        CheckServedToc(scratch, description);
    }
    return 0;
}
