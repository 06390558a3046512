/*
 * Walks each subcode block pack by pack. It stamps every graphics pack with its sector, shifted by
 * the sync value read at that moment, and appends the record the pack yields to the output file.
 * The counters in the shared state keep running across blocks until Reset, so stamps count from
 * the song's first sector.
 */
#include "encode/SubcodeConverter.h"

#include <utility>

#include "encode/CdgInstructions.h"
#include "encode/GraphicsRecord.h"
#include "encode/OutputFile.h"

namespace tunovex {
using cdg::kGraphicsCommand;

SubcodeConverter::SubcodeConverter(SyncSource sync) : sync_(std::move(sync)) {}

uint16_t SubcodeConverter::TimeStamp(uint32_t packCounter, int32_t sync) {
    const int64_t sector = packCounter / kPacksPerSector;
    if (sync >= 0) {
        return static_cast<uint16_t>((sector + sync) % 65536);
    }
    const int64_t shift = -static_cast<int64_t>(sync);
    // Example: with sync -3, packs in sector 1 stamp 0 instead of wrapping, and sector 5 stamps 2.
    if (sector % 65536 < shift) {
        return 0;
    }
    return static_cast<uint16_t>((sector - shift) % 65536);
}

void SubcodeConverter::ConvertSubcodeBlock(std::span<const uint8_t, kSubcodeBlockSize> block,
                                           OutputFile& records) {
    for (size_t pack = 0; pack < kPacksPerSector; ++pack) {
        const auto bytes = block.subspan(pack * kSubcodePackSize).first<kSubcodePackSize>();
        if ((bytes[0] & 0x3F) == kGraphicsCommand) {
            state_.lastTimeStamp = TimeStamp(state_.packCounter, sync_ ? sync_() : 0);
            GraphicsRecord record;
            if (GraphicsRecord::FromPack(bytes, state_.lastTimeStamp, record)) {
                records.Write(record.bytes);
                ++state_.recordCounter;
            }
        }
        ++state_.packCounter;
    }
}

}  // namespace tunovex
