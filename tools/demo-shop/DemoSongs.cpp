/*
 * Supplies the songs the demo shop sells, each with the files its archive will hold: either small
 * placeholder songs or songs read from a folder. A placeholder song is about a second of silent
 * MP3 frames followed by a tag, plus a CD+G file of empty packets. Folder files are grouped by
 * base name in a std::map, so songs are numbered in base-name order from firstNumber. Groups
 * without an .mp3 are skipped, and they use no number.
 */
#include "tools/demo-shop/DemoSongs.h"

#include <algorithm>
#include <filesystem>
#include <map>

#include "core/AtomicFile.h"
#include "core/SongNames.h"
#include "core/TagBlock.h"
#include "core/TextCase.h"
#include "shop/SongCatalog.h"

namespace tunovex::demo {
namespace {

// MPEG-1 Layer III, 128 kbit/s, 44.1 kHz, joint stereo: 417-byte frames. All-zero side
// information decodes as silence.
constexpr unsigned char kFrameHeader[4] = {0xFF, 0xFB, 0x90, 0x64};
constexpr size_t kFrameBytes = 417;
// 44100 / 1152 is about 38.3 MPEG frames per second, so 38 whole frames come just under a second.
constexpr int kFramesPerSecond = 38;
// 300 packets per second of 24 bytes each: 7200 zero bytes, none of which carries a command.
constexpr size_t kCdgPacketsPerSecond = 300;
constexpr size_t kCdgPacketBytes = 24;

std::string NumberText(int number) {
    return std::to_string(number);
}

bool EndsWith(std::string_view text, std::string_view suffix) {
    return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

}  // namespace

std::vector<ZipMember> PlaceholderFiles(const std::string& baseName, const std::string& title,
                                        const std::string& artist) {
    std::string mp3;
    // Each frame is the 4-byte header followed by zero bytes, up to 417 bytes in all.
    for (int i = 0; i < kFramesPerSecond; ++i) {
        mp3.append(reinterpret_cast<const char*>(kFrameHeader), sizeof kFrameHeader);
        mp3.append(kFrameBytes - sizeof kFrameHeader, '\0');
    }
    TagBlock tag = TagBlock::Blank();
    tag.SetTitle(title);
    tag.SetSinger(artist);
    // The tag follows the audio frames; its layout comes from TagBlock.
    mp3.append(tag.bytes().data(), tag.bytes().size());
    std::string cdg(kCdgPacketsPerSecond * kCdgPacketBytes, '\0');
    return {{baseName + ".mp3", std::move(mp3)}, {baseName + ".cdg", std::move(cdg)}};
}

std::vector<DemoSong> PlaceholderSongs(int firstNumber) {
    static const char* const kSongs[][2] = {
        {"MORNING LIGHT OVER THE HARBOUR", "THE TUNOVEX SINGERS"},
        {"DANCING IN THE DEMO ROOM", "PLACEHOLDER BAND"},
        {"A SONG FOR EVERY SHOP", "THE TUNOVEX SINGERS"},
    };
    std::vector<DemoSong> songs;
    int number = firstNumber;
    for (const auto& [title, artist] : kSongs) {
        // The three songs get firstNumber, firstNumber + 1 and firstNumber + 2. Their files are
        // named like DEMO100001.mp3 and DEMO100001.cdg.
        DemoSong song{NumberText(number++), title, artist, "MP3+G", "1", "0.99", {}};
        song.files = PlaceholderFiles(std::string("DEMO").append(song.songNo), title, artist);
        songs.push_back(std::move(song));
    }
    return songs;
}

Status LoadSongFolder(const std::string& folder, int firstNumber, std::vector<DemoSong>& songs) {
    songs.clear();
    std::error_code error;
    std::map<std::string, std::vector<std::string>> groups;  // base name -> file names
    // Non-regular files and names starting with '.' are skipped. The same error_code is shared by
    // the iteration and the file checks.
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        if (!entry.is_regular_file(error)) {
            continue;
        }
        const std::string name = entry.path().filename().string();
        if (!name.empty() && name[0] != '.') {
            groups[BaseName(name)].push_back(name);
        }
    }
    // Any error met while listing, including a folder that does not exist, fails the whole load.
    if (error) {
        return Status::Failure(StatusCode::NotFound, folder + ": " + error.message());
    }
    int number = firstNumber;
    for (auto& [base, names] : groups) {
        // Sorting fixes the order of the archive members. When a group has several .mp3 files, it
        // also makes the same one (matched case-insensitively) supply the tag every time.
        std::sort(names.begin(), names.end());
        const auto mp3 = std::find_if(names.begin(), names.end(), [](const std::string& name) {
            return EndsWith(LowerAscii(name), ".mp3");
        });
        if (mp3 == names.end()) {
            continue;
        }
        DemoSong song;
        song.songNo = NumberText(number++);
        const TagInfo tag = ReadTag(JoinPath(folder, *mp3));
        std::string title = tag.found ? tag.title : "";
        if (title.empty()) {
            // Falls back to the base name with a "-qdx" suffix of any case removed. For example,
            // "01234-QDX" gives the title "01234", which UpperQuery then processes.
            title = EndsWith(LowerAscii(base), "-qdx") ? base.substr(0, base.size() - 4) : base;
        }
        song.title = UpperQuery(title);
        song.artist = UpperQuery(tag.found && !tag.singer.empty() ? tag.singer : "Tunovex Demo");
        const bool hasCdg = std::any_of(names.begin(), names.end(), [](const std::string& name) {
            return EndsWith(LowerAscii(name), ".cdg");
        });
        // Any .cdg in the group makes it MP3+G. Otherwise a -qdx base name makes it QDX, and
        // anything else is MP3.
        song.format = hasCdg ? "MP3+G" : (EndsWith(LowerAscii(base), "-qdx") ? "QDX" : "MP3");
        song.track = "1";
        song.price = "0.99";
        // Every file in the group goes into the archive, not only the .mp3 and .cdg. A read
        // failure returns at once, leaving only the songs completed before it.
        for (const std::string& name : names) {
            ZipMember member{name, {}};
            const Status read = ReadWholeFile(JoinPath(folder, name), member.bytes);
            if (!read.ok()) {
                return read;
            }
            song.files.push_back(std::move(member));
        }
        songs.push_back(std::move(song));
    }
    return Status::Success();
}

}  // namespace tunovex::demo
