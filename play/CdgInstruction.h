#pragma once

#include <array>
#include <cstdint>

namespace tunovex::play {

// One CD+G graphics instruction, whatever file it came from: the instruction number (low six
// bits of the pack's instruction byte), its sixteen six-bit data symbols and the sector it
// belongs to (75 sectors a second from the start of the song).
struct CdgInstruction {
    uint32_t sector = 0;
    uint8_t instruction = 0;
    std::array<uint8_t, 16> data{};
};

}  // namespace tunovex::play
