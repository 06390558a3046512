#pragma once

#include <cstdint>
#include <span>

namespace tunovex {

inline constexpr size_t kUserDataSize = 2048;
inline constexpr size_t kRawSectorDataSize = 2352;

// A mode 1 data sector as a drive returns it raw (not scrambled): sync pattern, header with
// the absolute address in BCD and mode 1, the user data, EDC, 8 zero bytes, and the P and Q
// parity of the ECC.
void EncodeMode1Sector(int32_t lba, std::span<const uint8_t, kUserDataSize> user,
                       std::span<uint8_t, kRawSectorDataSize> sector);

// The P (172 bytes at 2076) and Q (104 bytes at 2248) parity over the sector's bytes from 12 on.
void ComputeSectorEcc(std::span<uint8_t, kRawSectorDataSize> sector);

}  // namespace tunovex
