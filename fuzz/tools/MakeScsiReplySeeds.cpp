// Writes the scsi-replies target's seeds: the replies simulated drives give while the library
// starts and opens their discs, one script per drive, so that fuzzing starts from what real
// drives of each kind say. Usage: make-scsi-reply-seeds FOLDER
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "disc/CdTextPacks.h"
#include "disc/DiscImage.h"
#include "disc/DriveClassTraits.h"
#include "disc/SimulatedScsiManager.h"
#include "fuzz/support/DiscImageFixture.h"
#include "fuzz/support/DriveSession.h"
#include "fuzz/support/ScratchFolder.h"
#include "fuzz/support/ScriptedTransport.h"
#include "tests/disc/ForwardingTransport.h"
#include "tests/disc/ManualClock.h"

namespace tunovex::fuzz {
namespace {

// Passes every command to a simulated manager and writes down the drive's answers as a script.
class RecordingTransport : public test::ForwardingTransport {
public:
    using ForwardingTransport::ForwardingTransport;
    // Only replies from 0:0:0 are recorded, since ScriptedTransport answers every other address
    // itself without reading the script.
    ScsiResult Execute(const ScsiCommand& command) override {
        const ScsiResult result = ForwardingTransport::Execute(command);
        if (command.address != ScsiAddress{0, 0, 0}) {
            return result;
        }
        if (result.requestStatus == RequestStatus::kCompleted) {
            // A completed command becomes a Data reply with the bytes the drive returned; an
            // outgoing command records no bytes, since playback ignores data for outgoing
            // commands.
            const size_t moved = command.direction == DataDirection::In ? result.transferred : 0;
            AppendDataReply(script_, command.buffer.first(moved));
        } else {
            // Every other outcome is stored by its status alone, in the form ScriptedTransport
            // replays.
            AppendStatusReply(script_, result);
        }
        return result;
    }

    const std::vector<uint8_t>& script() const { return script_; }

private:
    std::vector<uint8_t> script_;
};

// One kind of simulated drive to record: its adapter, the class code for DEVICES.DEF (none: no
// file), its quirks, whether it uses the Scsi2 command set rather than MMC, and whether its full
// table is in BCD.
struct SeedDrive {
    const char* name;
    const char* adapterId;
    std::optional<uint16_t> classCode;
    std::vector<std::string> quirks;
    bool scsi2 = false;
    bool bcdFullToc = false;
};

// Every drive gets the same four-track, two-session disc, so the seeds differ only in how each
// drive answers; the product matches kSessionProduct, so the DEVICES.DEF line applies.
DiscImageDescription SeedDisc(const SeedDrive& drive) {
    DiscImageDescription d;
    d.product = kSessionProduct;
    d.adapter = drive.adapterId;
    d.address = ScsiAddress{0, 0, 0};
    d.catalog = "0123456789012";
    d.bcdFullToc = drive.bcdFullToc;
    d.commandSet = drive.scsi2 ? CommandSet::Scsi2 : CommandSet::Mmc;
    d.sessions = {{1, 27}, {2, 11430}};
    d.tracks = {{1, 1, 0x0, 0, TrackMode::Audio, "GBABC2400007"},
                {2, 1, 0x2, 10, TrackMode::Audio, ""},
                {3, 1, 0x4, 22, TrackMode::Mode1, ""},
                {4, 2, 0x4, 11427, TrackMode::Mode2, ""}};
    for (const std::string& quirk : drive.quirks) {
        AddDriveQuirk(quirk, d.quirks);
    }
    return d;
}

// Gives the seed's second byte: the class's index in DriveClassTable, or 0xFF when there is no
// code or the code is not in the table.
uint8_t ClassChoice(const std::optional<uint16_t>& code) {
    const std::span<const DriveClassTraits> classes = DriveClassTable();
    for (size_t k = 0; code && k < classes.size(); ++k) {
        if (classes[k].code == *code) {
            return static_cast<uint8_t>(k);
        }
    }
    return 0xFF;
}

// Writes one seed named after the drive: an adapter byte, a class byte, then the recorded script.
// It prints a message and returns false when the image does not load, the drive cannot be added or
// the disc does not open.
bool WriteSeed(const std::string& folder, const SeedDrive& drive) {
    ScratchFolder scratch;
    CdTextContent text;
    text.titles = {"FIXTURE DISC", "ONE", "TWO", "DATA", "MORE DATA"};
    text.performers = {"THE TESTERS", "THE TESTERS", "SOLO", "", ""};
    std::vector<uint8_t> packs;
    BuildCdTextPacks(text, packs);
    const DiscImageDescription disc = SeedDisc(drive);
    Status status;
    std::unique_ptr<DiscImage> image =
        DiscImage::Load(WriteFixtureImage(scratch.path(), "disc", disc, packs), status);
    test::ManualClock clock;
    SimulatedScsiManager manager(clock);
    std::string why;
    if (image == nullptr || !manager.AddDrive(std::move(image), why)) {
        // The load status message and the AddDrive reason are printed back to back.
        std::fprintf(stderr, "%s: %s%s\n", drive.name, status.message().c_str(), why.c_str());
        return false;
    }
    RecordingTransport recorder(manager);
    DriveSessionSetup setup{drive.adapterId, drive.classCode};
    const DriveSessionResult result = RunDriveSession(recorder, scratch.path(), setup);
    if (!result.toc) {
        std::fprintf(stderr, "%s: the disc did not open: %s\n", drive.name, result.error.c_str());
        return false;
    }
    // The first byte is 0 for ATAPI and 1 for any other adapter.
    const uint8_t adapterChoice = std::string(drive.adapterId) == "ATAPI" ? 0 : 1;
    std::string seed{static_cast<char>(adapterChoice),
                     static_cast<char>(ClassChoice(drive.classCode))};
    seed.append(recorder.script().begin(), recorder.script().end());
    WriteBytes(folder + "/" + drive.name, seed);
    std::printf("%s: class %04X, %d tracks, %d in the first session, %zu bytes\n", drive.name,
                result.classCode, result.toc->trackCount,
                result.firstSession ? result.firstSession->trackCount : result.toc->trackCount,
                seed.size());
    return true;
}

}  // namespace
}  // namespace tunovex::fuzz

int main(int argc, char** argv) {
    using namespace tunovex::fuzz;
    if (argc != 2) {
        std::fprintf(stderr, "usage: make-scsi-reply-seeds FOLDER\n");
        return 2;
    }
    // Fields after quirks keep their defaults, so "scsi2" sets only scsi2, and "mmc-bcd-full-toc"
    // sets bcdFullToc with scsi2 left false.
    const std::vector<SeedDrive> drives = {
        {"mmc", "ATAPI", std::nullopt, {}},
        {"mmc-bcd-full-toc", "ATAPI", std::nullopt, {}, false, true},
        {"scsi2", "AIC78XX", std::nullopt, {}, true},
        {"scsi2-vendor-speed", "AIC78XX", 0x2014, {}, true},
        {"scrambled-data", "ATAPI", 0x0108, {"scrambled-data"}},
        {"no-sync", "ATAPI", 0x0109, {"no-sync"}},
        {"vendor-read", "ATAPI", 0x010A, {"vendor-read"}},
    };
    bool written = true;
    for (const SeedDrive& drive : drives) {
        // WriteSeed is called before the && test, so one failing drive does not stop the later
        // seeds from being written.
        written = WriteSeed(argv[1], drive) && written;
    }
    return written ? 0 : 1;
}
