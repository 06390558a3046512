#pragma once

#include <span>

#include "disc/DiscStatus.h"

namespace tunovex {

// One row of the error message table: a code, the number of arguments its message names
// (informational) and the printf-style message format.
struct ErrorMessageRow {
    DiscStatus code;
    int argumentCount;
    const char* format;
};

std::span<const ErrorMessageRow> ErrorMessageTable();

// The format of the first row with the code; "" for a code that has none.
const char* ErrorMessageFormat(DiscStatus code);

}  // namespace tunovex
