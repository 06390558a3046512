/*
 * Entry point of the command-line tool. The first argument names a verb, which is looked up in a
 * fixed table. The remaining arguments go to that verb's function, together with the output and
 * error streams and a TerminalText built from the locale and the settings. With no verb or an
 * unknown one, the usage lines of every verb are printed.
 */
#include <clocale>
#include <iostream>
#include <string_view>

#include "cli/CliVerbs.h"

namespace {

// One table row: the name matched against argv[1], the function to run, and the line shown in the
// overall usage listing.
struct Verb {
    std::string_view name;
    int (*run)(const tunovex::cli::Arguments&, tunovex::cli::CliStreams&);
    std::string_view usage;
};

// The order here is the order of the usage listing; lookup takes the first row whose name matches
// exactly.
constexpr Verb kVerbs[] = {
    {"kind", tunovex::cli::RunKindVerb, "kind NAME"},
    {"tag", tunovex::cli::RunTagVerb, "tag read FILE | tag write FILE TITLE SINGER"},
    {"settings", tunovex::cli::RunSettingsVerb,
     "settings get SECTION NAME | settings set SECTION NAME VALUE"},
    {"encode", tunovex::cli::RunEncodeVerb, "encode WAV MP3 [--bitrate BPS]"},
    {"codec", tunovex::cli::RunCodecVerb, "codec encode IN OUT | codec decode IN OUT"},
    {"split", tunovex::cli::RunSplitVerb, "split BIN OUTDIR [--sync N]"},
    {"cdg2rw", tunovex::cli::RunCdgToRwVerb, "cdg2rw CDG RW [--sync N]"},
    {"qdx", tunovex::cli::RunQdxVerb, "qdx RW"},
    {"index", tunovex::cli::RunIndexVerb, "index rebuild DIR | index dump DIR"},
    {"mux", tunovex::cli::RunMuxVerb,
     "mux MP3 TARGETDIR [--graphics QDX] [--index N] [--key KEYFILE]"},
    {"catalog", tunovex::cli::RunCatalogVerb, "catalog search FILE [--title T] [--artist A]"},
    {"download", tunovex::cli::RunDownloadVerb, "download URL FILE"},
    {"unzip", tunovex::cli::RunUnzipVerb, "unzip ARCHIVE DIR"},
    {"downlist", tunovex::cli::RunDownlistVerb, "downlist read FILE"},
    {"order-address", tunovex::cli::RunOrderAddressVerb, "order-address [--server URL] SONGNO..."},
    {"render", tunovex::cli::RunRenderVerb,
     "render SONG [--at SECONDS] OUT.png | render SONG --frames DIR [--fps N]"},
    {"drives", tunovex::cli::RunDrivesVerb, "drives [--trace]"},
    {"toc", tunovex::cli::RunTocVerb, "toc [--drive N] [--modes] [--codes] [--cdtext]"},
    {"read-sectors", tunovex::cli::RunReadSectorsVerb,
     "read-sectors [--drive N] LBA COUNT SIZE OUT"},
    {"job", tunovex::cli::RunJobVerb,
     "job SOURCE TARGET [--no-index] [--titles-from-names] [--overwrite yes|no|all] "
     "[--bitrate BPS] [--sync N] [--drive N] [-- NAME...]"},
    {"capture", tunovex::cli::RunCaptureVerb,
     "capture [--drive N] [--speed INDEX] [--sync N] TRACK WAV [RW]"},
};

int PrintUsage(std::ostream& err) {
    err << "usage: tunovex-cli VERB ARGS...\n";
    for (const Verb& verb : kVerbs) {
        err << "  tunovex-cli " << verb.usage << '\n';
    }
    return tunovex::cli::kExitUsage;
}

}  // namespace

int main(int argc, char* argv[]) {
    // Only the character type: numbers keep their C form.
    std::setlocale(LC_CTYPE, "");
    // Without a verb there is nothing to run, so the listing goes to standard error with the usage
    // exit code.
    if (argc < 2) {
        return PrintUsage(std::cerr);
    }
    const std::string_view verbName = argv[1];
    for (const Verb& verb : kVerbs) {
        if (verb.name == verbName) {
            // The verb sees only the arguments after its name; argv[0] and the verb name are
            // dropped.
            const tunovex::cli::Arguments args(argv + 2, argv + argc);
            // Built only once a verb is found and after setlocale, because it reads the locale's
            // codeset and the settings file.
            const tunovex::cli::TerminalText text = tunovex::cli::TerminalText::ForEnvironment();
            tunovex::cli::CliStreams io{std::cout, std::cerr, text};
            const int status = verb.run(args, io);
            // Standard output is flushed before the verb's status is returned.
            std::cout.flush();
            return status;
        }
    }
    std::cerr << "tunovex-cli: unknown verb '" << verbName << "'\n";
    return PrintUsage(std::cerr);
}
