/*
 * Provides the in-place byte repairs for sectors and formatted Q subchannel read from drives.
 * These are BCD conversion of Q fields, reordering Q from drives that send absolute time first,
 * byte swapping of audio, and the ECMA-130 scrambling XOR. The scrambling table is computed at
 * compile time, and each function works on the caller's buffer.
 */
#include "disc/SectorFixups.h"

#include <algorithm>
#include <array>

namespace tunovex {
namespace {

constexpr size_t kRawSize = 2352;
constexpr size_t kSyncSize = 12;

// ECMA-130 annex B: x^15 + x + 1, preset to 1, least significant bit first.
constexpr std::array<uint8_t, kRawSize - kSyncSize> MakeScrambleTable() {
    std::array<uint8_t, kRawSize - kSyncSize> table{};
    uint16_t shift = 1;
    for (uint8_t& byte : table) {
        uint8_t value = 0;
        for (int bit = 0; bit < 8; ++bit) {
            // Each output bit is the register's low bit, packed least significant first; the
            // feedback XORs bits 0 and 1 and enters at bit 14, so the register stays 15 bits wide.
            value = static_cast<uint8_t>(value | (shift & 1) << bit);
            const uint16_t feedback = (shift ^ (shift >> 1)) & 1;
            shift = static_cast<uint16_t>(shift >> 1 | feedback << 14);
        }
        byte = value;
    }
    return table;
}

constexpr std::array<uint8_t, kRawSize - kSyncSize> kScrambleTable = MakeScrambleTable();
static_assert(kScrambleTable[0] == 0x01 && kScrambleTable[1] == 0x80 && kScrambleTable[2] == 0 &&
              kScrambleTable[3] == 0x60);

constexpr std::array<uint8_t, kSyncSize> kSync = {0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                                                  0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00};

}  // namespace

uint8_t BinaryToBcd(uint8_t value) {
    // E.g. 45 gives 0x45, while 123 is capped and gives 0x99.
    const uint8_t capped = std::min<uint8_t>(value, 99);
    return static_cast<uint8_t>((capped / 10) << 4 | capped % 10);
}

void QBinaryToBcd(std::span<uint8_t, 16> q) {
    // Byte 0 (control) and byte 6 (the zero byte) are left as they are.
    for (const size_t at : {1, 2, 3, 4, 5, 7, 8, 9}) {
        q[at] = BinaryToBcd(q[at]);
    }
}

void QTrackIndexToBcd(std::span<uint8_t, 16> q) {
    q[1] = BinaryToBcd(q[1]);
    q[2] = BinaryToBcd(q[2]);
}

void QRebuild(std::span<uint8_t, 16> q) {
    // The drive's order: control, absolute time, track, index, relative time, zero, CRC.
    const std::array<uint8_t, 16> given = [&q] {
        std::array<uint8_t, 16> copy{};
        std::copy(q.begin(), q.end(), copy.begin());
        return copy;
    }();
    q[1] = given[4];
    q[2] = given[5];
    q[3] = given[6];
    q[4] = given[7];
    q[5] = given[8];
    q[6] = given[9];
    q[7] = given[1];
    q[8] = given[2];
    q[9] = given[3];
}

bool IsDataSector(std::span<const uint8_t> sector) {
    return sector.size() >= kSyncSize && std::equal(kSync.begin(), kSync.end(), sector.begin());
}

void SwapAudioBytes(std::span<uint8_t> sector) {
    // An odd final byte is left alone.
    for (size_t at = 0; at + 1 < sector.size(); at += 2) {
        std::swap(sector[at], sector[at + 1]);
    }
}

void DescrambleSector(std::span<uint8_t> sector) {
    const size_t end = std::min(sector.size(), kRawSize);
    for (size_t at = kSyncSize; at < end; ++at) {
        sector[at] ^= kScrambleTable[at - kSyncSize];
    }
}

}  // namespace tunovex
