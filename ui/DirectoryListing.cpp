/*
 * Lists one folder for the file pane in three passes. The first pass reads each entry and its stat
 * data into RawEntry records. The second computes each entry's tags, letting SongTagsForPane find
 * partner files through a lower-case name index built lazily over those same records. The third
 * moves names and tags into SongFileItem records, with icons and type names taken from
 * EntryInfoCache. The entries, paths and tags vectors are indexed alike, so index k in each refers
 * to the same entry.
 */
#include "ui/DirectoryListing.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <memory>
#include <unordered_map>

#include "core/SongKind.h"
#include "core/SongNames.h"
#include "core/TextCase.h"

namespace tunovex {
namespace {

struct RawEntry {
    std::string name;
    std::string lowerName;
    bool isFolder = false;
    long long size = 0;
    long long modified = 0;
};

}  // namespace

std::string FormatPaneDate(long long secondsSinceEpoch) {
    const std::time_t time = static_cast<std::time_t>(secondsSinceEpoch);
    // localtime_r fills a caller-owned struct instead of shared static storage, and 64 bytes is
    // ample for the fixed format.
    std::tm local{};
    ::localtime_r(&time, &local);
    char text[64];
    std::strftime(text, sizeof text, "%Y-%m-%d  %H:%M", &local);
    return text;
}

Status ReadDirectoryItems(const std::string& directory, EntryInfoCache& entryInfo,
                          std::vector<SongFileItem>& items) {
    items.clear();
    // closedir is the deleter, so the directory is closed on every return.
    std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(directory.c_str()), &::closedir);
    if (!dir) {
        // errno here comes from opendir: ENOENT becomes NotFound, and any other error becomes
        // IoError.
        return Status::Failure(errno == ENOENT ? StatusCode::NotFound : StatusCode::IoError,
                               directory + ": " + std::strerror(errno));
    }
    const int dirFd = ::dirfd(dir.get());
    const bool atRoot = directory == "/";
    std::vector<RawEntry> entries;
    while (const dirent* entry = ::readdir(dir.get())) {
        const std::string_view name = entry->d_name;
        // Skips ".", every dot-name except "..", and ".." at the root.
        if (name == "." || (name == ".." && atRoot) || (name.front() == '.' && name != "..")) {
            continue;
        }
        struct stat info {};
        // The target is stat-ed first; if that fails, as with a dangling link, the link itself is
        // stat-ed so the entry is still listed.
        if (::fstatat(dirFd, entry->d_name, &info, 0) != 0 &&
            ::fstatat(dirFd, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0) {
            continue;  // vanished while listing
        }
        RawEntry raw;
        raw.name = name;
        raw.lowerName = LowerName(name);
        raw.isFolder = S_ISDIR(info.st_mode);
        raw.size = static_cast<long long>(info.st_size);
        raw.modified = static_cast<long long>(info.st_mtim.tv_sec);
        entries.push_back(std::move(raw));
    }
    const std::string prefix = atRoot ? std::string() : directory;

    // Tags first, while every name is still in place for the partner look-ups; the names then
    // move into the items without copies. Partners are found among the entries just read.
    std::vector<std::string> paths(entries.size());
    for (size_t k = 0; k < entries.size(); ++k) {
        paths[k] = JoinPath(prefix, entries[k].name);
    }
    std::unordered_map<std::string_view, size_t> byLowerName;
    // The index is built on the first look-up only. Its keys are views into entries[e].lowerName,
    // so those strings must not move until tags are done, which is why the names are moved only in
    // the last pass.
    const FindListedFile findInFolder =
        [&](const std::string& lowerName) -> std::optional<ListedFile> {
        if (byLowerName.empty()) {
            byLowerName.reserve(entries.size());
            for (size_t e = 0; e < entries.size(); ++e) {
                byLowerName.emplace(entries[e].lowerName, e);
            }
        }
        const auto found = byLowerName.find(lowerName);
        if (found == byLowerName.end()) {
            return std::nullopt;
        }
        return ListedFile{paths[found->second], entries[found->second].size};
    };
    std::vector<TagInfo> tags(entries.size());
    for (size_t k = 0; k < entries.size(); ++k) {
        const RawEntry& raw = entries[k];
        // Folders count as Other whatever their name, so a folder called "x.cdg" gets no partner
        // tags.
        const SongKind kind = raw.isFolder ? SongKind::Other : KindOfLowerName(raw.lowerName);
        tags[k] = SongTagsForPane({paths[k], raw.size}, kind, findInFolder);
    }

    items.reserve(entries.size());
    long long lastMinute = -1;
    std::string lastDate;
    for (size_t k = 0; k < entries.size(); ++k) {
        RawEntry& raw = entries[k];
        SongFileItem item;
        item.path = std::move(paths[k]);
        item.isFolder = raw.isFolder;
        const bool up = raw.name == "..";
        // ".." is looked up as a folder, so it shares the folder entry of the cache even though
        // its icon is replaced.
        const ShellEntryInfo& info = entryInfo.Info(item.path, raw.lowerName, raw.isFolder || up);
        item.icon = up ? kUpIcon : info.icon;
        item.type = info.typeName;
        item.size = raw.isFolder ? kFolderSizeText : std::to_string(raw.size);
        // Files of one folder are mostly written within the same minutes.
        if (raw.modified / 60 != lastMinute) {
            lastMinute = raw.modified / 60;
            lastDate = FormatPaneDate(raw.modified);
        }
        item.date = lastDate;
        // name keeps the lower-cased form, while displayName keeps the name as read from the
        // directory.
        item.name = std::move(raw.lowerName);
        item.displayName = std::move(raw.name);
        item.title = std::move(tags[k].title);
        item.singer = std::move(tags[k].singer);
        item.format = std::move(tags[k].format);
        items.push_back(std::move(item));
    }
    return Status::Success();
}

}  // namespace tunovex
