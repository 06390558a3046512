/*
 * Builds the demo shop's catalogue text once, at construction: the demo songs first, then
 * generatedCount made-up records, each written as '|'-separated fields ended by "<br>". A
 * generated record depends only on its index, through a small pseudo-random sequence, so Find
 * rebuilds one on demand from its song number instead of storing it. Generated song numbers are
 * kFirstGeneratedNumber plus the index. Find looks up demo songs by exact number first, and only
 * then accepts a canonical decimal number inside the generated range.
 */
#include "tools/demo-shop/DemoCatalog.h"

#include <charconv>

namespace tunovex::demo {
namespace {

constexpr const char* kWords[] = {
    "LOVE",    "MIDNIGHT", "RIVER",   "HEART",  "DREAM",  "SUMMER", "BLUE",    "NIGHT",
    "DANCE",   "FIRE",     "RAIN",    "GOLDEN", "ROAD",   "HOME",   "STARS",   "WILD",
    "TONIGHT", "FOREVER",  "CRAZY",   "SWEET",  "MOON",   "TRAIN",  "COUNTRY", "ANGEL",
    "BABY",    "SHINE",    "WINTER",  "CITY",   "LONELY", "OCEAN",  "SILVER",  "MEMORY",
    "HIGHWAY", "MORNING",  "THUNDER", "GARDEN", "RADIO",  "SECRET", "WHISKEY", "PARADISE"};
constexpr const char* kJoins[] = {"OF THE", "IN THE", "AND", "ON THE", "FOR", "WITH MY"};
constexpr const char* kFirstNames[] = {"JOHNNY", "MARY",  "BILLY", "ROSE",   "TOMMY", "LUCY",
                                       "EDDIE",  "GRACE", "FRANK", "HELEN",  "SAMMY", "JUNE",
                                       "BOBBY",  "NORA",  "LEWIS", "CLAIRE", "DEAN",  "IRIS"};
constexpr const char* kLastNames[] = {"CARTER", "HAYES",   "MORGAN", "WELLS",  "BROOKS", "PARKER",
                                      "QUINN",  "ELLIOTT", "MASON",  "REED",   "FOSTER", "LANE",
                                      "MILLER", "HARPER",  "STONE",  "TAYLOR", "BARNES", "FLYNN"};
constexpr const char* kPrices[] = {"0.99", "1.49", "1.99", "2.49"};

// Advances the caller's state by one linear congruential step and picks with the bits from 16 up,
// skipping the low bits, which repeat quickly in such a sequence. The same starting state always
// yields the same run of picks.
template <typename T, size_t N>
const char* Pick(const T (&items)[N], uint32_t& state) {
    state = state * 1664525u + 1013904223u;
    return items[(state >> 16) % N];
}

// Fields are written as they are, with no escaping. There is a '|' between fields but none after
// the last.
void AppendRecord(std::string& text, const SongRecord& song) {
    for (size_t i = 0; i < kSongFieldCount; ++i) {
        if (i > 0) {
            text += '|';
        }
        text += song.fields[i];
    }
    text += "<br>";
}

}  // namespace

// The state is seeded from the index alone, and every Pick advances it, so the order of the picks
// below fixes each record's content. For example, index 0 is seeded with 17 and becomes song
// number 500001.
SongRecord GeneratedRecord(int index) {
    uint32_t state = static_cast<uint32_t>(index) * 2654435761u + 17u;
    SongRecord song;
    song.fields[0] = std::to_string(DemoCatalog::kFirstGeneratedNumber + index);
    std::string title = Pick(kWords, state);
    // Uses the state left by the first title pick to choose one of three shapes: "A B", "A JOIN B"
    // or "THE A B".
    switch ((state >> 8) % 3) {
        case 0:
            title.append(" ").append(Pick(kWords, state));
            break;
        case 1:
            title.append(" ").append(Pick(kJoins, state)).append(" ").append(Pick(kWords, state));
            break;
        default:
            title = std::string("THE ").append(title).append(" ").append(Pick(kWords, state));
            break;
    }
    song.fields[1] = title;
    song.fields[2] =
        std::string(Pick(kFirstNames, state)).append(" ").append(Pick(kLastNames, state));
    song.fields[3] = "MP3+G";  // the placeholder archives hold NAME.mp3 + NAME.cdg
    // (state >> 20) % 18 is 0 to 17, so the track is 1 to 18.
    song.fields[4] = std::to_string(1 + (state >> 20) % 18);
    song.fields[5] = Pick(kPrices, state);
    return song;
}

// A negative count is treated as 0. The reserve guesses 48 bytes per generated record and 64 per
// demo song; it is only a capacity hint.
DemoCatalog::DemoCatalog(std::vector<DemoSong> songs, int generatedCount)
    : songs_(std::move(songs)), generatedCount_(generatedCount > 0 ? generatedCount : 0) {
    text_.reserve(static_cast<size_t>(generatedCount_) * 48 + songs_.size() * 64);
    for (const DemoSong& song : songs_) {
        // The fields are number, title, artist, format, track and price, in the same order Find
        // uses for demo songs.
        AppendRecord(text_, SongRecord{{song.songNo, song.title, song.artist, song.format,
                                        song.track, song.price}});
    }
    for (int i = 0; i < generatedCount_; ++i) {
        AppendRecord(text_, GeneratedRecord(i));
    }
}

// Linear search in which the first match wins. The pointer refers into songs_, which is not
// changed after construction.
const DemoSong* DemoCatalog::DemoSongOf(const std::string& songNo) const {
    for (const DemoSong& song : songs_) {
        if (song.songNo == songNo) {
            return &song;
        }
    }
    return nullptr;
}

std::optional<SongRecord> DemoCatalog::Find(const std::string& songNo) const {
    if (const DemoSong* song = DemoSongOf(songNo); song != nullptr) {
        return SongRecord{
            {song->songNo, song->title, song->artist, song->format, song->track, song->price}};
    }
    // The round trip through to_string rejects non-canonical spellings such as "0500001". For
    // example, "500003" gives index 2, which is found only when generatedCount_ is at least 3.
    int number = 0;
    const auto [end, error] = std::from_chars(songNo.data(), songNo.data() + songNo.size(), number);
    const int index = number - kFirstGeneratedNumber;
    if (error != std::errc() || end != songNo.data() + songNo.size() || index < 0 ||
        index >= generatedCount_ || std::to_string(number) != songNo) {
        return std::nullopt;
    }
    return GeneratedRecord(index);
}

}  // namespace tunovex::demo
