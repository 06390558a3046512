/*
 * Maps disc status codes to printf-style message formats in one constant table. Codes run from 1
 * for success and 0 for failure, through -1 to -49 for manager, adapter, target and sense
 * conditions. They continue with -100 and below for aborts, internal errors, command and read
 * failures, and the CD-TEXT file error. The formats use %02lX and %lu, so callers must pass
 * unsigned long values; an int passed through the varargs would not match.
 */
#include "disc/ErrorMessageTable.h"

#include <array>

namespace tunovex {
namespace {

// Each code appears once, so the first-row rule of ErrorMessageFormat picks the only row. The -106
// and -107 formats take two sector numbers, then the three numbers of the device address; for
// example, "Unable to read AUDIO sectors 0 to 15 on device 1:0:3". The -105 format takes a command
// name first.
constexpr std::array kRows = {
    ErrorMessageRow{1, 0, "Success!"},
    ErrorMessageRow{0, 0, "Failure!"},
    ErrorMessageRow{-100, 0, "User aborted operation!"},
    ErrorMessageRow{-1, 0, "Unable to initialize the ASPI manager"},
    ErrorMessageRow{-2, 0, "ASPI manager was not found on system"},
    ErrorMessageRow{-3, 0, "ASPI procedure entry point was not found"},
    ErrorMessageRow{-4, 0, "ASPI support information was not found"},
    ErrorMessageRow{-5, 0, "ASPI request aborted (%02lXh %02lXh %02lXh)"},
    ErrorMessageRow{-6, 0, "ASPI abort request failed"},
    ErrorMessageRow{-7, 0, "Invalid ASPI request"},
    ErrorMessageRow{-8, 0, "Invalid host adapter number"},
    ErrorMessageRow{-9, 0, "Device does not exist"},
    ErrorMessageRow{-10, 0, "Invalid ASPI request block"},
    ErrorMessageRow{-11, 0, "Invalid buffer alignment"},
    ErrorMessageRow{-12, 0, "Illegal mode (Win32S operation not allowed)"},
    ErrorMessageRow{-13, 0, "ASPI helper driver was not found"},
    ErrorMessageRow{-14, 0, "ASPI initialization failure"},
    ErrorMessageRow{-15, 0, "ASPI manager is busy"},
    ErrorMessageRow{-16, 0, "ASPI buffer is too big"},
    ErrorMessageRow{-17, 0, "Mismatched ASPI components"},
    ErrorMessageRow{-18, 0, "No ASPI host adapters on system"},
    ErrorMessageRow{-19, 0, "Insufficient resources to initialize ASPI manager"},
    ErrorMessageRow{-20, 0, "Unexpected ASPI error (%02lXh %02lXh %02lXh)"},
    ErrorMessageRow{-21, 0, "ASPI request timed out"},
    ErrorMessageRow{-22, 0, "ASPI request failed to complete successfully"},
    ErrorMessageRow{-23, 0, "ASPI request failed to queue successfully"},
    ErrorMessageRow{-24, 0, "Transaction timed out"},
    ErrorMessageRow{-25, 0, "ASPI request expired"},
    ErrorMessageRow{-26, 0, "Message reject received"},
    ErrorMessageRow{-27, 0, "Bus reset detected"},
    ErrorMessageRow{-28, 0, "Parity error detected"},
    ErrorMessageRow{-29, 0, "SENSE request failed"},
    ErrorMessageRow{-30, 0, "Device selection timed out"},
    ErrorMessageRow{-31, 0, "Data overrun/underrun detected"},
    ErrorMessageRow{-32, 0, "Bus free detected"},
    ErrorMessageRow{-33, 0, "Bus failure detected"},
    ErrorMessageRow{-34, 0, "Unexpected ADAPTER error (%02lXh %02lXh %02lXh)"},
    ErrorMessageRow{-35, 0, "Target is busy"},
    ErrorMessageRow{-36, 0, "Target reservation conflict"},
    ErrorMessageRow{-37, 0, "Unexpected TARGET error (%02lXh %02lXh %02lXh)"},
    ErrorMessageRow{-38, 0, "I/O completed with recovery"},
    ErrorMessageRow{-39, 0,
                    "Device contains no disc or is not ready (%02lXh %02lXh %02lXh %02lXh %02lXh "
                    "%02lXh)"},
    ErrorMessageRow{-40, 0,
                    "Read/Write error or bad medium detected (%02lXh %02lXh %02lXh %02lXh %02lXh "
                    "%02lXh)"},
    ErrorMessageRow{-41, 0,
                    "Unrecoverable hardware error (%02lXh %02lXh %02lXh %02lXh %02lXh %02lXh)"},
    ErrorMessageRow{-42, 0, "Illegal command request (%02lXh %02lXh %02lXh %02lXh %02lXh %02lXh)"},
    ErrorMessageRow{-43, 0, "Unit attention (%02lXh %02lXh %02lXh %02lXh %02lXh %02lXh)"},
    ErrorMessageRow{-44, 0, "Blank medium detected (%02lXh %02lXh %02lXh %02lXh %02lXh %02lXh)"},
    ErrorMessageRow{-45, 0, "Device is busy (%02lXh %02lXh %02lXh %02lXh %02lXh %02lXh)"},
    ErrorMessageRow{-46, 0, "Device aborted command (%02lXh %02lXh %02lXh %02lXh %02lXh %02lXh)"},
    ErrorMessageRow{-47, 0, "Volume overflow (%02lXh %02lXh %02lXh %02lXh %02lXh %02lXh)"},
    ErrorMessageRow{-48, 0, "End of medium detected (%02lXh %02lXh %02lXh %02lXh %02lXh %02lXh)"},
    ErrorMessageRow{-49, 0, "Unexpected SENSE error"},
    ErrorMessageRow{-101, 1, "%s"},
    ErrorMessageRow{-102, 0, "Internal bugcheck detected"},
    ErrorMessageRow{-103, 0, "Memory allocation request failed"},
    ErrorMessageRow{-104, 0, "Feature is not implemented yet"},
    ErrorMessageRow{-105, 4, "'%s' command failed on device %lu:%lu:%lu"},
    ErrorMessageRow{-106, 5, "Unable to read AUDIO sectors %lu to %lu on device %lu:%lu:%lu"},
    ErrorMessageRow{-107, 5, "Unable to read DATA sectors %lu to %lu on device %lu:%lu:%lu"},
    ErrorMessageRow{-143, 0, "Bugcheck - Invalid block length specified"},
    ErrorMessageRow{-144, 0, "Bugcheck - Invalid datatype specified"},
    ErrorMessageRow{-317, 0, "CD-TEXT file is invalid or corrupt"},
};

}  // namespace

// A view of the static table, valid for the whole run.
std::span<const ErrorMessageRow> ErrorMessageTable() {
    return kRows;
}

// Linear scan: ErrorMessageFormat(-9) gives "Device does not exist". A code with no row, such as
// 2, gives the empty literal, never nullptr, so the result can be handed to a formatting call
// unchecked.
const char* ErrorMessageFormat(DiscStatus code) {
    for (const ErrorMessageRow& row : kRows) {
        if (row.code == code) {
            return row.format;
        }
    }
    return "";
}

}  // namespace tunovex
