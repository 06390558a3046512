#pragma once

#include <cstddef>

namespace tunovex {

// A raw CD sector as the drives deliver it with R-W subcode: audio, then the subcode block of
// four packs.
inline constexpr size_t kRawSectorSize = 2448;
inline constexpr size_t kSectorAudioSize = 2352;
inline constexpr size_t kSubcodeBlockSize = 96;
inline constexpr size_t kSubcodePackSize = 24;
inline constexpr size_t kPacksPerSector = kSubcodeBlockSize / kSubcodePackSize;
inline constexpr int kSectorsPerSecond = 75;

// The one sector buffer shared by capture and split, and how many whole sectors it holds.
inline constexpr size_t kSectorBufferSize = 65536;
inline constexpr size_t kSectorsPerChunk = kSectorBufferSize / kRawSectorSize;

}  // namespace tunovex
