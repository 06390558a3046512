#pragma once

#include <cstdint>
#include <optional>
#include <span>

namespace tunovex {

struct DiscToc;

inline constexpr size_t kFullTocReplySize = 2204;  // header and 200 descriptors of 11 bytes

// What a full table of contents (READ TOC form 2) says about the first session of a disc.
struct FirstSessionInfo {
    bool multiSession = false;         // first and last session numbers differ
    bool binaryTimes = false;          // times in binary rather than BCD
    std::optional<uint8_t> lastTrack;  // POINT A1
    std::optional<int32_t> leadOut;    // POINT A2, as an LBA
};

// Reads the header and the whole descriptors the reply holds. The times count as binary when a
// descriptor of a session has a time byte that is no BCD number; otherwise they are BCD.
FirstSessionInfo ReadFirstSession(std::span<const uint8_t> reply);

// Counts only the first session's tracks of a multi-session disc: its last track then ends at
// the first session's lead-out. True when the table changed.
bool TrimToFirstSession(DiscToc& toc, std::span<const uint8_t> fullTocReply);

}  // namespace tunovex
