/*
 * Checks DiscLibrary and DiscDrive against the simulated SCSI manager and a scripted transport.
 * InitLibrary is tried without a manager, with a broken one and with an empty one, and then on a
 * rig whose drives sit at chosen addresses, checking enumeration order, the optional extra targets
 * and LUNs, and FindDevice. Single commands are traced through DiscDrive: how every raw status
 * decodes, busy retries, time-outs and aborts, buffer limits, and the ASPI.LOG trace file the
 * library writes when tracing is on. LibraryRig, DriveAt and GivenScsiManagerLoader come from the
 * library fixture.
 */
#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <sstream>

#include "disc/DiscError.h"
#include "disc/DriveCdbs.h"
#include "tests/disc/LibraryFixture.h"

namespace tunovex::test {
namespace {

// Returns the text FormatError writes for an error, so tests can compare the exact user-facing
// message.
std::string Formatted(const DiscError& error) {
    std::ostringstream out;
    FormatError(error, out);
    return out.str();
}

// A loader that gives no manager makes InitLibrary return -2 and leaves the library unloaded;
// StartDiscLibrary must then turn that cause into a thrown DiscError with its two-line message.
TEST(DiscLibraryTest, WithoutAManagerNothingIsEnumeratedAndTheStartRaisesItsCause) {
    ManualClock clock;
    GivenScsiManagerLoader none(nullptr);
    DiscLibrary library(none, clock, {});
    EXPECT_EQ(library.InitLibrary(1, std::nullopt, 65000, false, false, false), -2);
    EXPECT_FALSE(library.loaded());
    EXPECT_EQ(library.adapterCount(), 0);
    try {
        StartDiscLibrary(library);
        FAIL() << "no error raised";
    } catch (const DiscError& error) {
        EXPECT_EQ(Formatted(error),
                  "\nError: Unable to initialize the ASPI manager\nASPI manager was not found on "
                  "system\n");
    }
    library.ShutdownLibrary();  // harmless when nothing was loaded
}

// A manager whose support information fails is refused with -4, while one that completes with zero
// adapters still loads.
TEST(DiscLibraryTest, SupportInformationDecidesWhetherTheManagerIsUsable) {
    ManualClock clock;
    std::ostringstream errors;
    SimulatedScsiManager broken("/nonexistent/folder", clock, errors);
    GivenScsiManagerLoader brokenLoader(&broken);
    DiscLibrary refused(brokenLoader, clock, {});
    EXPECT_EQ(refused.InitLibrary(1, std::nullopt, 65000, false, false, false), -4);

    // Status completed with no adapters (0x0100): a working library without drives.
    SimulatedScsiManager empty(clock);
    GivenScsiManagerLoader emptyLoader(&empty);
    DiscLibrary library(emptyLoader, clock, {});
    EXPECT_EQ(library.InitLibrary(1, std::nullopt, 65000, false, false, false), 1);
    EXPECT_TRUE(library.loaded());
    EXPECT_EQ(library.adapterCount(), 0);
    EXPECT_TRUE(library.Drives().empty());
}

// By default only targets 0 to 7 and LUN 0 are probed, so WIDE at target 9 and LUN TWO are left
// out; drives come out ordered by adapter, then target, then LUN, not in the order they were
// added.
TEST(DiscLibraryTest, EnumeratesTargetsAndLunsAsAskedAndFindsDevices) {
    LibraryRig rig;
    rig.AddDrive(DriveAt({0, 3, 0}, "THIRD"));
    rig.AddDrive(DriveAt({0, 0, 0}, "FIRST"));
    rig.AddDrive(DriveAt({0, 9, 0}, "WIDE"));
    rig.AddDrive(DriveAt({0, 1, 2}, "LUN TWO"));
    // The adapter id is given with spaces and a tab around it, and adapterId() must return it
    // trimmed.
    rig.AddDrive(DriveAt({1, 2, 0}, "OTHER ADAPTER", "  AIC78XX\t"));
    rig.AddDrive(DriveAt({1, 4, 0}, "A DISK", "  AIC78XX\t", 0));

    const auto products = [&rig] {
        std::vector<std::string> names;
        for (const DiscDrive* drive : rig.library.Drives()) {
            names.push_back(drive->product());
        }
        return names;
    };
    ASSERT_EQ(rig.Init(), 1);
    EXPECT_EQ(products(), (std::vector<std::string>{"FIRST", "THIRD", "OTHER ADAPTER", "A DISK"}));
    ASSERT_EQ(rig.library.adapterCount(), 2);
    EXPECT_EQ(rig.library.adapter(1)->adapterId(), "AIC78XX");
    EXPECT_EQ(rig.library.adapter(1)->managerId(), "SIMULATED SCSI");
    EXPECT_EQ(rig.library.adapter(1)->deviceCount(), 2u);
    EXPECT_EQ(rig.library.maxTransferLength(), 65000u);

    // With the extra arguments set, target 9 and LUN 2 are enumerated too and fall into address
    // order.
    ASSERT_EQ(rig.Init(false, true, true), 1);
    EXPECT_EQ(products(), (std::vector<std::string>{"FIRST", "LUN TWO", "THIRD", "WIDE",
                                                    "OTHER ADAPTER", "A DISK"}));

    DiscLibrary& library = rig.library;
    // Adapter 255 is not a real adapter here; with it the search returns FIRST, the drive at
    // 0:0:0.
    EXPECT_EQ(library.FindDevice(0x30, 255, 0, 0)->product(), "FIRST");
    EXPECT_EQ(library.FindDevice(0x30, 1, 2, 0)->product(), "OTHER ADAPTER");
    EXPECT_EQ(library.FindDevice(0x30, 1, 4, 0), nullptr);  // a direct-access device
    // The disk at 1:4:0 is found only when its own device type is asked for.
    EXPECT_EQ(library.FindDevice(0x01, 1, 4, 0)->product(), "A DISK");
    // Given a name, the search matches the product regardless of case and finds WIDE at target 9,
    // although target 0 was passed.
    EXPECT_EQ(library.FindDevice(0x30, 255, 0, 0, "wide")->product(), "WIDE");
    EXPECT_EQ(library.FindDevice(0x30, 255, 0, 0, "NONE"), nullptr);

    // Shutting down drops every adapter and drive.
    library.ShutdownLibrary();
    EXPECT_EQ(library.adapterCount(), 0);
    EXPECT_TRUE(library.Drives().empty());
}

// A manager that answers every command with the next scripted result.
class ScriptedTransport : public ScsiTransport {
public:
    SupportInfo GetSupportInfo() override { return {RequestStatus::kCompleted, 1}; }
    AdapterInquiry InquireAdapter(uint8_t) override { return {}; }
    DeviceTypeReply GetDeviceType(const ScsiAddress&) override { return {}; }
    // Counts every submission, and once the script runs out returns a default result, so a test
    // can tell how many commands a method sent.
    ScsiResult Execute(const ScsiCommand&) override {
        ++executed;
        if (results.empty()) {
            return {};
        }
        ScsiResult next = results.front();
        results.pop_front();
        return next;
    }
    bool Abort(const ScsiAddress&) override { return true; }

