// CDBs from outside sent to the simulated drives (an MMC drive with two sessions, CD-Text and
// codes; an SCSI-2 drive; an MMC drive with BCD full-TOC times and a mode 2 track): every
// answer accounts for the caller's buffer exactly, writes nothing past what it moved, carries
// sense data exactly when it is CHECK CONDITION, and a raw READ CD gives the image's sectors.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "disc/CdTextPacks.h"
#include "disc/DiscImage.h"
#include "disc/SimulatedScsiManager.h"
#include "fuzz/support/DiscImageFixture.h"
#include "fuzz/support/FuzzCheck.h"
#include "fuzz/support/ScratchFolder.h"
#include "tests/disc/ManualClock.h"

namespace tunovex::fuzz {
namespace {

// Fills the buffer and its 32 extra bytes before each command, so any byte a drive changes shows
// as a byte that no longer equals it.
constexpr uint8_t kCanary = 0xC5;

// The first drive: the default command set, a catalog number, two sessions and four tracks, the
// first with an ISRC; only this image gets the CD-Text packs.
DiscImageDescription MmcDisc() {
    DiscImageDescription d;
    d.catalog = "0123456789012";
    d.address = ScsiAddress{0, 0, 0};
    d.sessions = {{1, 27}, {2, 11430}};
    d.tracks = {{1, 1, 0x0, 0, TrackMode::Audio, "GBABC2400007"},
                {2, 1, 0x2, 10, TrackMode::Audio, ""},
                {3, 1, 0x4, 22, TrackMode::Mode1, ""},
                {4, 2, 0x4, 11427, TrackMode::Mode1, ""}};
    return d;
}

// The second drive: SCSI-2 commands on a named adapter, one session and two audio tracks.
DiscImageDescription Scsi2Disc() {
    DiscImageDescription d;
    d.commandSet = CommandSet::Scsi2;
    d.adapter = "SYM53C8XX";
    d.address = ScsiAddress{1, 3, 0};
    d.sessions = {{1, 22}};
    d.tracks = {{1, 1, 0x0, 0, TrackMode::Audio, ""}, {2, 1, 0x8, 10, TrackMode::Audio, ""}};
    return d;
}

// The third drive: full-TOC times in BCD, and a Mode2 second track.
DiscImageDescription BcdDisc() {
    DiscImageDescription d;
    d.bcdFullToc = true;
    d.address = ScsiAddress{0, 1, 0};
    d.sessions = {{1, 16}};
    d.tracks = {{1, 1, 0x0, 0, TrackMode::Audio, ""}, {2, 1, 0x4, 8, TrackMode::Mode2, ""}};
    return d;
}

// Built once per process; descriptions and paths share an index, which is also the drive number
// the fuzzer picks.
struct Images {
    ScratchFolder folder;
    std::vector<DiscImageDescription> descriptions = {MmcDisc(), Scsi2Disc(), BcdDisc()};
    std::vector<std::string> paths;

