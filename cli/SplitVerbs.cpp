/*
 * Implements split, which separates a raw capture into audio and record files inside an output
 * directory, and cdg2rw, which converts a CD+G file to an RW file. Both parse the same optional
 * --sync value and hand it to a SubcodeConverter through a lambda. Both report progress and
 * questions on the error stream through StreamProgress and CliPrompt.
 */
#include <charconv>
#include <filesystem>
#include <ostream>
#include <vector>

#include "cli/CliPrompt.h"
#include "cli/CliVerbs.h"
#include "core/MessagePump.h"
#include "core/Prompt.h"
#include "encode/CdgFileConverter.h"
#include "encode/RawCaptureSplitter.h"
#include "encode/RawSector.h"
#include "encode/SplitProgress.h"
#include "encode/SubcodeConverter.h"

namespace tunovex::cli {
namespace {

constexpr const char* kSplitUsage = "split BIN OUTDIR [--sync N]";
constexpr const char* kCdgUsage = "cdg2rw CDG RW [--sync N]";

// Status lines and messages go to the error stream; there is no Stop button here.
class StreamProgress : public SplitProgress, public MessagePump {
public:
    explicit StreamProgress(std::ostream& err) : err_(err) {}
    void ShowFileName(const std::string&) override {}
    void ShowStatus(const std::string& text) override { err_ << text << '\n'; }
    void SetFileProgress(int) override {}
    // Always false, so a run here goes on until the splitter or converter finishes or fails; the
    // file-name, progress and pump calls do nothing.
    bool StopRequested() const override { return false; }
    void ClearStopRequest() override {}
    void Pump() override {}

private:
    std::ostream& err_;
};

// Takes the two paths and the optional "--sync N"; false on a usage error.
bool ParseArguments(const Arguments& args, int32_t& sync) {
    // Sync is reset to 0 before parsing. The two paths are args[0] and args[1], and --sync is
    // recognised only as the third of exactly four arguments.
    sync = 0;
    if (args.size() == 2) {
        return true;
    }
    if (args.size() != 4 || args[2] != "--sync") {
        return false;
    }
    const std::string& value = args[3];
    // For a signed type, from_chars accepts a leading minus, so negative sync values pass; a value
    // outside the int32 range or one with trailing characters fails.
    const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), sync);
    return error == std::errc() && end == value.data() + value.size();
}

}  // namespace

int RunSplitVerb(const Arguments& args, CliStreams& io) {
    int32_t sync = 0;
    if (!ParseArguments(args, sync)) {
        return Usage(io, kSplitUsage);
    }
    std::error_code error;
    // The output directory must already exist; nothing here creates it.
    if (!std::filesystem::is_directory(args[1], error)) {
        io.err << "tunovex-cli: " << args[1] << " is not a directory\n";
        return kExitFailed;
    }
    StreamProgress progress(io.err);
    CliPrompt prompt(io.err);
    // The lambda captures sync by value, so the converter gets the parsed number each time it
    // asks.
    SubcodeConverter converter([sync] { return sync; });
    // The splitter works in this buffer of kSectorBufferSize bytes, which lives until the verb
    // returns.
    std::vector<uint8_t> sectorBuffer(kSectorBufferSize);
    RawCaptureSplitter splitter(converter, sectorBuffer, progress, progress, prompt);
    // Output paths are derived from the capture path and the directory. They are printed on
    // success, audio first.
    const RawCaptureSplitter::Outputs outputs = RawCaptureSplitter::OutputsFor(args[0], args[1]);
    if (!splitter.SplitFile(args[0], outputs.audio, outputs.records).ok()) {
        return kExitFailed;
    }
    io.out << outputs.audio << '\n' << outputs.records << '\n';
    return kExitOk;
}

int RunCdgToRwVerb(const Arguments& args, CliStreams& io) {
    int32_t sync = 0;
    if (!ParseArguments(args, sync)) {
        return Usage(io, kCdgUsage);
    }
    StreamProgress progress(io.err);
    CliPrompt prompt(io.err);
    SubcodeConverter converter([sync] { return sync; });
    CdgFileConverter cdg(converter, progress, prompt);
    return cdg.ConvertCdgFile(args[0], args[1]).ok() ? kExitOk : kExitFailed;
}

}  // namespace tunovex::cli
