/*
 * Implements `index rebuild` and `index dump` over a library directory. Rebuild scans for song
 * files named NNNNN-qdx.mp3 and keeps one per index number. It reads each kept file's tag for
 * title and singer, then writes the catalog's index file and the song list. Dump reads the index
 * file back and prints number, title and singer for each entry. Both give the catalog a CliPrompt
 * on the error stream.
 */
#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <map>
#include <memory>
#include <ostream>
#include <string>

#include "cli/CliPrompt.h"
#include "cli/CliVerbs.h"
#include "core/LibraryCatalog.h"
#include "core/SongKind.h"
#include "core/SongListFile.h"
#include "core/SongNames.h"
#include "core/TagBlock.h"
#include "core/TextCase.h"

namespace tunovex::cli {
namespace {

constexpr const char* kIndexUsage = "index rebuild DIR | index dump DIR";

// The index number of a library song file "NNNNN-qdx.mp3" (in any letter case, 1 to 49999), or
// why a song file's name gives none. Names of other kinds give neither.
struct NameNumber {
    int32_t number = 0;
    std::string refusal;
};

NameNumber SongNumberOfName(std::string_view name) {
    constexpr std::string_view kSuffix = "-qdx.mp3";
    // A name of any other kind yields number 0 with no refusal, and Rebuild passes over it without
    // a message.
    if (KindOfName(name) != SongKind::Multiplexed) {
        return {};
    }
    const auto isDigit = [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; };
    // The name must be exactly five characters followed by the suffix, and the suffix is compared
    // regardless of case. So 00042-QDX.mp3 passes, while 42-qdx.mp3 and 000042-qdx.mp3 are
    // refused.
    if (name.size() != 5 + kSuffix.size() || LowerAscii(name.substr(5)) != kSuffix ||
        !std::all_of(name.begin(), name.begin() + 5, isDigit)) {
        return {0, "not named NNNNN-qdx.mp3 (five digits)"};
    }
    int32_t number = 0;
    for (const char c : name.substr(0, 5)) {
        // Five digits cannot overflow. For example, 00042 yields 42, while 00000, or anything
        // above 49999, fails the range check below.
        number = number * 10 + (c - '0');
    }
    if (!IsValidIndexNumber(number)) {
        return {0, "index number " + std::to_string(number) + " is outside 1 to 49999"};
    }
    return {number, {}};
}

bool IsFolder(const std::string& directory, const dirent& entry) {
    // d_type is used when the file system fills it in. A symbolic link is followed by stat
    // instead, so a link to a folder counts as a folder.
    if (entry.d_type != DT_UNKNOWN && entry.d_type != DT_LNK) {
        return entry.d_type == DT_DIR;
    }
    struct stat info {};
    // If stat fails, the entry counts as not a folder and is kept as a song.
    return ::stat(JoinPath(directory, entry.d_name).c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

int Rebuild(const std::string& directory, CliStreams& io) {
    std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(directory.c_str()), &::closedir);
    if (!dir) {
        io.err << "tunovex-cli: cannot read directory " << directory << '\n';
        return kExitFailed;
    }
    // One file per number; where letter case alone tells two apart, the exact spelling wins,
    // else the first in byte order. Every song file left out is named with the reason.
    std::map<int32_t, std::string> songs;
    // readdir's order is unspecified, and the rule for duplicates below picks the same winner
    // whatever the order.
    while (const dirent* entry = ::readdir(dir.get())) {
        const std::string name = entry->d_name;
        const NameNumber parsed = SongNumberOfName(name);
        if (!parsed.refusal.empty()) {
            io.err << "tunovex-cli: skipped " << name << ": " << parsed.refusal << '\n';
            continue;
        }
        const int32_t number = parsed.number;
        // A zero with no refusal means the file is not a song file.
        if (number == 0) {
            continue;
        }
        if (IsFolder(directory, *entry)) {
            io.err << "tunovex-cli: skipped " << name << ": a folder, not a song file\n";
            continue;
        }
        auto [found, added] = songs.emplace(number, name);
        if (!added) {
            std::string& kept = found->second;
            const std::string exact = IndexNumberName(number);
            std::string skipped = name;
            // The newcomer replaces the kept name when it is the exact spelling, or when neither
            // is exact and it sorts first. For example, with neither exact, 00007-QDX.MP3 beats
            // 00007-Qdx.mp3 because 'D' sorts before 'd'.
            if (name == exact || (kept != exact && name < kept)) {
                std::swap(kept, skipped);
            }
            // Whichever name loses is reported, whether it is the newcomer or the name kept
            // before.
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
        // A tag that cannot be opened still yields an entry, carrying whatever title and singer
        // ReadTag returned.
        const TagInfo tag = ReadTag(JoinPath(directory, name));
        if (!tag.opened) {
            io.err << "tunovex-cli: " << name
                   << ": cannot be read; indexed without title and singer\n";
        }
        LibraryEntry entry;
        entry.indexNumber = number;
        entry.indexKey = number;
        // The entry records the canonical spelling from IndexNumberName, which may differ in case
        // from the name found on disk.
        entry.fileName = IndexNumberName(number);
        entry.title = tag.title;
        entry.singer = tag.singer;
        catalog.AddEntry(std::move(entry));
    }
    const Status index = catalog.WriteIndexFile(directory);
    // The song list is written even when the index file fails.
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
    // Whatever entries the catalog holds are printed even after a failed read, and the error
    // follows them.
    for (const LibraryEntry& entry : catalog.entries()) {
        char number[16];
        // Numbers are zero-padded to five digits, so 42 prints as 00042.
        std::snprintf(number, sizeof number, "%05d", entry.indexNumber);
        io.out << number << '\t' << io.text.FromCodePage(entry.title) << '\t'
               << io.text.FromCodePage(entry.singer) << '\n';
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
