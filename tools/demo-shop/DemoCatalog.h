#pragma once

#include <optional>
#include <string>
#include <vector>

#include "shop/SongRecord.h"
#include "tools/demo-shop/DemoSongs.h"

namespace tunovex::demo {

// The demo shop's catalogue: its real demo songs first, then a generated part so that searching
// has a realistic amount of text to go through.
class DemoCatalog {
public:
    static constexpr int kFirstDemoNumber = 100001;
    static constexpr int kFirstGeneratedNumber = 500001;

    DemoCatalog(std::vector<DemoSong> songs, int generatedCount);

    // The catalogue body as the shop serves it: records ended by "<br>", fields split by "|".
    const std::string& text() const { return text_; }

    // The record of a song number, or nothing when the shop does not sell it.
    std::optional<SongRecord> Find(const std::string& songNo) const;
    // The demo song of a song number, or null for a generated one.
    const DemoSong* DemoSongOf(const std::string& songNo) const;

    const std::vector<DemoSong>& songs() const { return songs_; }

private:
    std::vector<DemoSong> songs_;
    int generatedCount_;
    std::string text_;
};

// Record `index` (from 0) of the generated part: the same every time.
SongRecord GeneratedRecord(int index);

}  // namespace tunovex::demo
