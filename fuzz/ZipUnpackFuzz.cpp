// Purchased archives from outside, unpacked into a fresh folder: nothing is written outside it,
// no ".cdg" file, no link and no temporary file is left, and after a successful unpacking every
// file holds what its last entry held, in whatever letter case the folder already had.
#include <sys/stat.h>
#include <zip.h>
#include <zlib.h>

#include <fuzzer/FuzzedDataProvider.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/TextCase.h"
#include "fuzz/support/FuzzCheck.h"
#include "fuzz/support/ScratchFolder.h"
#include "shop/ArchiveUnpacker.h"

namespace tunovex::fuzz {
namespace {

// The six kinds in order, so a fuzzed value from 0 to 5 maps straight onto one of them.
enum class EntryKind { Deflated, Stored, WrongSize, WrongSum, Link, Folder };

struct Entry {
    std::string name;
    EntryKind kind = EntryKind::Deflated;
    std::string data;
};

// Builds a path of one to four parts, maybe with a leading separator, each joined by '/' or '\\'.
// Each part is a tricky piece ("..", "C:", a .cdg name, case variants) or up to six random bytes.
std::string EntryName(FuzzedDataProvider& input) {
    static const char* const kParts[] = {"song.mp3", "SONG.MP3", "Song.Mp3", "x.cdg", "Y.CDG",
                                         "..",       ".",        "",         "sub",   "SUB",
                                         "C:",       "outside",  "a.cdg."};
    std::string name;
    if (input.ConsumeBool()) {
        name += input.ConsumeBool() ? "/" : "\\";
    }
    const int parts = input.ConsumeIntegralInRange(1, 4);
    for (int k = 0; k < parts; ++k) {
        if (k > 0) {
            name += input.ConsumeBool() ? "/" : "\\";
        }
        name += input.ConsumeBool() ? std::string(input.PickValueInArray(kParts))
                                    : input.ConsumeRandomLengthString(6);
    }
    return name;
}

void WriteArchive(const std::string& path, const std::vector<Entry>& entries) {
    // Writes the archive with minizip; the entries take the fuzzed names and data unchanged, even
    // when names repeat or escape.
    zipFile zip = zipOpen64(path.c_str(), 0);
    FUZZ_CHECK(zip != nullptr, "cannot make the archive");
    for (const Entry& entry : entries) {
        zip_fileinfo info{};
        // Made on Unix, so the mode bits count: a link, a folder or a plain file.
        const unsigned mode = entry.kind == EntryKind::Link     ? (S_IFLNK | 0777)
                              : entry.kind == EntryKind::Folder ? (S_IFDIR | 0755)
                                                                : (S_IFREG | 0644);
        // Unix mode bits sit in the high 16 bits of the external attributes. They are read as such
        // because version-made-by, 3 << 8 below, puts host 3, Unix, in its upper byte.
        info.external_fa = static_cast<uLong>(mode) << 16;
        // WrongSize and WrongSum entries are stored raw, method 0 and no compression, so their
        // size and CRC come only from the close call and can be made false.
        const bool raw = entry.kind == EntryKind::WrongSize || entry.kind == EntryKind::WrongSum;
        const int method = entry.kind == EntryKind::Deflated ? Z_DEFLATED : 0;
        zipOpenNewFileInZip4_64(zip, entry.name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr,
                                method, Z_DEFAULT_COMPRESSION, raw ? 1 : 0, -MAX_WBITS,
                                DEF_MEM_LEVEL, Z_DEFAULT_STRATEGY, nullptr, 0, 3 << 8, 0, 0);
        zipWriteInFileInZip(zip, entry.data.data(), static_cast<unsigned>(entry.data.size()));
        const uLong crc = crc32(0, reinterpret_cast<const Bytef*>(entry.data.data()),
                                static_cast<uInt>(entry.data.size()));
        if (entry.kind == EntryKind::WrongSize) {
            // Declares one byte more than was written. The CRC matches, so only the size is wrong.
            zipCloseFileInZipRaw64(zip, entry.data.size() + 1, crc);
        } else if (entry.kind == EntryKind::WrongSum) {
            // Flips the lowest bit of the true CRC, so only the checksum is wrong.
            zipCloseFileInZipRaw64(zip, entry.data.size(), crc ^ 1);
        } else {
            zipCloseFileInZip(zip);
        }
    }
    zipClose(zip, nullptr);
}

// The file under `folder` whose path names `parts` in any letter case.
std::optional<std::string> FindCaseless(const std::string& folder, const std::string& lowerPath) {
    // Returns the first listed path whose lower-cased form matches, so a file kept in the folder's
    // existing case, such as "Song.Mp3", is still found.
    for (const std::string& name : ListTree(folder)) {
        if (LowerName(name) == lowerPath) {
            return folder + "/" + name;
        }
    }
    return std::nullopt;
}

bool EndsWithCdg(const std::string& name) {
    const std::string lower = LowerName(name);
    return lower.size() >= 4 && lower.compare(lower.size() - 4, 4, ".cdg") == 0;
}

void CheckTarget(const std::string& target) {
    // Keys are lower-cased, with a folder's trailing '/' removed, so a folder "sub/" and a file
    // "SUB" collide as well as two files.
    std::map<std::string, std::string> seen;  // lower-cased path -> path
    for (const std::string& name : ListTree(target)) {
        const std::string path = target + "/" + name;
        struct stat info {};
        FUZZ_CHECK(::lstat(path.c_str(), &info) == 0, "a listed entry is gone");
        FUZZ_CHECK(S_ISREG(info.st_mode) || S_ISDIR(info.st_mode),
                   "a link or special file was unpacked");
        // Searching from size - 2 skips a folder's own trailing '/'. With no earlier '/', npos + 1
        // wraps to 0, so "sub/x.mp3" gives "x.mp3" and "outside/" gives "outside/".
        const std::string fileName = name.substr(name.find_last_of('/', name.size() - 2) + 1);
        FUZZ_CHECK(fileName.rfind(".tunovex-unzip-", 0) != 0, "a temporary file was left");
        // Only regular files are held to the .cdg rule; a folder named like "x.cdg/" passes.
        FUZZ_CHECK(!S_ISREG(info.st_mode) || !EndsWithCdg(fileName), "a .cdg file was unpacked");
        std::string key = LowerName(name);
        if (!key.empty() && key.back() == '/') {
            key.pop_back();
        }
        FUZZ_CHECK(seen.emplace(key, name).second,
                   "two entries of one folder differ only in letter case");
    }
}

}  // namespace
}  // namespace tunovex::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace tunovex;
    using namespace tunovex::fuzz;
    static const ScratchFolder scratch;
    // The scratch folder is static for the process and emptied on each run, so target and outside
    // start fresh every time.
    scratch.Empty();
    FuzzedDataProvider input(data, size);
    const std::string archive = scratch.File("archive.zip");
    const std::string target = scratch.File("target");
    const std::string outside = scratch.File("outside");
    ::mkdir(target.c_str(), 0755);
    ::mkdir(outside.c_str(), 0755);
    WriteBytes(outside + "/keep.txt", "kept");
    // Sometimes the target already holds "Song.Mp3" and "Sub", so entries like "song.mp3" or
    // "SUB/..." must land in those names rather than beside them.
    if (input.ConsumeBool()) {
        WriteBytes(target + "/Song.Mp3", "old");
        ::mkdir((target + "/Sub").c_str(), 0755);
    }

    std::vector<Entry> entries;
    const bool structured = input.ConsumeBool();
    bool damaged = false;
    if (structured) {
        const int count = input.ConsumeIntegralInRange(1, 6);
        for (int k = 0; k < count; ++k) {
            Entry entry;
            entry.name = EntryName(input);
            // Any of the six kinds can go with any name, including links and wrong sizes or
            // checksums.
            entry.kind = static_cast<EntryKind>(input.ConsumeIntegralInRange(0, 5));
            // A folder entry gets a trailing '/' so its name reads as a folder.
            if (entry.kind == EntryKind::Folder && !entry.name.ends_with('/')) {
                entry.name += '/';
            }
            entry.data = input.ConsumeRandomLengthString(200);
            entries.push_back(std::move(entry));
        }
        WriteArchive(archive, entries);
        // Then perhaps a damaged byte somewhere.
        if (input.ConsumeBool()) {
            damaged = true;
            std::string bytes = ReadBytes(archive);
            // The archive holds at least one entry, so it is not empty and the range is valid.
            const size_t at = input.ConsumeIntegralInRange<size_t>(0, bytes.size() - 1);
            // XOR with a value from 1 to 255 always changes the chosen byte.
            bytes[at] = static_cast<char>(bytes[at] ^ (1 + input.ConsumeIntegral<uint8_t>() % 255));
            WriteBytes(archive, bytes);
        }
    } else {
        // In the other case the input bytes are the archive itself, with no structure promised.
        WriteBytes(archive, input.ConsumeRemainingBytesAsString());
    }
    // A copy of the archive is kept, so the check below can prove that unpacking did not touch it.
    const std::string archiveBytes = ReadBytes(archive);

    // The callback gives 2^40 for every path, far more than any archive built here.
    ArchiveUnpacker unpacker(
        [](const std::string&) { return std::optional<uint64_t>(1ull << 40); });
    const Status status = unpacker.Unpack(archive, target);

    // Nothing outside the target folder changed.
    std::vector<std::string> around;
    for (const std::string& name : ListTree(scratch.path())) {
        // Keeps everything outside target plus "target/" itself. The four names expected below
        // then also rule out any file, link or leftover made beside the target.
        if (name == "target/" || name.rfind("target/", 0) != 0) {
            around.push_back(name);
        }
    }
    FUZZ_CHECK(around == (std::vector<std::string>{"archive.zip", "outside/", "outside/keep.txt",
                                                   "target/"}) &&
                   ReadBytes(outside + "/keep.txt") == "kept" && ReadBytes(archive) == archiveBytes,
               "something outside the target folder changed");
    CheckTarget(target);
    for (const std::string& name : unpacker.extracted()) {
        FUZZ_CHECK(!IsSkippedEntry(name), "a graphics entry was unpacked");
    }
    // A failure must carry the fixed "Unzip Error ! : " prefix and a non-empty reason. After a
    // failure only the checks above apply.
    if (!status.ok()) {
        FUZZ_CHECK(status.message().rfind("Unzip Error ! : ", 0) == 0 && !unpacker.reason().empty(),
                   "a failure without its message or reason");
        return 0;
    }
    FUZZ_CHECK(unpacker.reason().empty(), "a reason after success");
    // Unstructured or damaged archives have no known contents, so after success only the checks
    // above apply.
    if (!structured || damaged) {
        return 0;
    }
    // Each file holds its last entry's data.
    std::map<std::string, std::string> expected;
    std::vector<std::string> parts;
    for (const Entry& entry : entries) {
        // Entries the unpacker skips, folders, names that fail to split and names ending in a
        // separator add no expected file.
        if (IsSkippedEntry(entry.name) || entry.kind == EntryKind::Folder ||
            !SplitEntryName(entry.name, parts) || entry.name.ends_with('/') ||
            entry.name.ends_with('\\') || IsSkippedEntry(parts.back())) {
            continue;
        }
        std::string key;
        for (const std::string& part : parts) {
            // The key joins the lower-cased parts with '/'. Later entries overwrite earlier ones,
            // so "song.mp3" followed by "SONG.MP3" expects the second entry's data.
            key += (key.empty() ? "" : "/") + LowerName(part);
        }
        expected[key] = entry.data;
    }
    for (const auto& [key, contents] : expected) {
        const std::optional<std::string> path = FindCaseless(target, key);
        FUZZ_CHECK(path && ReadBytes(*path) == contents, "a file does not hold its entry's data");
    }
    return 0;
}
