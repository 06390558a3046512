/*
 * Checks how each fault rule written into a simulated disc's description changes the status and
 * sense data the simulated drive returns. Every test builds a SimulatedRig from WithFaults, sends
 * raw CDBs through Send, and compares the six bytes from Outcome against kGood or an expected
 * failure. Counted faults are used up by the commands that meet them, so the order of the sends in
 * each test matters. Some tests also reach into rig.drive or rig.clock to change faults between
 * commands or to measure elapsed time.
 */
#include <gtest/gtest.h>

#include "tests/disc/DiscFixture.h"

namespace tunovex::test {
namespace {

using Bytes = std::vector<uint8_t>;

// All six bytes are zero: TEST UNIT READY has no fields and moves no data, so Send is called
// without a size.
const Bytes kTestUnitReady = {0x00, 0, 0, 0, 0, 0};
// INQUIRY with an allocation length of 36 in byte 4, the same size as the buffer the tests pass.
const Bytes kInquiry = {0x12, 0, 0, 0, 36, 0};

// A rig whose image carries the fault rules in its description, as make-disc-image writes them.
DiscImageDescription WithFaults(std::initializer_list<const char*> rules) {
    // The rules are added on top of TwoSessionDisc, so every fault test reads the same disc
    // layout.
    DiscImageDescription disc = TwoSessionDisc();
    for (const char* rule : rules) {
        // A rule that fails to parse fails the test and names the rule. The disc is still returned
        // with the rules that did parse.
        EXPECT_TRUE(AddFaultRule(rule, disc.faults).ok()) << rule;
    }
    return disc;
}

// timeLimit defaults to kDefaultTimeLimitMs. Passing std::nullopt sends the command with no limit,
// which the hang test relies on.
ScsiResult Send(SimulatedRig& rig, const Bytes& cdb, size_t size = 0,
                std::optional<uint32_t> timeLimit = kDefaultTimeLimitMs) {
    std::vector<uint8_t> buffer(size);
    ScsiCommand command;
    command.cdb = cdb;
    command.buffer = buffer;
    // Any nonzero size is sent as a read from the drive; these tests never send data out.
    command.direction = size > 0 ? DataDirection::In : DataDirection::None;
    command.timeLimitMs = timeLimit;
    return rig.manager.Execute(command);
}

// Gathers the request, adapter and target statuses with the sense key, ASC and ASCQ into one
// tuple. A whole outcome then compares in one EXPECT_EQ and prints all six values on failure.
std::tuple<uint8_t, uint8_t, uint8_t, uint8_t, uint8_t, uint8_t> Outcome(const ScsiResult& r) {
    return {r.requestStatus, r.adapterStatus, r.targetStatus, r.senseKey(), r.asc(), r.ascq()};
}

using O = std::tuple<uint8_t, uint8_t, uint8_t, uint8_t, uint8_t, uint8_t>;
// Request status 1 with no adapter, target or sense error is the only passing outcome the tests
// compare against.
const O kGood{1, 0, 0, 0, 0, 0};

TEST(SimulatedFaultsTest, NoDiscAnswersEveryMediumCommandNotReady) {
    // Without a disc, INQUIRY and MODE SENSE still succeed. TEST UNIT READY, READ TOC and READ CD
    // report target status 2 (check condition) with sense key 2 (not ready) and ASC 3Ah (medium
    // not present).
    SimulatedRig rig(WithFaults({"no-disc"}));
    EXPECT_EQ(Outcome(Send(rig, kInquiry, 36)), kGood);
    EXPECT_EQ(Outcome(Send(rig, kTestUnitReady)), (O{4, 0, 2, 2, 0x3A, 0}));
    // READ TOC (0x43) with allocation length 0x0324 in bytes 7 and 8, which is 804, the buffer
    // size.
    EXPECT_EQ(Outcome(Send(rig, {0x43, 0, 0, 0, 0, 0, 0, 0x03, 0x24, 0}, 804)),
              (O{4, 0, 2, 2, 0x3A, 0}));
    // READ CD (0xBE) of one sector at LBA 0. Byte 1 asks for CD-DA sectors, byte 8 is the count,
    // and 0x10 in byte 9 selects user data only, which gives 2352 bytes.
    EXPECT_EQ(Outcome(Send(rig, {0xBE, 0x04, 0, 0, 0, 0, 0, 0, 1, 0x10, 0, 0}, 2352)),
              (O{4, 0, 2, 2, 0x3A, 0}));
    // MODE SENSE(10) for page 0x0D with a 16-byte allocation length, answered even with no medium.
    EXPECT_EQ(Outcome(Send(rig, {0x5A, 0x08, 0x0D, 0, 0, 0, 0, 0, 16, 0}, 16)), kGood);
}

TEST(SimulatedFaultsTest, BecomingReadyForSomePollsAndAgainAfterALoad) {
    // becoming-ready=2 makes the next two medium commands report ASC 04h, ASCQ 01h. The READ TOC
    // is the second of the two, so the TEST UNIT READY after it is good.
    SimulatedRig rig(WithFaults({"becoming-ready=2"}));
    EXPECT_EQ(Outcome(Send(rig, kTestUnitReady)), (O{4, 0, 2, 2, 0x04, 0x01}));
    EXPECT_EQ(Outcome(Send(rig, {0x43, 0, 0, 0, 0, 0, 0, 0x03, 0x24, 0}, 804)),
              (O{4, 0, 2, 2, 0x04, 0x01}));
    EXPECT_EQ(Outcome(Send(rig, kTestUnitReady)), kGood);
    // START STOP UNIT with byte 4 set to 0x02 ejects and with 0x03 loads. After this eject and
    // load, the two not-ready answers come again.
    EXPECT_EQ(Outcome(Send(rig, {0x1B, 0, 0, 0, 0x02, 0})), kGood);
    EXPECT_EQ(Outcome(Send(rig, {0x1B, 0, 0, 0, 0x03, 0})), kGood);
    EXPECT_EQ(Outcome(Send(rig, kTestUnitReady)), (O{4, 0, 2, 2, 0x04, 0x01}));
    EXPECT_EQ(Outcome(Send(rig, kTestUnitReady)), (O{4, 0, 2, 2, 0x04, 0x01}));
    EXPECT_EQ(Outcome(Send(rig, kTestUnitReady)), kGood);
}

TEST(SimulatedFaultsTest, BusySomeTimesThenGood) {
    // busy=2 gives target status 8 (busy) with no sense twice, then good.
    SimulatedRig rig(WithFaults({"busy=2"}));
    EXPECT_EQ(Outcome(Send(rig, kInquiry, 36)), kGood) << "INQUIRY does not count";
    EXPECT_EQ(Outcome(Send(rig, kTestUnitReady)), (O{4, 0, 8, 0, 0, 0}));
    EXPECT_EQ(Outcome(Send(rig, kTestUnitReady)), (O{4, 0, 8, 0, 0, 0}));
    EXPECT_EQ(Outcome(Send(rig, kTestUnitReady)), kGood);
}

TEST(SimulatedFaultsTest, UnitAttentionOnce) {
    // The single unit attention (sense key 6, ASC 28h) passes over INQUIRY and arrives only on the
    // first TEST UNIT READY.
    SimulatedRig rig(WithFaults({"unit-attention"}));
    EXPECT_EQ(Outcome(Send(rig, kInquiry, 36)), kGood);
    EXPECT_EQ(Outcome(Send(rig, kTestUnitReady)), (O{4, 0, 2, 6, 0x28, 0}));
    EXPECT_EQ(Outcome(Send(rig, kTestUnitReady)), kGood);
}

TEST(SimulatedFaultsTest, MediumErrorAtItsLba) {
    SimulatedRig rig(WithFaults({"medium-error=12"}));
    // Reads the five sectors 10 to 14 (LBA 10 in byte 5, count 5 in byte 8). The fault at 12 is
    // the third of them.
    const ScsiResult failed = Send(rig, {0xBE, 0x04, 0, 0, 0, 10, 0, 0, 5, 0x10, 0, 0}, 5 * 2352);
    // Sense key 3 with ASC 11h is a medium error, unrecovered read error.
    EXPECT_EQ(Outcome(failed), (O{4, 0, 2, 3, 0x11, 0}));
    // 0xF0 is response code 70h with the valid bit set, so the information field holds the failing
    // LBA. Its last byte, sense[6], is 12.
    EXPECT_EQ(failed.sense[0], 0xF0);
    EXPECT_EQ(failed.sense[6], 12);
    // Sectors 10 and 11 reached the buffer before the error; they count as moved, the rest not.
    EXPECT_EQ(failed.transferred, 2u * 2352);
    EXPECT_EQ(failed.residual, 3u * 2352);
    // Reading 13 and 14 afterwards succeeds, so the fault covers LBA 12 alone.
    EXPECT_EQ(Outcome(Send(rig, {0xBE, 0x04, 0, 0, 0, 13, 0, 0, 2, 0x10, 0, 0}, 2 * 2352)), kGood);
}

TEST(SimulatedFaultsTest, AReadThatNeverCompletesTakesItsTimeLimit) {
    // hang=15: the read of 14 and 15 below reaches LBA 15 and never completes.
    SimulatedRig rig(WithFaults({"hang=15"}));
    const uint64_t before = rig.clock.NowMs();
    const ScsiResult hung = Send(rig, {0xBE, 0x04, 0, 0, 0, 14, 0, 0, 2, 0x10, 0, 0}, 2 * 2352);
    EXPECT_EQ(hung.requestStatus, RequestStatus::kPending);
    // While Execute waits, the simulated clock advances by exactly the time limit, and the command
    // comes back still pending.
    EXPECT_EQ(rig.clock.NowMs() - before, kDefaultTimeLimitMs);
    // The hung command stays outstanding on adapter 0, target 0, lun 0 until Abort removes it.
    // Abort returns false for target 5, where nothing is outstanding.
    EXPECT_TRUE(rig.manager.HasOutstanding({0, 0, 0}));
    EXPECT_TRUE(rig.manager.Abort({0, 0, 0}));
    EXPECT_FALSE(rig.manager.HasOutstanding({0, 0, 0}));
    EXPECT_FALSE(rig.manager.Abort({0, 5, 0}));
    // Sectors before it read; without a time limit the command comes back pending at once.
    EXPECT_EQ(Outcome(Send(rig, {0xBE, 0x04, 0, 0, 0, 13, 0, 0, 2, 0x10, 0, 0}, 2 * 2352)), kGood);
    const uint64_t now = rig.clock.NowMs();
    EXPECT_EQ(
        Send(rig, {0xBE, 0x04, 0, 0, 0, 15, 0, 0, 1, 0x10, 0, 0}, 2352, std::nullopt).requestStatus,
        RequestStatus::kPending);
    // With no limit, Execute returns pending at once, so the clock has not moved.
    EXPECT_EQ(rig.clock.NowMs(), now);
}

TEST(SimulatedFaultsTest, NoSubcodeRefusesRwReadsOnly) {
    SimulatedRig rig(WithFaults({"no-subcode"}));
    // Byte 10 set to 0x04 asks for R-W sub-channel data, 96 bytes after the 2352, hence a
    // 2448-byte buffer.
    const ScsiResult refused = Send(rig, {0xBE, 0x04, 0, 0, 0, 0, 0, 0, 1, 0x10, 0x04, 0}, 2448);
    // Sense key 5 with ASC 24h is illegal request, invalid field in CDB.
    EXPECT_EQ(Outcome(refused), (O{4, 0, 2, 5, 0x24, 0}));
    // sense[17] is the low byte of the field pointer; it names CDB byte 10, the sub-channel
    // selection.
    EXPECT_EQ(refused.sense[17], 10);
    // 0x02 selects the 16-byte Q sub-channel (2352 + 16 = 2368) and still succeeds, as does a read
    // with no sub-channel.
    EXPECT_EQ(Outcome(Send(rig, {0xBE, 0x04, 0, 0, 0, 0, 0, 0, 1, 0x10, 0x02, 0}, 2368)), kGood);
    EXPECT_EQ(Outcome(Send(rig, {0xBE, 0x04, 0, 0, 0, 0, 0, 0, 1, 0x10, 0x00, 0}, 2352)), kGood);
}

TEST(SimulatedFaultsTest, AdapterStatusOnEveryCommandButInquiry) {
    // The rule value 11 comes back as adapter status 0x11, so the value is read as hexadecimal.
    SimulatedRig rig(WithFaults({"adapter-status=11"}));
    EXPECT_EQ(Outcome(Send(rig, kInquiry, 36)), kGood);
    // An adapter status fails the command with no target status and no sense.
    EXPECT_EQ(Outcome(Send(rig, kTestUnitReady)), (O{4, 0x11, 0, 0, 0, 0}));
    // Faults live in the drive state and can change between commands. Clearing adapterStatus makes
    // the next command good, and kDataOverrun then gives 0x12.
    rig.drive->state().faults.adapterStatus.reset();
    EXPECT_EQ(Outcome(Send(rig, kTestUnitReady)), kGood);
    rig.drive->state().faults.adapterStatus = AdapterStatus::kDataOverrun;
    EXPECT_EQ(Outcome(Send(rig, kTestUnitReady)), (O{4, 0x12, 0, 0, 0, 0}));
}

}  // namespace
}  // namespace tunovex::test