    // The CD-Text packs are built once and passed only to image 0; the other two get an empty pack
    // vector.
    Images() {
        CdTextContent text;
        text.titles = {"FIXTURE DISC", "ONE", "TWO", "", "SOLO"};
        text.performers = {"THE TESTERS", "THE TESTERS", "SOLO", "", ""};
        std::vector<uint8_t> packs;
        BuildCdTextPacks(text, packs);
        const char* names[] = {"mmc", "scsi2", "bcd"};
        // names lines up with descriptions by index, so each image file gets its own name.
        for (size_t k = 0; k < descriptions.size(); ++k) {
            paths.push_back(WriteFixtureImage(folder.path(), names[k], descriptions[k],
                                              k == 0 ? packs : std::vector<uint8_t>{}));
        }
    }
};

// The CDB lengths of the opcodes the drives know; anything else takes its length from the input.
size_t KnownLength(uint8_t opcode) {
    // Returns the fixed CDB length for the listed opcodes, 6, 10 or 12 bytes; 0 marks an opcode
    // not listed, and the caller then takes a length from the input.
    switch (opcode) {
        case 0x00:
        case 0x12:
        case 0x15:
        case 0x1A:
        case 0x1B:
            return 6;
        case 0x28:
        case 0x42:
        case 0x43:
        case 0x55:
        case 0x5A:
            return 10;
        case 0xBB:
        case 0xBE:
        case 0xD8:
            return 12;
        default:
            return 0;
    }
}

// size is the span the drive saw; buffer is 32 bytes longer, so writes past the span show too.
void CheckResult(const ScsiCommand& command, const ScsiResult& result,
                 const std::vector<uint8_t>& buffer, size_t size) {
    FUZZ_CHECK(result.transferred + result.residual == size,
               "moved and residual bytes do not make up the buffer");
    // Data-out commands never reach here, so the else branch covers commands without data, whose
    // whole buffer must stay untouched.
    if (command.direction == DataDirection::In) {
        for (size_t k = result.transferred; k < buffer.size(); ++k) {
            FUZZ_CHECK(buffer[k] == kCanary, "bytes written past what was moved");
        }
    } else {
        for (const uint8_t byte : buffer) {
            FUZZ_CHECK(byte == kCanary, "a command without data-in wrote the buffer");
        }
    }
    // Sense data is present exactly when its first byte is nonzero.
    const bool check = result.targetStatus == TargetStatus::kCheckCondition;
    FUZZ_CHECK(check == (result.sense[0] != 0), "sense data without CHECK CONDITION, or none with");
    if (check) {
        // Masking with 0x7F drops the valid bit, leaving the fixed-format response code 0x70; the
        // sense key must be set and the request marked as an error.
        FUZZ_CHECK((result.sense[0] & 0x7F) == 0x70 && result.senseKey() != 0 &&
                       result.requestStatus == RequestStatus::kError,
                   "CHECK CONDITION without fixed-format sense and its key");
    }
    if (result.requestStatus == RequestStatus::kCompleted) {
        FUZZ_CHECK(result.adapterStatus == AdapterStatus::kOk &&
                       result.targetStatus == TargetStatus::kGood,
                   "a completed command carries an error status");
    }
}

// A raw READ CD (all main-channel bytes, no or R-W sub-code) gives the image's sectors.
void CheckReadCd(const DiscImageDescription& description, std::span<const uint8_t> cdb,
                 const ScsiResult& result, const std::vector<uint8_t>& buffer) {
    // Any other command, a failed one, or a READ CD asking for other main-channel or sub-code
    // fields is left unchecked.
    if (cdb.size() != 12 || cdb[0] != 0xBE || result.requestStatus != RequestStatus::kCompleted ||
        cdb[9] != 0xF8 || (cdb[10] != 0 && cdb[10] != 4)) {
        return;
    }
    // With sub-code byte 4 each sector takes a whole image sector; with 0 only the first 2352
    // bytes of each fixture sector are compared.
    const size_t sectorBytes = cdb[10] == 4 ? kImageSectorSize : 2352;
    // The starting LBA is bytes 2 to 5, most significant first: 00 00 00 0C gives 12; the int32
    // cast lets a top byte of 0x80 or more give a negative address.
    const auto lba = static_cast<int32_t>(cdb[2] << 24 | cdb[3] << 16 | cdb[4] << 8 | cdb[5]);
    // Only whole sectors within the bytes moved are compared; a part sector at the end is skipped.
    for (size_t k = 0; (k + 1) * sectorBytes <= result.transferred; ++k) {
        const std::vector<uint8_t> sector =
            FixtureSector(description, lba + static_cast<int32_t>(k));
        FUZZ_CHECK(std::equal(sector.begin(), sector.begin() + static_cast<ptrdiff_t>(sectorBytes),
                              buffer.begin() + static_cast<ptrdiff_t>(k * sectorBytes)),
                   "READ CD gives other bytes than the image holds");
    }
}

}  // namespace
}  // namespace tunovex::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace tunovex;
    using namespace tunovex::fuzz;
    // The images are written once per process and reused by every input.
    static const Images images;
    FuzzedDataProvider input(data, size);
    test::ManualClock clock;
    SimulatedScsiManager manager(clock);
    // All three images must load and register; a fixture that fails ends the run.
    for (const std::string& path : images.paths) {
        Status loaded;
        std::string why;
        FUZZ_CHECK(manager.AddDrive(DiscImage::Load(path, loaded), why), "a fixture image failed");
    }

    // At most 16 commands per input, fewer when the input runs out.
    for (int commands = 0; commands < 16 && input.remaining_bytes() > 0; ++commands) {
        // 3 picks an address none of the three descriptions uses, so commands to an absent target
        // are sent too.
        const size_t drive = input.ConsumeIntegralInRange<size_t>(0, 3);
        const ScsiAddress address =
            drive < 3 ? *images.descriptions[drive].address : ScsiAddress{0, 5, 0};
        const uint8_t opcode = input.ConsumeIntegral<uint8_t>();
        const size_t known = KnownLength(opcode);
        // The known length is used only when the input agrees and the opcode is known; otherwise 0
        // to 16 bytes come from the input.
        const size_t length =
            input.ConsumeBool() && known != 0 ? known : input.ConsumeIntegralInRange<size_t>(0, 16);
        std::vector<uint8_t> cdb = input.ConsumeBytes<uint8_t>(length);
        // ConsumeBytes gives fewer bytes when the input runs short; an empty CDB after asking for
        // some means the input is spent, while a short one is still sent.
        if (cdb.empty() && length > 0) {
            break;
        }
        if (!cdb.empty()) {
            // Forcing the first byte makes a known opcode reach the drive, whatever length was
            // chosen.
            cdb[0] = opcode;
        }
        ScsiCommand command;
        command.address = address;
        // In is listed twice, so about half the commands are data-in.
        command.direction = input.PickValueInArray(
            {DataDirection::In, DataDirection::In, DataDirection::None, DataDirection::Out});
        // Up to three image sectors plus 64 bytes, so a raw READ CD can move more than one sector.
        const size_t bufferSize =
            input.ConsumeIntegralInRange<size_t>(0, 3 * kImageSectorSize + 64);
        std::vector<uint8_t> buffer(bufferSize + 32, kCanary);
        command.cdb = cdb;
        command.buffer = std::span(buffer).first(bufferSize);
        // Otherwise the command keeps its default time limit.
        if (input.ConsumeBool()) {
            command.timeLimitMs = std::nullopt;
        }
        // About one command in sixteen to a present drive sets the faults; each field is assigned,
        // so after this exactly one rule is on and earlier ones are off.
        if (drive < 3 && input.ConsumeIntegralInRange(0, 15) == 0) {
            // Now and then a fault rule is switched on, as tests do on a running drive.
            FaultRules& faults = manager.Drive(address)->state().faults;
            const int rule = input.ConsumeIntegralInRange(0, 5);
            faults.noDisc = rule == 0;
            faults.busyCount = rule == 1 ? 2 : 0;
            faults.unitAttention = rule == 2;
            faults.mediumErrorLba = rule == 3 ? std::optional<uint32_t>(12) : std::nullopt;
            faults.hangLba = rule == 4 ? std::optional<uint32_t>(5) : std::nullopt;
            faults.noSubcode = rule == 5;
        }
        if (command.direction == DataDirection::Out) {
            // A parameter list for MODE SELECT, taken from the input.
            const std::vector<uint8_t> list = input.ConsumeBytes<uint8_t>(bufferSize);
            std::copy(list.begin(), list.end(), buffer.begin());
            std::fill(buffer.begin() + static_cast<ptrdiff_t>(list.size()),
                      buffer.begin() + static_cast<ptrdiff_t>(bufferSize), kCanary);
        }
        // A copy taken before the call, to prove a data-out command leaves the caller's bytes as
        // they were.
        const std::vector<uint8_t> sent = buffer;
        const ScsiResult result = manager.Execute(command);
        // A command left outstanding, such as one meeting a hang fault, must be abortable; its
        // result carries nothing to check.
        if (result.requestStatus == RequestStatus::kPending) {
            FUZZ_CHECK(manager.HasOutstanding(address) && manager.Abort(address),
                       "a command that never completed cannot be aborted");
            continue;
        }
        // The buffer holds the parameter list rather than the canary, so CheckResult's canary
        // tests would not apply; only the unchanged buffer and the byte count are checked.
        if (command.direction == DataDirection::Out) {
            FUZZ_CHECK(buffer == sent, "a data-out command wrote the caller's buffer");
            FUZZ_CHECK(result.transferred + result.residual == bufferSize,
                       "moved and residual bytes do not make up the buffer");
            continue;
        }
        CheckResult(command, result, buffer, bufferSize);
        // The absent address has no description, so the READ CD comparison runs only for the three
        // real drives.
        if (drive < 3) {
            CheckReadCd(images.descriptions[drive], cdb, result, buffer);
        }
    }
    return 0;
}
