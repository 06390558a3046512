#include <dirent.h>

#include <cctype>
#include <cstdio>
#include <map>
#include <memory>
#include <ostream>
#include <string>

#include "cli/CliPrompt.h"
#include "cli/CliVerbs.h"
#include "core/LibraryCatalog.h"
#include "core/SongListFile.h"
#include "core/SongNames.h"
#include "core/TagBlock.h"
#include "core/TextCase.h"

namespace tunovex::cli {
namespace {

constexpr const char* kIndexUsage = "index rebuild DIR | index dump DIR";

// "NNNNN-qdx.mp3" in any letter case with a number from 1 to 49999; 0 for any other name.
int32_t SongNumberOfName(std::string_view name) {
    constexpr std::string_view kSuffix = "-qdx.mp3";
    if (name.size() != 5 + kSuffix.size() || LowerAscii(name.substr(5)) != kSuffix) {
        return 0;
    }
    int32_t number = 0;
    for (const char c : name.substr(0, 5)) {
        if (!std::isdigit(static_cast<unsigned char>(c))) {
            return 0;
        }
        number = number * 10 + (c - '0');
    }
    return IsValidIndexNumber(number) ? number : 0;
}

int Rebuild(const std::string& directory, CliStreams& io) {
    std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(directory.c_str()), &::closedir);
    if (!dir) {
        io.err << "tunovex-cli: cannot read directory " << directory << '\n';
        return kExitFailed;
    }
    // One file per number; where letter case alone tells two apart, the exact spelling wins,
    // else the first in byte order.
    std::map<int32_t, std::string> songs;
    while (const dirent* entry = ::readdir(dir.get())) {
        const std::string name = entry->d_name;
        const int32_t number = SongNumberOfName(name);
        if (number == 0) {
            continue;
        }
        auto [found, added] = songs.emplace(number, name);
        if (!added) {
            std::string& kept = found->second;
            const std::string exact = IndexNumberName(number);
            std::string skipped = name;
            if (name == exact || (kept != exact && name < kept)) {
                std::swap(kept, skipped);
            }
            io.err << "tunovex-cli: skipped " << skipped << ": song " << number << " is " << kept
                   << '\n';
        }
    }
    if (songs.empty()) {
        io.err << "tunovex-cli: no song files named NNNNN-qdx.mp3 in " << directory << '\n';
        return kExitFailed;
    }
    CliPrompt prompt(io.err);
    LibraryCatalog catalog(prompt);
    for (const auto& [number, name] : songs) {
        const TagInfo tag = ReadTag(JoinPath(directory, name));
        LibraryEntry entry;
        entry.indexNumber = number;
        entry.indexKey = number;
        entry.fileName = IndexNumberName(number);
        entry.title = tag.title;
        entry.singer = tag.singer;
        catalog.AddEntry(std::move(entry));
    }
    const Status index = catalog.WriteIndexFile(directory);
    const Status list = WriteSongList(catalog, directory);
    if (!index.ok() || !list.ok()) {
        return kExitFailed;
    }
    io.err << "tunovex-cli: " << songs.size() << " songs written to English.inx and Juke.txt\n";
    return kExitOk;
}

int Dump(const std::string& directory, CliStreams& io) {
    CliPrompt prompt(io.err);
    LibraryCatalog catalog(prompt);
    const Status status = catalog.ReadIndexFile(directory);
    for (const LibraryEntry& entry : catalog.entries()) {
        char number[16];
        std::snprintf(number, sizeof number, "%05d", entry.indexNumber);
        io.out << number << '\t' << entry.title << '\t' << entry.singer << '\n';
    }
    if (!status.ok()) {
        io.err << "tunovex-cli: " << status.message() << '\n';
        return kExitFailed;
    }
    return kExitOk;
}

}  // namespace

int RunIndexVerb(const Arguments& args, CliStreams& io) {
    if (args.size() == 2 && args[0] == "rebuild") {
        return Rebuild(args[1], io);
    }
    if (args.size() == 2 && args[0] == "dump") {
        return Dump(args[1], io);
    }
    return Usage(io, kIndexUsage);
}

}  // namespace tunovex::cli
