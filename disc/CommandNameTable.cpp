/*
 * Maps SCSI operation codes to printable names for traces and error texts. A constant table of
 * opcode and name pairs is exposed whole through CommandNameTable and searched by CommandName.
 * Both hand out views into static data, so the span and the name pointers stay valid for the whole
 * program run and need no freeing.
 */
#include "disc/CommandNameTable.h"

#include <array>

namespace tunovex {
namespace {

// Rows are kept in ascending opcode order for reading, but CommandName scans linearly, so order
// does not affect lookup; if an opcode were listed twice, the first row would win. The array's
// size and element type are deduced from the initializers, so adding a row needs no other change.
constexpr std::array kRows = {
    CommandNameRow{0x00, "TEST UNIT READY"},
    CommandNameRow{0x01, "REZERO UNIT"},
    CommandNameRow{0x03, "REQUEST SENSE"},
    CommandNameRow{0x04, "FORMAT UNIT"},
    CommandNameRow{0x08, "READ 6"},
    CommandNameRow{0x0A, "WRITE 6"},
    CommandNameRow{0x0B, "SEEK 6"},
    CommandNameRow{0x0D, "NO OPERATION"},
    CommandNameRow{0x12, "INQUIRY"},
    CommandNameRow{0x15, "MODE SELECT 6"},
    CommandNameRow{0x16, "RESERVE"},
    CommandNameRow{0x17, "RELEASE"},
    CommandNameRow{0x18, "COPY"},
    CommandNameRow{0x1A, "MODE SENSE 6"},
    CommandNameRow{0x1B, "START STOP UNIT"},
    CommandNameRow{0x1C, "RECEIVE DIAGNOSTICS"},
    CommandNameRow{0x1D, "SEND DIAGNOSTICS"},
    CommandNameRow{0x1E, "PREVENT/ALLOW MEDIUM REMOVAL"},
    CommandNameRow{0x23, "READ FORMAT CAPACITIES"},
    CommandNameRow{0x25, "READ CAPACITY"},
    CommandNameRow{0x28, "READ 10"},
    CommandNameRow{0x2A, "WRITE 10"},
    CommandNameRow{0x2B, "SEEK 10"},
    CommandNameRow{0x2E, "WRITE AND VERIFY"},
    CommandNameRow{0x2F, "VERIFY 10"},
    CommandNameRow{0x33, "SET LIMITS 10"},
    CommandNameRow{0x34, "PREFETCH"},
    CommandNameRow{0x35, "SYNCHRONIZE CACHE"},
    CommandNameRow{0x3B, "WRITE BUFFER"},
    CommandNameRow{0x3C, "READ BUFFER"},
    CommandNameRow{0x42, "READ SUBCHANNEL"},
    CommandNameRow{0x43, "READ TOC"},
    CommandNameRow{0x44, "READ HEADER"},
    CommandNameRow{0x45, "PLAY AUDIO 10"},
    CommandNameRow{0x46, "GET CONFIGURATION"},
    CommandNameRow{0x47, "PLAY AUDIO MSF"},
    CommandNameRow{0x48, "PLAY TRACK/INDEX"},
    CommandNameRow{0x49, "PLAY TRACK RELATIVE 10"},
    CommandNameRow{0x4B, "PAUSE/RESUME"},
    CommandNameRow{0x4E, "STOP PLAY/SCAN"},
    CommandNameRow{0x51, "READ DISC INFORMATION"},
    CommandNameRow{0x52, "READ TRACK INFORMATION"},
    CommandNameRow{0x53, "RESERVE TRACK"},
    CommandNameRow{0x54, "SEND OPC INFORMATION"},
    CommandNameRow{0x55, "MODE SELECT 10"},
    CommandNameRow{0x56, "RESERVE 10"},
    CommandNameRow{0x57, "RELEASE 10"},
    CommandNameRow{0x58, "REPAIR TRACK"},
    CommandNameRow{0x59, "READ MASTER CUE"},
    CommandNameRow{0x5A, "MODE SENSE 10"},
    CommandNameRow{0x5B, "CLOSE TRACK/SESSION"},
    CommandNameRow{0x5C, "READ BUFFER CAPACITY"},
    CommandNameRow{0x5D, "SEND CUE SHEET"},
    CommandNameRow{0xA0, "REPORT LUNS"},
    CommandNameRow{0xA1, "BLANK"},
    CommandNameRow{0xA2, "SEND EVENT"},
    CommandNameRow{0xA3, "SEND KEY"},
    CommandNameRow{0xA4, "REPORT KEY"},
    CommandNameRow{0xA5, "PLAY AUDIO 12"},
    CommandNameRow{0xA6, "EXCHANGE MEDIUM"},
    CommandNameRow{0xA7, "SET READ AHEAD"},
    CommandNameRow{0xA8, "READ 12"},
    CommandNameRow{0xA9, "PLAY TRACK RELATIVE 12"},
    CommandNameRow{0xAC, "GET PERFORMANCE"},
    CommandNameRow{0xAD, "READ DVD STRUCTURE"},
    CommandNameRow{0xB3, "SET LIMITS 12"},
    CommandNameRow{0xB6, "SET STREAMING"},
    CommandNameRow{0xB9, "READ CD MSF"},
    CommandNameRow{0xBA, "SCAN CD"},
    CommandNameRow{0xBB, "SET CD SPEED"},
    CommandNameRow{0xBC, "PLAY CD"},
    CommandNameRow{0xBD, "MECHANISM STATUS"},
    CommandNameRow{0xBE, "READ CD"},
    CommandNameRow{0xBF, "SEND DVD STRUCTURE"},
    CommandNameRow{0xD8, "READ CDDA"},
    CommandNameRow{0xD9, "READ CDDA MSF"},
};

}  // namespace

// The span views the static array directly, so callers can walk every row without copying and the
// view stays valid for the program's run.
std::span<const CommandNameRow> CommandNameTable() {
    return kRows;
}

// A linear search that returns the first matching row. An opcode missing from the table, such as
// 02h, gives "UNKNOWN" rather than null, so callers can print the result without checking it.
const char* CommandName(uint8_t opcode) {
    for (const CommandNameRow& row : kRows) {
        if (row.opcode == opcode) {
            return row.name;
        }
    }
    return "UNKNOWN";
}

}  // namespace tunovex
