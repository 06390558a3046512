/*
 * Builds the source pane's text for disc tracks: lengths in minutes, seconds and frames, and the
 * track file names.
 */
#include "disc/capture/DiscTrackList.h"

#include <cstdio>

namespace tunovex {

std::string TrackLengthText(int32_t sectors) {
    // Negative lengths show as zero. At 75 frames a second, 13537 sectors are 180 seconds and 37
    // frames, which prints "03:00:37".
    const auto total = static_cast<unsigned>(sectors < 0 ? 0 : sectors);
    char text[32];
    std::snprintf(text, sizeof text, "%02u:%02u:%02u", total / 75 / 60, total / 75 % 60,
                  total % 75);
    return text;
}

std::string TrackFileName(int number) {
    char name[32];
    // Track 7 gives "track07.cda"; numbers of three digits print in full.
    std::snprintf(name, sizeof name, "track%02d.cda", number);
    return name;
}

std::vector<SongFileItem> DiscTrackItems(const DiscToc& toc, const DiscSettingSlots& discSlots,
                                         const std::string& folder) {
    std::vector<SongFileItem> items;
    for (int entry = 0; entry < toc.trackCount && static_cast<size_t>(entry) < toc.tracks.size();
         ++entry) {
        const TocTrack& track = toc.tracks[static_cast<size_t>(entry)];
        // A data track is skipped only when copying is not permitted, and audio tracks always
        // pass.
        if (track.dataTrack != 0 && track.copyPermitted == 0) {
            continue;
        }
        SongFileItem item;
        item.displayName = TrackFileName(track.number);
        item.name = item.displayName;
        // The folder is joined with a single "/", so a folder given with a trailing separator
        // produces a doubled one.
        item.path = folder + "/" + item.displayName;
        // CD-Text is looked up only when the disc had any and the track number fits the 100 slots;
        // otherwise title and singer stay empty.
        if (discSlots.cdTextFlag != 0 && track.number < DiscSettingSlots::kEntries) {
            item.title = discSlots.cdText[track.number].title;
            item.singer = discSlots.cdText[track.number].performer;
        }
        item.size = TrackLengthText(track.length);
        item.type = kDiscTrackType;
        items.push_back(std::move(item));
    }
    return items;
}

}  // namespace tunovex
