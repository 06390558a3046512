#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/SongFileItem.h"
#include "disc/DiscToc.h"
#include "disc/capture/DiscSettingSlots.h"

namespace tunovex {

inline constexpr const char* kDiscTrackType = "CDDA";

// "%02u:%02u:%02u": minutes, seconds and frames (75 a second) of a track's sectors.
std::string TrackLengthText(int32_t sectors);
// "track%02d.cda"
std::string TrackFileName(int number);

// The source pane's rows of a disc: one per counted track in table order, audio tracks always
// and data tracks only when digital copying is permitted; named "track%02d.cda" under
// `folder`, with the CD-Text title and performer when the disc had CD-Text, the length as Size
// and the type "CDDA".
std::vector<SongFileItem> DiscTrackItems(const DiscToc& toc, const DiscSettingSlots& discSlots,
                                         const std::string& folder);

}  // namespace tunovex
