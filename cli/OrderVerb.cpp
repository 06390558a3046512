/*
 * Implements the order-address verb. It gathers song numbers and an optional server from the
 * arguments, fills a cart with one bare record per number, and has PrepareOrder build the order
 * address, which is printed to standard output. Settings supply the default server, the code page
 * and the buyer's details, and prompts go to the error stream.
 */
#include <ostream>

#include "cli/CliPrompt.h"
#include "cli/CliVerbs.h"
#include "core/CodePage.h"
#include "core/IniSettingsStore.h"
#include "shop/Cart.h"
#include "shop/OrderCheck.h"
#include "shop/ShopAddress.h"

namespace tunovex::cli {

namespace {
constexpr const char* kUsage = "order-address [--server URL] SONGNO...";
}

// The address Order would open for a cart of these songs, with the buyer's details from the
// settings store; the same checks and messages as the Order button.
int RunOrderAddressVerb(const Arguments& args, CliStreams& io) {
    IniSettingsStore settings(IniSettingsStore::DefaultFilePath());
    std::string server;
    std::vector<std::string> songNumbers;
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--server") {
            // A missing or empty value after --server is a usage error, as is any other argument
            // that begins with two dashes.
            if (i + 1 >= args.size() || args[i + 1].empty()) {
                return Usage(io, kUsage);
            }
            server = args[++i];
        } else if (args[i].starts_with("--")) {
            return Usage(io, kUsage);
        } else {
            songNumbers.push_back(args[i]);
        }
    }
    // An explicit --server wins; an empty value cannot reach here, so an empty string means none
    // was given and the settings decide.
    if (server.empty()) {
        server = ShopServerAddress(settings);
    }
    CliPrompt prompt(io.err);
    const CodePage codePage(
        settings.GetString(kSettingsSection, "CodePage", CodePage::kDefaultName));
    Cart cart(prompt, codePage);
    for (const std::string& songNo : songNumbers) {
        // Each record carries only its song number; every number given, repeated or not, is passed
        // to Add.
        SongRecord song;
        song.field(SongField::SongNo) = songNo;
        cart.Add(song);
    }
    std::string address;
    // When PrepareOrder fails nothing goes to standard output, and the exit code reports the
    // failure.
    if (!PrepareOrder(cart.items(), settings, codePage, server, prompt, address).ok()) {
        return kExitFailed;
    }
    io.out << address << '\n';
    return kExitOk;
}

}  // namespace tunovex::cli