    // Results are used from the front, one per Execute call.
    std::deque<ScsiResult> results;
    int executed = 0;
};

// Each row is one raw result, made of request, adapter and target status and sense byte 2,
// together with the DiscStatus that TestUnitReady must return for it.
TEST(DiscLibraryTest, DecodeStatusFollowsItsTable) {
    struct Row {
        uint8_t request, adapter, target, senseByte2;
        DiscStatus expected;
    };
    const Row rows[] = {
        {0x01, 0, 0, 0, 1},         {0x02, 0, 0, 0, -5},        {0x03, 0, 0, 0, -6},
        {0x04, 0x00, 0, 0, -20},    {0x04, 0x09, 0, 0, -24},    {0x04, 0x0B, 0, 0, -25},
        {0x04, 0x0D, 0, 0, -26},    {0x04, 0x0E, 0, 0, -27},    {0x04, 0x0F, 0, 0, -28},
        {0x04, 0x10, 0, 0, -29},    {0x04, 0x11, 0, 0, -30},    {0x04, 0x12, 0, 0, 1},
        {0x04, 0x13, 0, 0, -32},    {0x04, 0x14, 0, 0, -33},    {0x04, 0x99, 0, 0, -34},
        {0x04, 0, 0x02, 0x01, 1},   {0x04, 0, 0x02, 0x02, -39}, {0x04, 0, 0x02, 0x03, -40},
        {0x04, 0, 0x02, 0x04, -41}, {0x04, 0, 0x02, 0x05, -42}, {0x04, 0, 0x02, 0x06, -43},
        {0x04, 0, 0x02, 0x08, -44}, {0x04, 0, 0x02, 0x0B, -46}, {0x04, 0, 0x02, 0x0D, -47},
        {0x04, 0, 0x02, 0x4E, -48}, {0x04, 0, 0x02, 0x40, -48}, {0x04, 0, 0x02, 0x0E, 1},
        {0x04, 0, 0x02, 0x00, 1},   {0x04, 0, 0x18, 0, -36},    {0x04, 0, 0x28, 0, -37},
        {0x80, 0, 0, 0, -7},        {0x81, 0, 0, 0, -8},        {0x82, 0, 0, 0, -9},
        {0xE0, 0, 0, 0, -10},       {0xE1, 0, 0, 0, -11},       {0xE2, 0, 0, 0, -12},
        {0xE3, 0, 0, 0, -13},       {0xE4, 0, 0, 0, -14},       {0xE6, 0, 0, 0, -16},
        {0xE7, 0, 0, 0, -17},       {0xE8, 0, 0, 0, -18},       {0xE9, 0, 0, 0, -19},
        {0x7F, 0, 0, 0, -20},
    };
    for (const Row& row : rows) {
        ScriptedTransport transport;
        ManualClock clock;
        ScsiResult result;
        result.requestStatus = row.request;
        result.adapterStatus = row.adapter;
        result.targetStatus = row.target;
        result.sense[2] = row.senseByte2;
        transport.results.push_back(result);
        // The drive is built directly on the scripted transport with the generic MMC traits, with
        // no library or enumeration around it.
        DiscDrive drive({&transport, &clock, nullptr}, *FindDriveClassTraits(kGenericMmcDriveCode),
                        {});
        EXPECT_EQ(drive.TestUnitReady(false), row.expected)
            << std::hex << int{row.request} << ' ' << int{row.adapter} << ' ' << int{row.target}
            << ' ' << int{row.senseByte2};
        // Exactly one submission per row, so none of these statuses is retried.
        EXPECT_EQ(transport.executed, 1);
    }
}

// Each of these three injected faults must still count as success for TestUnitReady.
TEST(DiscLibraryTest, SimulatedDriveStatusesThatCountAsSuccess) {
    for (const char* rule : {"check=01/17/00", "check=0E/00/00", "adapter-status=12"}) {
        LibraryRig rig;
        DiscImageDescription disc = PlainAudioDisc();
        ASSERT_TRUE(AddFaultRule(rule, disc.faults).ok());
        rig.AddDrive(disc);
        ASSERT_EQ(rig.Init(), 1);
        EXPECT_EQ(rig.Drive().TestUnitReady(false), 1) << rule;
    }
    LibraryRig rig;
    DiscImageDescription disc = PlainAudioDisc();
    ASSERT_TRUE(AddFaultRule("check=4F/00/00", disc.faults).ok());
    rig.AddDrive(disc);
    ASSERT_EQ(rig.Init(), 1);
    EXPECT_EQ(rig.Drive().TestUnitReady(false), -48);  // end of medium
    // The rule gave 4F but the recorded sense key is 0x0F, so only the low four bits of sense byte
    // 2 are kept as the key.
    EXPECT_EQ(rig.Drive().lastError().senseKey, 0x0F);
}

// A busy drive is resubmitted after a pause, with at most ten submissions in all; the fault
// counter in the simulated drive counts the busy answers still to come.
TEST(DiscLibraryTest, BusyAnswersAreRetriedTenSubmissionsAtMost) {
    LibraryRig rig;
    SimulatedDrive& sim = rig.AddDrive(PlainAudioDisc());
    ASSERT_EQ(rig.Init(), 1);
    DiscDrive& drive = rig.Drive();

    // Three busy answers then success: four submissions and three pauses.
    sim.state().faults.busyCount = 3;
    const int sleeps = rig.clock.sleeps();
    const uint32_t before = drive.commandCount();
    EXPECT_EQ(drive.TestUnitReady(false), 1);
    EXPECT_EQ(drive.commandCount() - before, 4u);
    EXPECT_EQ(rig.clock.sleeps() - sleeps, 3);

    sim.state().faults.busyCount = 50;
    const uint64_t start = rig.clock.NowMs();
    // Fifty busy answers outlast the retries, so the call fails with -35 while 40 busy answers
    // remain, since ten were used.
    EXPECT_EQ(drive.TestUnitReady(false), -35);
    // 900 ms over nine pauses means each pause is 100 ms on the manual clock.
    EXPECT_EQ(rig.clock.NowMs() - start, 900u);  // nine pauses between ten submissions
    EXPECT_EQ(drive.lastError().targetStatus, 0x08);
    EXPECT_EQ(sim.state().faults.busyCount, 40);
}

// A read that meets the hanging sector waits out the command's time limit on the manual clock, is
// aborted so that nothing stays outstanding in the manager, and reports -21.
TEST(DiscLibraryTest, ACommandPastItsTimeLimitIsAbortedAndTimesOut) {
    LibraryRig rig;
    DiscImageDescription disc = PlainAudioDisc();
    disc.faults.hangLba = 5;
    rig.AddDrive(disc);
    ASSERT_EQ(rig.Init(), 1);
    std::vector<uint8_t> buffer(2352 * 4);
    const uint64_t start = rig.clock.NowMs();
    EXPECT_EQ(rig.Drive().ReadSectors(buffer, 2352, 4, 3, false), -21);
    // The manual clock moved by the whole limit, 480000 ms, with no real waiting.
    EXPECT_EQ(rig.clock.NowMs() - start, 480000u);
    EXPECT_FALSE(rig.manager.HasOutstanding({0, 0, 0}));
    EXPECT_EQ(rig.Drive().lastError().result, -21);
}

TEST(DiscLibraryTest, TheTransferBufferHandsDataOnlyOnSuccessAndNeverOverruns) {
    LibraryRig rig;
    SimulatedDrive& sim = rig.AddDrive(PlainAudioDisc());
    ASSERT_EQ(rig.Init(), 1);
    DiscDrive& drive = rig.Drive();
    const auto inquiry = cdb::Inquiry(0, 36);

    // Filling with 0xEE shows which bytes the command really wrote.
    std::vector<uint8_t> reply(36, 0xEE);
    ASSERT_EQ(drive.ExecCommand(CommandOption::kDataIn, inquiry, reply), 1);
    EXPECT_EQ(std::string(reply.begin() + 8, reply.begin() + 15), "TUNOVEX");

    sim.state().faults.noDisc = true;
    std::vector<uint8_t> toc(804, 0xEE);
    EXPECT_EQ(drive.ReadToc(toc, 0, false), -39);
    // A failed READ TOC leaves the caller's buffer untouched, so data is handed over only on
    // success.
    EXPECT_EQ(toc, std::vector<uint8_t>(804, 0xEE));

    const size_t sent = sim.history().size();
    std::vector<uint8_t> huge(65001);
    // One byte over the 65000-byte limit is refused with -16 before anything reaches the drive, as
    // the unchanged history shows.
    EXPECT_EQ(drive.ExecCommand(CommandOption::kDataIn, inquiry, huge), -16);
    EXPECT_EQ(sim.history().size(), sent);
}

// With tracing on, every command and its raw status bytes are written to ASPI.LOG in the data
// folder, starting with the INQUIRY probes that enumeration sends.
TEST(DiscLibraryTest, TraceFileNamesEveryCommandAndItsStatus) {
    LibraryRig rig;
    DiscImageDescription disc = PlainAudioDisc();
    disc.faults.noDisc = true;
    rig.AddDrive(disc);
    ASSERT_EQ(rig.Init(true), 1);
    rig.Drive().TestUnitReady(false);
    rig.library.ShutdownLibrary();
    // The probes go to targets 0 to 7 of adapter 0; only 0:0:0 holds a drive, so its status
    // differs from the seven empty targets.
    EXPECT_EQ(ReadFile(rig.data.File("ASPI.LOG")),
              "0:0:0 - INQUIRY\n  CDB Contents: 12h 00h 00h 00h 24h 00h \n"
              "  ASPI Status : 01h 00h 00h 00h 00h 00h\n\n"
              "0:1:0 - INQUIRY\n  CDB Contents: 12h 00h 00h 00h 24h 00h \n"
              "  ASPI Status : 82h 00h 00h 00h 00h 00h\n\n"
              "0:2:0 - INQUIRY\n  CDB Contents: 12h 00h 00h 00h 24h 00h \n"
              "  ASPI Status : 82h 00h 00h 00h 00h 00h\n\n"
              "0:3:0 - INQUIRY\n  CDB Contents: 12h 00h 00h 00h 24h 00h \n"
              "  ASPI Status : 82h 00h 00h 00h 00h 00h\n\n"
              "0:4:0 - INQUIRY\n  CDB Contents: 12h 00h 00h 00h 24h 00h \n"
              "  ASPI Status : 82h 00h 00h 00h 00h 00h\n\n"
              "0:5:0 - INQUIRY\n  CDB Contents: 12h 00h 00h 00h 24h 00h \n"
              "  ASPI Status : 82h 00h 00h 00h 00h 00h\n\n"
              "0:6:0 - INQUIRY\n  CDB Contents: 12h 00h 00h 00h 24h 00h \n"
              "  ASPI Status : 82h 00h 00h 00h 00h 00h\n\n"
              "0:7:0 - INQUIRY\n  CDB Contents: 12h 00h 00h 00h 24h 00h \n"
              "  ASPI Status : 82h 00h 00h 00h 00h 00h\n\n"
              "0:0:0 - TEST UNIT READY\n  CDB Contents: 00h 00h 00h 00h 00h 00h \n"
              "  ASPI Status : 04h 00h 02h 02h 3Ah 00h\n\n");

    // Without tracing the next start leaves the file alone; with tracing it starts afresh.
    ASSERT_EQ(rig.Init(false), 1);
    rig.Drive().TestUnitReady(false);
    rig.library.ShutdownLibrary();
    EXPECT_NE(ReadFile(rig.data.File("ASPI.LOG")).find("TEST UNIT READY"), std::string::npos);
    // A traced start truncates the log, so the TEST UNIT READY from the untraced run is gone.
    ASSERT_EQ(rig.Init(true), 1);
    rig.library.ShutdownLibrary();
    EXPECT_EQ(ReadFile(rig.data.File("ASPI.LOG")).find("TEST UNIT READY"), std::string::npos);

    // A trace that cannot be written says why; the library works without it.
    LibraryRig unwritable;
    unwritable.AddDrive(PlainAudioDisc());
    // A directory where the log file belongs makes the trace impossible to open.
    std::filesystem::create_directory(unwritable.data.File("ASPI.LOG"));
    ASSERT_EQ(unwritable.Init(true), 1);
    EXPECT_FALSE(unwritable.library.traceStatus().ok());
    EXPECT_NE(unwritable.library.traceStatus().message().find("ASPI.LOG"), std::string::npos);
    // The drive is still enumerated, so a trace failure only sets traceStatus and does not stop
    // the start.
    EXPECT_EQ(unwritable.library.Drives().size(), 1u);
}

}  // namespace
}  // namespace tunovex::test
