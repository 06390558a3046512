#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "disc/DiscImage.h"
#include "disc/ScsiTypes.h"
#include "disc/SimDriveState.h"
#include "disc/SimReply.h"

namespace tunovex {

// One command as the simulated drive saw it, for tests that check what was sent.
struct SimCommandRecord {
    std::vector<uint8_t> cdb;
    DataDirection direction = DataDirection::None;
    size_t bufferSize = 0;
    ScsiResult result;
};

// A CD drive that serves a disc image and answers CDBs as a drive does, byte for byte. Every CDB
// is checked strictly: an opcode the drive's command set lacks is ILLEGAL REQUEST, INVALID
// COMMAND OPERATION CODE (5/20/00); a wrong length, LUN, reserved bit or field is ILLEGAL
// REQUEST, INVALID FIELD IN CDB (5/24/00) with the byte's position in the sense data; an LBA off
// the disc is 5/21/00, a sector of the wrong kind 5/64/00. The image's fault rules (and any set
// later through state()) come on top.
class SimulatedDrive {
public:
    SimulatedDrive(std::unique_ptr<DiscImage> image, const ScsiAddress& address);

    const DiscImage& image() const { return *image_; }
    const ScsiAddress& address() const { return address_; }
    SimDriveState& state() { return state_; }
    const std::vector<SimCommandRecord>& history() const { return history_; }
    void ClearHistory() { history_.clear(); }

    // `hung` tells that the command never completes; the result is then meaningless.
    ScsiResult Execute(const ScsiCommand& command, bool& hung);

private:
    SimReply Dispatch(const ScsiCommand& command);
    SimReply Inquiry(std::span<const uint8_t> cdb);
    SimReply TestUnitReady(std::span<const uint8_t> cdb);
    SimReply StartStopUnit(std::span<const uint8_t> cdb);
    SimReply ModeSelect(const ScsiCommand& command);
    std::optional<SimReply> Faults(uint8_t opcode);
    ScsiResult Finish(const ScsiCommand& command, const SimReply& reply);

    std::unique_ptr<DiscImage> image_;
    ScsiAddress address_;
    SimDriveState state_;
    int pollsAfterLoad_ = 0;
    std::vector<SimCommandRecord> history_;
};

}  // namespace tunovex
