#pragma once

#include "tools/demo/CdgStream.h"
#include "tools/demo/DemoSongs.h"
#include "tools/demo/SongTimeline.h"

namespace tunovex::demo {

// The CD+G graphics of a demo song: colour tables, border and a cleared screen; a title screen;
// then the lyrics, two lines at a time, each highlighted letter by letter in time with the
// melody (XOR tiles), the first pair scrolled up to make room for the second.
CdgStream DrawKaraokeScreens(const DemoSong& song, const SongTimeline& timeline);

}  // namespace tunovex::demo
