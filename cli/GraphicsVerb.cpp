/*
 * Implements the `qdx` verb. It writes the graphics file for a non-empty RW argument and prints
 * the path GraphicsFilePath gives for it, or prints the failure and returns kExitFailed.
 */
#include <ostream>

#include "cli/CliVerbs.h"
#include "encode/GraphicsFile.h"

namespace tunovex::cli {

int RunQdxVerb(const Arguments& args, CliStreams& io) {
    if (args.size() != 1 || args[0].empty()) {
        return Usage(io, "qdx RW");
    }
    if (Status written = WriteGraphicsFile(args[0]); !written.ok()) {
        io.err << "tunovex-cli: " << written.message() << '\n';
        return kExitFailed;
    }
    io.out << GraphicsFilePath(args[0]) << '\n';
    return kExitOk;
}

}  // namespace tunovex::cli
