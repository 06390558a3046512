#pragma once

#include <string>
#include <vector>

#include "core/Status.h"
#include "tools/demo-shop/ZipBuilder.h"

namespace tunovex::demo {

// A song the demo shop sells, with the files its archive holds.
struct DemoSong {
    std::string songNo;
    std::string title;
    std::string artist;
    std::string format;
    std::string track;
    std::string price;
    std::vector<ZipMember> files;
};

// Songs from a folder of song files: files that share a base name make one song (NAME.mp3 with
// NAME.cdg, or a lone NNNNN-qdx.mp3); a group without an ".mp3" is not a song. Titles and
// singers come from the MP3's tag, else from the name. Numbers count up from `firstNumber`.
Status LoadSongFolder(const std::string& folder, int firstNumber, std::vector<DemoSong>& songs);

// A few small made-up songs, for a shop started without a folder.
std::vector<DemoSong> PlaceholderSongs(int firstNumber);

// A small made-up song: NAME.mp3 (a second of silent MPEG audio with a tag) and NAME.cdg (a
// second of empty graphics).
std::vector<ZipMember> PlaceholderFiles(const std::string& baseName, const std::string& title,
                                        const std::string& artist);

}  // namespace tunovex::demo
