#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace tunovex {

// The disc settings the capture session reads and fills: the sync offset of the graphics and
// the CD-Text of the last disc opened. Whoever owns the session owns them (the Disc Setting
// window in the program).
struct DiscSettingSlots {
    static constexpr size_t kEntries = 100;   // entry 0 the disc, 1..99 the tracks
    static constexpr size_t kTextLimit = 59;  // bytes of code-page text a slot keeps

    struct Text {
        std::string title;
        std::string performer;
    };

    int32_t sync = 0;  // sectors added to every graphics time stamp
    // 0: the disc had no CD-Text; otherwise the last track number its CD-Text names.
    int cdTextFlag = 0;
    std::array<Text, kEntries> cdText;
};

// A CD-Text string as a slot keeps it: at most 59 bytes, cut at a character boundary of the
// disc's character set (8Fh size information: 80h MS-JIS, 81h Korean and 82h Mandarin hold
// two-byte characters; the others one byte a character).
std::string CdTextSlotText(std::string_view text, uint8_t characterSet);

}  // namespace tunovex
