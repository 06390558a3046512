#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "disc/ScsiTypes.h"
#include "disc/SenseData.h"

namespace tunovex {

// The simulated drive's answer to one CDB before it meets the caller's buffer.
struct SimReply {
    uint8_t targetStatus = TargetStatus::kGood;
    std::optional<SenseData> sense;  // with CHECK CONDITION
    std::vector<uint8_t> data;       // bytes the drive sends (data-in)
    bool overrun = false;            // the drive had more to send than the buffer holds
    bool hangs = false;              // the command never completes
    std::optional<uint8_t> adapterStatus;
    std::optional<uint8_t> requestStatus;  // refused before it reached the drive proper
    size_t consumed = 0;                   // data-out bytes the drive took
    // Reads put their bytes straight into the caller's buffer: how many are there.
    bool placedInBuffer = false;
    size_t placed = 0;

    static SimReply Check(uint8_t key, uint8_t asc, uint8_t ascq) {
        SimReply reply;
        reply.targetStatus = TargetStatus::kCheckCondition;
        reply.sense = SenseData{key, asc, ascq, std::nullopt, std::nullopt, true};
        return reply;
    }
    // ILLEGAL REQUEST, INVALID FIELD IN CDB, pointing at the byte.
    static SimReply InvalidField(uint16_t cdbByte) {
        SimReply reply = Check(SenseKey::kIllegalRequest, 0x24, 0x00);
        reply.sense->fieldPointer = cdbByte;
        return reply;
    }
    // ILLEGAL REQUEST, INVALID FIELD IN PARAMETER LIST, pointing at the byte.
    static SimReply InvalidParameter(uint16_t listByte) {
        SimReply reply = Check(SenseKey::kIllegalRequest, 0x26, 0x00);
        reply.sense->fieldPointer = listByte;
        reply.sense->pointerInCdb = false;
        return reply;
    }
};

}  // namespace tunovex
