/*
 * Searches a catalogue file from the command line: option values are converted to the catalogue's
 * code page and matched through SongCatalog, and each hit prints as one tab-separated line of
 * every song field, converted back for the terminal.
 */
#include <ostream>

#include "cli/CliVerbs.h"
#include "shop/SongCatalog.h"

namespace tunovex::cli {

namespace {
constexpr const char* kUsage = "catalog search FILE [--title T] [--artist A]";
}

// Searches a catalogue file as the Search button does: queries in capitals, hits in file order.
int RunCatalogVerb(const Arguments& args, CliStreams& io) {
    if (args.size() < 2 || args[0] != "search") {
        return Usage(io, kUsage);
    }
    std::string title;
    std::string artist;
    // Options come as name-value pairs after FILE; a name without a value, or any other name,
    // gives the usage message, and a repeated option keeps its last value.
    for (size_t i = 2; i < args.size(); i += 2) {
        if (i + 1 >= args.size()) {
            return Usage(io, kUsage);
        }
        if (args[i] == "--title") {
            title = io.text.ToCodePage(args[i + 1]);
        } else if (args[i] == "--artist") {
            artist = io.text.ToCodePage(args[i + 1]);
        } else {
            return Usage(io, kUsage);
        }
    }
    SongCatalog catalog;
    const Status loaded = catalog.Load(args[1]);
    if (!loaded.ok()) {
        io.err << "Not found SongTitle Information !\ntunovex-cli: " << loaded.message() << '\n';
        return kExitFailed;
    }
    for (const size_t hit : catalog.Find(UpperQuery(title), UpperQuery(artist))) {
        for (size_t column = 0; column < kSongFieldCount; ++column) {
            if (column > 0) {
                io.out << '\t';
            }
            io.out << io.text.FromCodePage(catalog.Field(hit, static_cast<SongField>(column)));
        }
        io.out << '\n';
    }
    return kExitOk;
}

}  // namespace tunovex::cli
