#pragma once

#include <cstdint>
#include <functional>
#include <span>

#include "encode/RawSector.h"
#include "encode/SubcodeState.h"

namespace tunovex {

class OutputFile;

// Turns subcode blocks into graphics records with time stamps. The sync value (signed sectors)
// is read from its source each time a stamp is made, so a change in the disc settings applies
// at once.
class SubcodeConverter {
public:
    using SyncSource = std::function<int32_t()>;

    explicit SubcodeConverter(SyncSource sync);

    void Reset() { state_.Reset(); }
    const SubcodeState& state() const { return state_; }

    // Appends a record for every graphics pack of the block that makes one, and counts all four
    // packs.
    void ConvertSubcodeBlock(std::span<const uint8_t, kSubcodeBlockSize> block,
                             OutputFile& records);

    // The stamp of the pack with this counter: its sector moved by `sync`, modulo 65536; a
    // negative sync stamps 0 while the sector (modulo 65536) is below it.
    static uint16_t TimeStamp(uint32_t packCounter, int32_t sync);

private:
    SyncSource sync_;
    SubcodeState state_;
};

}  // namespace tunovex
