#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace tunovex::bench {

// Which instructions the sub-code packs carry, in turn, pack after pack (0: not graphics).
struct SubcodeMix {
    std::span<const uint8_t> instructions;
    // Clears bit 0x20 of every pack's byte 5: a tile block with it set makes no record.
    bool everyTileRecorded = false;
};

// As a CD+G disc has it: mostly tile blocks, some presets and colour tables, some packs that are
// not graphics.
extern const SubcodeMix kDiscSubcode;
// The same, every tile block making a record.
extern const SubcodeMix kRecordedDiscSubcode;
// Karaoke graphics of a ".cdg" file: more packs that are not graphics, every tile recorded.
extern const SubcodeMix kCdgFileSubcode;

// Fills `packCount` packs of 24 bytes; `firstPack` is the number of the first in the stream,
// `noise` the generator's state, carried on from call to call.
void FillSubcode(uint8_t* packs, size_t packCount, uint32_t firstPack, uint32_t& noise,
                 const SubcodeMix& mix);

// 44.1 kHz 16-bit little-endian stereo, `frames` frames: a chord on a root that moves a semitone
// every half second (starting `keyShift` semitones up) with a little noise from `seed`; closer to
// music than a sine.
void FillChord(uint8_t* audio, uint32_t frames, uint32_t seed, uint32_t keyShift);

// A 128-byte ID3v1 tag block: "TAG", the title, the singer (artist) and the comment, each cut to
// its field and padded with zero bytes.
std::string TagBlock(const std::string& title, const std::string& singer,
                     const std::string& comment = {});

// A 2 KB song file of a library folder; when `tagged`, with a tag block whose title and singer
// repeat as in real collections ("Title number N % 700", "Singer N % 90").
std::string LibrarySongBytes(int number, bool tagged);

}  // namespace tunovex::bench
