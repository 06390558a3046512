#pragma once

#include <array>
#include <cstdint>

namespace tunovex {

// The bit rates the disc settings offer, in bits per second.
inline constexpr std::array<int32_t, 14> kOfferedBitRates = {32000,  40000,  48000,  56000,  64000,
                                                             80000,  96000,  112000, 128000, 160000,
                                                             192000, 224000, 256000, 320000};

constexpr bool IsOfferedBitRate(int64_t bitsPerSecond) {
    for (const int32_t rate : kOfferedBitRates) {
        if (rate == bitsPerSecond) {
            return true;
        }
    }
    return false;
}

}  // namespace tunovex
