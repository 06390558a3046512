#pragma once

#include <cstdint>
#include <span>

namespace tunovex {

// The pieces of the drive classes' sector fix-ups.

// A number as BCD, numbers of 100 or more as 99.
uint8_t BinaryToBcd(uint8_t value);
// Formatted Q (16 bytes): track, index, relative and absolute times from binary to BCD
// (bytes 1-5 and 7-9), or track and index only.
void QBinaryToBcd(std::span<uint8_t, 16> q);
void QTrackIndexToBcd(std::span<uint8_t, 16> q);
// Formatted Q from drives that give the absolute time before track and index: the fields back
// in the Q order (control, track, index, relative time, zero, absolute time, CRC).
void QRebuild(std::span<uint8_t, 16> q);

// Whether a 2352-byte sector starts with the sync pattern (00h, ten FFh, 00h).
bool IsDataSector(std::span<const uint8_t> sector);
// Swaps the two bytes of every 16-bit word.
void SwapAudioBytes(std::span<uint8_t> sector);
// XORs bytes 12 to 2351 with the ECMA-130 scrambling sequence (the same call scrambles).
void DescrambleSector(std::span<uint8_t> sector);

}  // namespace tunovex
