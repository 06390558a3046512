/*
 * Locates the demo library under the build-time TUNOVEX_PLAY_TEST_SONGS directory and names its
 * songs and their files.
 */
#include "tests/play/DemoFolder.h"

#include <cstdio>

#include "tools/demo/DemoSongs.h"

namespace tunovex::test {

const std::string& DemoFolder() {
    static const std::string songs = std::string(TUNOVEX_PLAY_TEST_SONGS) + "/songs";
    return songs;
}

std::vector<std::string> DemoSongBases() {
    std::vector<std::string> bases;
    for (const demo::DemoSong& song : demo::DemoSongs()) {
        bases.emplace_back(song.fileBase);
    }
    return bases;
}

std::string DemoSongFile(size_t index) {
    char name[32];
    // Five digits, zero padded and counted from 1, so index 0 gives "00001-qdx.mp3".
    std::snprintf(name, sizeof name, "%05zu-qdx.mp3", index + 1);
    return name;
}

}  // namespace tunovex::test
