#pragma once

#include <cstdint>

namespace tunovex {

// Counters of the subcode conversion, reset at the start of every song so its time stamps start
// at its first sector.
struct SubcodeState {
    uint32_t packCounter = 0;    // every pack converted, graphics or not
    uint32_t recordCounter = 0;  // records written
    uint16_t lastTimeStamp = 0;

    void Reset() { *this = SubcodeState{}; }
};

}  // namespace tunovex
