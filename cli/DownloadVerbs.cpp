/*
 * Implements three command-line verbs. `download` fetches a URL into a file through
 * CurlUrlDownloader and prints progress lines on the error stream. `unzip` unpacks an archive into
 * a directory. `downlist read` prints each link of a download list as its text and address. Each
 * verb checks its argument count first and returns the usage result on a mismatch. A failed Status
 * becomes its message and kExitFailed.
 */
#include <ostream>

#include "cli/CliVerbs.h"
#include "shop/ArchiveUnpacker.h"
#include "shop/CurlUrlDownloader.h"
#include "shop/DownList.h"

namespace tunovex::cli {
namespace {

// No window to keep alive.
class NoPump : public MessagePump {
public:
    void Pump() override {}
};

// One line each time the whole percentage (or, without an announced size, the MiB count) moves.
class ProgressLines : public DownloadProgress {
public:
    explicit ProgressLines(std::ostream& err) : err_(err) {}
    void OnProgress(DownloadReport report, uint64_t progress, uint64_t maximum) override {
        // The step is a whole percentage when the size is known, otherwise the count of whole MiB
        // (progress shifted right by 20). For example, 5,300,000 of 10,000,000 bytes gives 53, and
        // 3,200,000 bytes with no maximum gives 3.
        const uint64_t step = maximum > 0 ? progress * 100 / maximum : progress >> 20;
        // Only Data reports are thinned. BeginData and EndData always print, and they also reset
        // lastStep_.
        if (report == DownloadReport::Data && step == lastStep_) {
            return;
        }
        lastStep_ = step;
        err_ << (report == DownloadReport::BeginData ? "begin "
                 : report == DownloadReport::EndData ? "end "
                                                     : "")
             << progress;
        if (maximum > 0) {
            err_ << '/' << maximum;
        }
        err_ << " bytes\n";
    }

private:
    std::ostream& err_;
    // The first Data report prints, because a transfer's percentage or MiB count does not reach
    // this starting value.
    uint64_t lastStep_ = UINT64_MAX;
};

}  // namespace

int RunDownloadVerb(const Arguments& args, CliStreams& io) {
    if (args.size() != 2) {
        return Usage(io, "download URL FILE");
    }
    NoPump pump;
    CurlUrlDownloader downloader(pump);
    ProgressLines progress(io.err);
    const Status result = downloader.Download(args[0], args[1], &progress);
    if (!result.ok()) {
        io.err << "tunovex-cli: " << result.message() << '\n';
        return kExitFailed;
    }
    return kExitOk;
}

int RunUnzipVerb(const Arguments& args, CliStreams& io) {
    if (args.size() != 2) {
        return Usage(io, "unzip ARCHIVE DIR");
    }
    ArchiveUnpacker unpacker;
    const Status result = unpacker.Unpack(args[0], args[1]);
    if (!result.ok()) {
        io.err << result.message() << '\n';
        // When the unpacker has a reason, it follows the status message as a second line.
        if (!unpacker.reason().empty()) {
            io.err << "tunovex-cli: " << unpacker.reason() << '\n';
        }
        return kExitFailed;
    }
    return kExitOk;
}

int RunDownlistVerb(const Arguments& args, CliStreams& io) {
    if (args.size() != 2 || args[0] != "read") {
        return Usage(io, "downlist read FILE");
    }
    std::vector<DownloadLink> links;
    const Status read = DownList::Read(args[1], links);
    if (!read.ok()) {
        io.err << "DownLoad File Information no Exist !\ntunovex-cli: " << read.message() << '\n';
        return kExitFailed;
    }
    for (const DownloadLink& link : links) {
        // Both fields are held in the code page and are converted for output, separated by a tab.
        io.out << io.text.FromCodePage(link.text) << '\t' << io.text.FromCodePage(link.address)
               << '\n';
    }
    return kExitOk;
}

}  // namespace tunovex::cli
