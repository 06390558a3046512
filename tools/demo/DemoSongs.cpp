/*
 * Keeps the fixed table of eight invented demo songs in static storage and hands it out as a span,
 * so callers may keep the span as long as they like. Keys range from 0 to 10 semitones and tempos
 * from 84 to 120 beats a minute, which gives beats of about 0.714 s down to 0.5 s.
 */
#include "tools/demo/DemoSongs.h"

namespace tunovex::demo {
namespace {

// Titles, singers and lines are made up for the demo.
constexpr DemoSong kSongs[] = {
    {"01-moonlight-harbour",
     "Moonlight Harbour",
     "Nora Vell",
     {"LIGHTS ON THE WATER", "CALLING ME HOME", "SLOW WAVES ARE SINGING", "UNDER THE MOON"},
     3,
     96},
    {"02-paper-lanterns",
     "Paper Lanterns",
     "The Quiet Foxes",
     {"PAPER LANTERNS GLOWING", "ALL ALONG THE STREET", "WE WALK UNTIL MORNING", "YOU AND ME"},
     5,
     104},
    {"03-copper-sky",
     "Copper Sky",
     "Milo Stratton",
     {"COPPER SKY AT EVENING", "DUST UPON THE ROAD", "ONE MORE MILE TO GO", "BEFORE I'M HOME"},
     0,
     88},
    {"04-midnight-tram",
     "Midnight Tram",
     "Ada Lindqvist",
     {"RIDING THE MIDNIGHT TRAM", "CITY FAST ASLEEP", "NEON IN THE WINDOWS", "SECRETS WE KEEP"},
     7,
     112},
    {"05-salt-and-honey",
     "Salt & Honey",
     "Juniper Road",
     {"SALT ON MY FINGERS", "HONEY ON YOUR SMILE", "STAY HERE BESIDE ME", "JUST A WHILE"},
     2,
     92},
    {"06-glass-garden",
     "Glass Garden",
     "Nora Vell",
     {"IN THE GLASS GARDEN", "FLOWERS NEVER FADE", "EVERY WORD YOU GAVE ME", "STILL HERE TO STAY"},
     8,
     100},
    {"07-northbound",
     "Northbound",
     "Teo Marchetti",
     {"NORTHBOUND ON THE ROAD", "RADIO TURNED UP LOUD", "SINGING WITH THE ENGINE", "1, 2, 3!"},
     10,
     120},
    {"08-little-lighthouse",
     "Little Lighthouse",
     "The Quiet Foxes",
     {"LITTLE LIGHTHOUSE", "SHINE ACROSS THE BAY", "GUIDE THE BOATS TO ME", "COME WHAT MAY"},
     4,
     84},
};

}  // namespace

// The array turns into a span over all its entries; table order is song order, so a smaller song
// count takes the first songs.
std::span<const DemoSong> DemoSongs() {
    return kSongs;
}

}  // namespace tunovex::demo
