// make-disc-image LIBRARY OUTDIR [options]
// Builds a disc image for the simulated drives from a library folder of NAME.cdg + NAME.mp3 songs.
#include <iostream>
#include <string>
#include <vector>

#include "disc/FaultRules.h"
#include "tools/disc-image/DiscImageBuilder.h"

namespace {

// Prints the synopsis to stderr and returns exit status 2, which main returns directly for every
// malformed command line.
int Usage() {
    std::cerr << "usage: make-disc-image LIBRARY OUTDIR [--vendor V] [--product P] "
                 "[--revision R] [--adapter NAME]\n"
                 "       [--scsi2] [--second-session] [--data-first] [--bcd-full-toc] "
                 "[--no-cdtext] [--bad-cdtext-crc]\n"
                 "       [--quirk binary-q|binary-q-track-index|q-absolute-first|"
                 "big-endian-audio|scrambled-data|no-sync|vendor-read]...\n"
                 "       [--fault no-disc|becoming-ready=N|busy=N|unit-attention|"
                 "medium-error=LBA|hang=LBA|no-subcode|adapter-status=HH|check=KK/AA/QQ]...\n";
    return 2;
}

}  // namespace

int main(int argc, char* argv[]) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    // LIBRARY and OUTDIR are positional and must come first: "make-disc-image --scsi2 lib out" is
    // refused, because an argument starting with "--" is taken as a misplaced option, not a path.
    if (args.size() < 2 || args[0].starts_with("--") || args[1].starts_with("--")) {
        return Usage();
    }
    tunovex::discimage::DiscImageOptions options;
    options.library = args[0];
    options.outputDir = args[1];
    for (size_t i = 2; i < args.size(); ++i) {
        const std::string& option = args[i];
        // Switches take no value: the ternary chain yields the field to set, or null when the word
        // is not a switch.
        bool* flag = option == "--scsi2"            ? &options.scsi2
                     : option == "--second-session" ? &options.secondSession
                     : option == "--data-first"     ? &options.dataFirst
                     : option == "--bcd-full-toc"   ? &options.bcdFullToc
                     : option == "--no-cdtext"      ? &options.noCdText
                     : option == "--bad-cdtext-crc" ? &options.badCdTextCrc
                                                    : nullptr;
        if (flag != nullptr) {
            *flag = true;
            continue;
        }
        std::string* text = option == "--vendor"     ? &options.vendor
                            : option == "--product"  ? &options.product
                            : option == "--revision" ? &options.revision
                            : option == "--adapter"  ? &options.adapter
                                                     : nullptr;
        const bool rule = option == "--fault" || option == "--quirk";
        // An unknown word, or a value option given as the last argument with nothing after it,
        // ends in usage.
        if ((text == nullptr && !rule) || i + 1 >= args.size()) {
            return Usage();
        }
        // The next argument is consumed unconditionally, so "--vendor --scsi2" sets the vendor to
        // "--scsi2".
        const std::string& value = args[++i];
        if (text != nullptr) {
            *text = value;
            continue;
        }
        // --fault and --quirk may repeat; each one adds to options.faults or options.quirks, and a
        // parse error's message is printed before the usage text.
        const tunovex::Status added = option == "--fault"
                                          ? tunovex::AddFaultRule(value, options.faults)
                                          : tunovex::AddDriveQuirk(value, options.quirks);
        if (!added.ok()) {
            std::cerr << "make-disc-image: " << added.message() << '\n';
            return Usage();
        }
    }
    // Progress goes to stdout; a build failure exits with 1, which sets it apart from usage errors
    // (2).
    const tunovex::Status built = tunovex::discimage::BuildDiscImage(options, std::cout);
    if (!built.ok()) {
        std::cerr << "make-disc-image: " << built.message() << '\n';
        return 1;
    }
    return 0;
}
