#pragma once

#include <cstdint>
#include <span>

namespace tunovex {

struct CommandNameRow {
    uint8_t opcode;
    const char* name;
};

std::span<const CommandNameRow> CommandNameTable();

// The name of a SCSI operation code for traces and error texts; "UNKNOWN" for one not listed.
const char* CommandName(uint8_t opcode);

}  // namespace tunovex
