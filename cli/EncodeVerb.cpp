/*
 * Implements the `encode` verb, which converts a WAV file to MP3 with an encoder loaded at run
 * time and prints whole percentages on the error stream. The encoder reports through a
 * BlockingEventQueue. The verb sets the files, bit rate and event sink, starts encoding, and then
 * runs the queue on this thread until OnComplete sets the printer's flag. Only then is
 * CompletionStatus read.
 */
#include <charconv>
#include <ostream>

#include "cli/CliVerbs.h"
#include "encode/BitRates.h"
#include "encode/BlockingEventQueue.h"
#include "encode/LoadMp3Encoder.h"

namespace tunovex::cli {
namespace {

constexpr const char* kUsage = "encode WAV MP3 [--bitrate BPS]";

class ProgressPrinter : public Mp3EncoderEvents {
public:
    ProgressPrinter(std::ostream& err, int32_t total) : err_(err), total_(total) {}
    void OnProgress(int32_t done) override {
        // A zero or negative total would divide by zero, so nothing prints then.
        if (total_ <= 0) {
            return;
        }
        // The multiplication is widened to 64 bits so that done * 100 cannot overflow. For
        // example, 1,500 of 6,000 gives 25, and a line prints only when the whole percentage
        // changes.
        const int percent = static_cast<int>(static_cast<int64_t>(done) * 100 / total_);
        if (percent != lastPercent_) {
            lastPercent_ = percent;
            err_ << percent << "%\n";
        }
    }
    void OnComplete() override { complete_ = true; }
    bool complete() const { return complete_; }

private:
    std::ostream& err_;
    int32_t total_;
    int lastPercent_ = -1;
    bool complete_ = false;
};

}  // namespace

int RunEncodeVerb(const Arguments& args, CliStreams& io) {
    if (args.size() != 2 && args.size() != 4) {
        return Usage(io, kUsage);
    }
    int32_t bitRate = Mp3Encoder::kDefaultBitRate;
    if (args.size() == 4) {
        const std::string& value = args[3];
        const auto [end, error] =
            std::from_chars(value.data(), value.data() + value.size(), bitRate);
        // The option name is checked together with the value. A wrong flag, a partly numeric value
        // such as 128k, or a rate that is not offered all give the same message and usage.
        if (args[2] != "--bitrate" || error != std::errc() || end != value.data() + value.size() ||
            !IsOfferedBitRate(bitRate)) {
            io.err << "tunovex-cli: the bit rate is one of 32000, 40000, 48000, 56000, 64000, "
                      "80000, 96000, 112000, 128000, 160000, 192000, 224000, 256000, 320000\n";
            return Usage(io, kUsage);
        }
    }
    BlockingEventQueue events;
    Status status;
    std::unique_ptr<Mp3Encoder> encoder = LoadMp3Encoder(events, status);
    if (!encoder) {
        io.err << "tunovex-cli: the MP3 encoder cannot be loaded: " << status.message() << '\n';
        return kExitFailed;
    }
    encoder->SetFiles(args[0], args[1]);
    encoder->SetBitRate(bitRate);
    // The total is asked for after the files are set; the printer keeps it to turn progress counts
    // into percentages.
    ProgressPrinter progress(io.err, encoder->GetTotal());
    encoder->SetEvents(&progress);
    encoder->StartEncoding();
    events.RunUntil([&] { return progress.complete(); });
    const Status result = encoder->CompletionStatus();
    if (!result.ok()) {
        io.err << "tunovex-cli: " << result.message() << '\n';
        return kExitFailed;
    }
    return kExitOk;
}

}  // namespace tunovex::cli
