#include "tools/demo/KaraokeScreens.h"

#include <cctype>
#include <string>

namespace tunovex::demo {
namespace {

// Colour numbers. Lyrics are drawn in kText and highlighted by XOR with kHighlightMask, which
// turns kText into kSung and leaves the background alone.
constexpr uint8_t kBackground = 0;
constexpr uint8_t kText = 1;
constexpr uint8_t kAccent = 2;
constexpr uint8_t kSung = 3;
constexpr uint8_t kHighlightMask = kText ^ kSung;
constexpr uint8_t kBorder = 8;

constexpr std::array<CdgStream::Colour, 8> kLowColours = {{
    {0, 0, 5},     // background: deep blue
    {15, 15, 15},  // lyrics: white
    {0, 12, 14},   // accents: cyan
    {15, 13, 0},   // sung lyrics: yellow
    {15, 6, 0},
    {0, 10, 3},
    {10, 0, 10},
    {8, 8, 8},
}};
constexpr std::array<CdgStream::Colour, 8> kHighColours = {{
    {4, 0, 7},  // border: violet
    {2, 2, 2},
    {4, 4, 4},
    {6, 6, 6},
    {10, 10, 10},
    {12, 12, 12},
    {14, 14, 14},
    {15, 15, 15},
}};

// Tile rows of the two lyric lines on screen; a scroll of kScrollRows moves them to the top.
constexpr int kFirstLyricRow = 9;
constexpr int kSecondLyricRow = 12;
constexpr int kScrollRows = 6;
constexpr int kScrollUp = 2;

std::string Upper(std::string_view text) {
    std::string upper(text);
    for (char& c : upper) {
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return upper;
}

void CentredText(CdgStream& cdg, int row, std::string_view text, uint8_t colour) {
    cdg.Text(row, CentredColumn(text), text, kBackground, colour);
}

// XORs every letter of a lyric line in turn, spread over the line's sung part.
void HighlightLine(CdgStream& cdg, int row, std::string_view text, double start, double length) {
    const int column = CentredColumn(text);
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == ' ') {
            continue;
        }
        cdg.SetTime(start + length * static_cast<double>(i) / static_cast<double>(text.size()));
        cdg.Tile(row, column + static_cast<int>(i), 0, kHighlightMask, GlyphTile(text[i]), true);
    }
}

}  // namespace

CdgStream DrawKaraokeScreens(const DemoSong& song, const SongTimeline& timeline) {
    CdgStream cdg(timeline.length());
    cdg.SetTime(0);
    cdg.LoadColourTable(false, kLowColours);
    cdg.LoadColourTable(true, kHighColours);
    cdg.MemoryPreset(kBackground);
    cdg.BorderPreset(kBorder);

    cdg.SetTime(0.1);
    CentredText(cdg, 3, "TUNOVEX KARAOKE", kAccent);
    CentredText(cdg, 7, Upper(song.title), kSung);
    CentredText(cdg, 10, "SUNG BY", kText);
    CentredText(cdg, 12, Upper(song.singer), kText);

    const double sung = (SongTimeline::kLineBeats - 1) * timeline.beat;
    const auto scrollStep = [&](int step) {
        return timeline.scrollStart() +
               timeline.beat * SongTimeline::kScrollBeats * step / kScrollRows;
    };
    for (int pair = 0; pair < 2; ++pair) {
        const int first = 2 * pair;
        // The first pair replaces the title screen a beat ahead of its first line; the second
        // is drawn right after the last scroll step, so the scroll does not carry it away.
        if (pair == 0) {
            cdg.SetTime(timeline.lineStart(first) - timeline.beat);
            cdg.MemoryPreset(kBackground);
        } else {
            cdg.SetTime(scrollStep(kScrollRows - 1) + 0.02);
        }
        CentredText(cdg, kFirstLyricRow, song.lyrics[first], kText);
        CentredText(cdg, kSecondLyricRow, song.lyrics[first + 1], kText);
        HighlightLine(cdg, kFirstLyricRow, song.lyrics[first], timeline.lineStart(first), sung);
        HighlightLine(cdg, kSecondLyricRow, song.lyrics[first + 1], timeline.lineStart(first + 1),
                      sung);
        if (pair == 0) {
            for (int step = 0; step < kScrollRows; ++step) {
                cdg.SetTime(scrollStep(step));
                cdg.ScrollPreset(kBackground, 0, kScrollUp);
            }
        }
    }
    return cdg;
}

}  // namespace tunovex::demo
