/*
 * Runs BlockCodec over a whole file in one direction: IN is read into memory, encoded or decoded,
 * and the result written to OUT through ReplaceFileContents, so OUT is not written when reading or
 * coding fails.
 */
#include <ostream>
#include <string_view>

#include "cli/CliVerbs.h"
#include "core/AtomicFile.h"
#include "encode/BlockCodec.h"

namespace tunovex::cli {
namespace {

constexpr const char* kUsage = "codec encode IN OUT | codec decode IN OUT";

// Views the string's bytes as unsigned without copying; the span is valid only while `text` lives
// unchanged.
std::span<const uint8_t> Bytes(const std::string& text) {
    return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

}  // namespace

int RunCodecVerb(const Arguments& args, CliStreams& io) {
    // Exactly three arguments: the direction, then IN and OUT.
    if (args.size() != 3 || (args[0] != "encode" && args[0] != "decode")) {
        return Usage(io, kUsage);
    }
    std::string input;
    if (Status read = ReadWholeFile(args[1], input); !read.ok()) {
        io.err << "tunovex-cli: " << read.message() << '\n';
        return kExitFailed;
    }
    BlockCodec codec;
    std::vector<uint8_t> output;
    const Status coded = args[0] == "encode" ? codec.Encode(Bytes(input), output)
                                             : codec.Decode(Bytes(input), output);
    if (!coded.ok()) {
        io.err << "tunovex-cli: " << args[1] << ": " << coded.message() << '\n';
        return kExitFailed;
    }
    const std::string_view bytes(reinterpret_cast<const char*>(output.data()), output.size());
    if (Status written = ReplaceFileContents(args[2], bytes); !written.ok()) {
        io.err << "tunovex-cli: " << written.message() << '\n';
        return kExitFailed;
    }
    return kExitOk;
}

}  // namespace tunovex::cli
