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

void CutAtLineFeed(std::string& text) {
    const size_t lineFeed = text.find('\n');
    if (lineFeed != std::string::npos) {
        text.resize(lineFeed);
    }
}

}  // namespace

std::string FormatPaneDate(long long secondsSinceEpoch) {
    const std::time_t time = static_cast<std::time_t>(secondsSinceEpoch);
    std::tm local{};
    ::localtime_r(&time, &local);
    char text[64];
    std::strftime(text, sizeof text, "%Y-%m-%d  %H:%M", &local);
    return text;
}

Status ReadDirectoryItems(const std::string& directory, EntryInfoCache& entryInfo,
                          std::vector<SongFileItem>& items) {
    items.clear();
    std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(directory.c_str()), &::closedir);
    if (!dir) {
        return Status::Failure(errno == ENOENT ? StatusCode::NotFound : StatusCode::IoError,
                               directory + ": " + std::strerror(errno));
    }
    const int dirFd = ::dirfd(dir.get());
    const bool atRoot = directory == "/";
    std::vector<RawEntry> entries;
    while (const dirent* entry = ::readdir(dir.get())) {
        const std::string_view name = entry->d_name;
        if (name == "." || (name == ".." && atRoot) || (name.front() == '.' && name != "..")) {
            continue;
        }
        struct stat info {};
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
    // move into the items without copies.
    std::unordered_map<std::string_view, size_t> byLowerName;
    std::vector<TagInfo> tags(entries.size());
    for (size_t k = 0; k < entries.size(); ++k) {
        const RawEntry& raw = entries[k];
        const SongKind kind = raw.isFolder ? SongKind::Other : KindOfLowerName(raw.lowerName);
        if (kind == SongKind::CdgGraphics || kind == SongKind::GraphicsFile) {
            if (byLowerName.empty()) {
                byLowerName.reserve(entries.size());
                for (size_t e = 0; e < entries.size(); ++e) {
                    byLowerName.emplace(entries[e].lowerName, e);
                }
            }
            const auto partner = byLowerName.find(BaseName(raw.lowerName) + ".mp3");
            if (partner != byLowerName.end()) {
                const RawEntry& audio = entries[partner->second];
                tags[k] = ReadTag(JoinPath(prefix, audio.name), audio.size);
            }
            if (!tags[k].opened) {
                tags[k].title = kNoMatchingMp3Title;
            }
        } else if (kind == SongKind::Multiplexed) {
            tags[k] = ReadTag(JoinPath(prefix, raw.name), raw.size);
        }
        CutAtLineFeed(tags[k].title);
        CutAtLineFeed(tags[k].singer);
    }

    items.reserve(entries.size());
    long long lastMinute = -1;
    std::string lastDate;
    for (size_t k = 0; k < entries.size(); ++k) {
        RawEntry& raw = entries[k];
        SongFileItem item;
        item.path = JoinPath(prefix, raw.name);
        item.isFolder = raw.isFolder;
        const bool up = raw.name == "..";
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
