/*
 * Turns one CD+G graphics subcode pack into a 16-byte graphics record. The pack's instruction
 * picks the record type, the six-bit data symbols from byte 4 onward are copied or packed into
 * parameter bytes, and the sector's time stamp goes at the record's end. A pack that makes no
 * record returns false and leaves the record zeroed.
 */
#include "encode/GraphicsRecord.h"

#include "encode/CdgInstructions.h"

namespace tunovex {
namespace {

using namespace cdg;

constexpr size_t kDataOffset = 4;  // d0 within a pack
constexpr size_t kDataSymbols = 16;

// Six-bit symbols, four at a time into three bytes; shifts stay within 8 bits.
void PackSixBits(const uint8_t* symbols, size_t count, uint8_t* out) {
    // Only whole groups of four symbols are packed: 16 symbols give 12 bytes and 12 give 9. For
    // example, symbols 3F 00 00 00 give FC 00 00.
    for (size_t i = 0; i + 4 <= count; i += 4) {
        const uint8_t s0 = symbols[i];
        const uint8_t s1 = symbols[i + 1];
        const uint8_t s2 = symbols[i + 2];
        const uint8_t s3 = symbols[i + 3];
        *out++ = static_cast<uint8_t>(s0 << 2 | ((s1 >> 4) & 0x03));
        *out++ = static_cast<uint8_t>(s1 << 4 | ((s2 >> 2) & 0x0F));
        *out++ = static_cast<uint8_t>(s2 << 6 | (s3 & 0x3F));
    }
}

}  // namespace

bool GraphicsRecord::FromPack(std::span<const uint8_t, kSubcodePackSize> pack, uint16_t timeStamp,
                              GraphicsRecord& record) {
    const uint8_t* d = pack.data() + kDataOffset;
    // The record is zeroed first, so parameter bytes that a type does not set read as zero, and so
    // does the whole record when false is returned.
    record.bytes.fill(0);
    uint8_t* p = record.bytes.data();  // p[N] is parameter pN
    GraphicsRecordType type{};
    // Only the low six bits of the instruction byte are compared.
    switch (pack[1] & 0x3F) {
        case kMemoryPreset:
            type = GraphicsRecordType::MemoryPreset;
            // d0's low nibble and d1 shifted into the high nibble; for example, d0 = 0x05 and d1 =
            // 0x01 give 0x15.
            p[1] = static_cast<uint8_t>((d[0] & 0x0F) | d[1] << 4);
            break;
        case kBorderPreset:
            type = GraphicsRecordType::BorderPreset;
            p[1] = d[0] & 0x0F;
            break;
        case kColourTableLow:
        case kColourTableHigh:
            type = (pack[1] & 0x3F) == kColourTableLow ? GraphicsRecordType::ColourTableLow
                                                       : GraphicsRecordType::ColourTableHigh;
            PackSixBits(d, kDataSymbols, p + 1);
            break;
        case kTileNormal:
        case kTileXor:
            if ((d[1] & 0x20) != 0) {
                return false;
            }
            type = (pack[1] & 0x3F) == kTileNormal ? GraphicsRecordType::TileNormal
                                                   : GraphicsRecordType::TileXor;
            p[1] = static_cast<uint8_t>((d[0] & 0x0F) | d[1] << 4);
            // p2 keeps d2's low five bits and p3 keeps d3's low six bits.
            p[2] = d[2] & 0x1F;
            p[3] = d[3] & 0x3F;
            // The 12 symbols after d3 pack into p4 to p12.
            PackSixBits(d + 4, kDataSymbols - 4, p + 4);
            break;
        case kScrollPreset:
        case kScrollCopy:
            type = (pack[1] & 0x3F) == kScrollPreset ? GraphicsRecordType::ScrollPreset
                                                     : GraphicsRecordType::ScrollCopy;
            // The four scroll bytes are copied whole, without masks.
            p[1] = d[0];
            p[2] = d[1];
            p[3] = d[2];
            p[4] = d[3];
            break;
        default:  // Define Transparent Colour (28) and anything unknown
            return false;
    }
    // The type is stored only after the switch, since the cases that return false never reach
    // here.
    p[0] = static_cast<uint8_t>(type);
    record.SetTimeStamp(timeStamp);
    return true;
}

}  // namespace tunovex
