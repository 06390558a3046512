// demo-shop --port N [--songs DIR] [--generated COUNT]
// Serves the demo shop on 127.0.0.1:N (0: any free port). The first line on standard output is
// the shop's address.
#include <charconv>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "tools/demo-shop/DemoShop.h"

namespace {

constexpr const char* kUsage =
    "usage: demo-shop --port N [--songs DIR] [--generated COUNT]\n"
    "  --port N           listen on 127.0.0.1:N (0 picks a free port)\n"
    "  --songs DIR        sell the songs in DIR (NAME.mp3 + NAME.cdg, or NNNNN-qdx.mp3);\n"
    "                     without it a few small placeholder songs are sold\n"
    "  --generated COUNT  made-up catalogue records after the real songs (default 30000)\n";

// Accepts only when the whole text is a decimal number within [low, high]. A number outside the
// range has already been stored in value, but the caller then stops with usage.
bool ParseNumber(std::string_view text, int low, int high, int& value) {
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size() && value >= low &&
           value <= high;
}

}  // namespace

int main(int argc, char* argv[]) {
    // -1 means "not given"; --port is the only required flag.
    int port = -1;
    int generated = 30000;
    std::string songsFolder;
    // Flags may come in any order, and a later repeat overrides an earlier one. A missing or
    // invalid value, or an unknown flag, prints usage and exits with status 2. The --songs folder
    // is not checked until it is loaded.
    for (int i = 1; i < argc; ++i) {
        const std::string_view flag = argv[i];
        const bool hasValue = i + 1 < argc;
        if (flag == "--port" && hasValue && ParseNumber(argv[i + 1], 0, 65535, port)) {
            ++i;
        } else if (flag == "--songs" && hasValue) {
            songsFolder = argv[++i];
        } else if (flag == "--generated" && hasValue &&
                   ParseNumber(argv[i + 1], 0, 10000000, generated)) {
            ++i;
        } else {
            std::fputs(kUsage, stderr);
            return 2;
        }
    }
    if (port < 0) {
        std::fputs(kUsage, stderr);
        return 2;
    }

    using namespace tunovex::demo;
    // Without --songs, the placeholder songs are sold. A folder that loads but holds no .mp3 group
    // is an error, as is a folder that fails to load.
    std::vector<DemoSong> songs;
    if (songsFolder.empty()) {
        songs = PlaceholderSongs(DemoCatalog::kFirstDemoNumber);
    } else if (const tunovex::Status loaded =
                   LoadSongFolder(songsFolder, DemoCatalog::kFirstDemoNumber, songs);
               !loaded.ok()) {
        std::fprintf(stderr, "demo-shop: %s\n", loaded.message().c_str());
        return 1;
    } else if (songs.empty()) {
        std::fprintf(stderr, "demo-shop: no songs in %s\n", songsFolder.c_str());
        return 1;
    }

    // The demo songs are numbered from kFirstDemoNumber and the generated records from
    // kFirstGeneratedNumber. Prepare builds every demo archive before binding, so a failure leaves
    // no port open.
    DemoShop shop(DemoCatalog(std::move(songs), generated));
    if (const tunovex::Status prepared = shop.Prepare(); !prepared.ok()) {
        std::fprintf(stderr, "demo-shop: %s\n", prepared.message().c_str());
        return 1;
    }
    const int bound = shop.Bind(port);
    if (bound < 0) {
        std::fprintf(stderr, "demo-shop: cannot listen on %s:%d\n", DemoShop::kHost, port);
        return 1;
    }
    // Only the address goes to standard output, flushed at once, so a parent process reading the
    // pipe gets it before Serve blocks.
    std::printf("http://%s:%d\n", DemoShop::kHost, bound);
    std::fflush(stdout);
    std::fprintf(stderr,
                 "demo-shop: serving on http://%s:%d (point Tunovex at it with: tunovex-cli "
                 "settings set Settings ShopServer http://%s:%d)\n",
                 DemoShop::kHost, bound, DemoShop::kHost, bound);
    shop.LogRequests();
    // Blocks on this thread, since nothing here calls Stop.
    shop.Serve();
    return 0;
}
