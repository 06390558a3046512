/*
 * Prints one usage line for a verb to the error stream and returns the usage exit code for the
 * verb to pass back.
 */
#include <ostream>

#include "cli/CliVerbs.h"

namespace tunovex::cli {

int Usage(CliStreams& io, const char* line) {
    io.err << "usage: tunovex-cli " << line << '\n';
    return kExitUsage;
}

}  // namespace tunovex::cli
