/*
 * Builds command descriptor blocks as plain byte arrays. Each starts with its opcode, and most
 * carry the LUN in bits 5-7 of byte 1 with flags in the low bits. Multi-byte fields are written
 * through Put in big-endian order. Nothing is sent here; the caller runs the block.
 */
#include "disc/DriveCdbs.h"

namespace tunovex::cdb {
namespace {

// Flags take bits 0-4, so lun 1 with flag 0x02 gives 0x22.
uint8_t LunByte(uint8_t lun, uint8_t flags = 0) {
    return static_cast<uint8_t>(lun << 5 | flags);
}

// Writes the low `bytes` bytes of value, most significant first; 0x1234 over 2 bytes at offset 7
// sets out[7] to 0x12 and out[8] to 0x34. Higher bits are dropped.
void Put(std::span<uint8_t> out, size_t at, uint32_t value, size_t bytes) {
    for (size_t i = 0; i < bytes; ++i) {
        out[at + i] = static_cast<uint8_t>(value >> (8 * (bytes - 1 - i)));
    }
}

}  // namespace

std::array<uint8_t, 6> TestUnitReady(uint8_t lun) {
    return {0x00, LunByte(lun), 0, 0, 0, 0};
}

std::array<uint8_t, 6> Inquiry(uint8_t lun, uint8_t length) {
    return {0x12, LunByte(lun), 0, 0, length, 0};
}

std::array<uint8_t, 6> StartStopUnit(uint8_t lun, bool loadEject, bool start) {
    // Load/eject is bit 1 of byte 4 and start is bit 0, so both set give 3.
    return {0x1B, LunByte(lun), 0, 0, static_cast<uint8_t>((loadEject ? 2 : 0) | (start ? 1 : 0)),
            0};
}

std::array<uint8_t, 10> ReadTocOldForm(uint8_t lun, uint16_t length, uint8_t form) {
    std::array<uint8_t, 10> c{0x43, LunByte(lun)};
    Put(c, 7, length, 2);
    // The form goes in bits 6-7 of byte 9, so form 1 gives 0x40.
    c[9] = static_cast<uint8_t>(form << 6);
    return c;
}

std::array<uint8_t, 10> ReadTocFormat(uint8_t lun, uint16_t length, uint8_t format, bool msf) {
    std::array<uint8_t, 10> c{0x43, LunByte(lun, msf ? 0x02 : 0), format};
    Put(c, 7, length, 2);
    return c;
}

std::array<uint8_t, 10> ReadSubchannel(uint8_t lun, uint8_t format, uint8_t track, bool subQ,
                                       bool msf, uint16_t length) {
    std::array<uint8_t, 10> c{0x42, LunByte(lun, msf ? 0x02 : 0),
                              static_cast<uint8_t>(subQ ? 0x40 : 0), format};
    c[6] = track;
    Put(c, 7, length, 2);
    return c;
}

std::array<uint8_t, 12> SetCdSpeed(uint8_t lun, uint16_t readSpeed, uint16_t writeSpeed) {
    std::array<uint8_t, 12> c{0xBB, LunByte(lun)};
    Put(c, 2, readSpeed, 2);
    Put(c, 4, writeSpeed, 2);
    return c;
}

std::array<uint8_t, 12> ReadCd(uint8_t lun, uint8_t sectorType, int32_t lba, uint32_t count,
                               uint8_t mainChannel, uint8_t subChannel) {
    // The sector type is masked to three bits and placed in bits 2-4 of byte 1.
    std::array<uint8_t, 12> c{0xBE, LunByte(lun, static_cast<uint8_t>((sectorType & 0x07) << 2))};
    Put(c, 2, static_cast<uint32_t>(lba), 4);
    // The count gets three bytes here, while ReadCdda gives it four.
    Put(c, 6, count, 3);
    c[9] = mainChannel;
    c[10] = subChannel;
    return c;
}

std::array<uint8_t, 10> Read10(uint8_t lun, int32_t lba, uint16_t count) {
    std::array<uint8_t, 10> c{0x28, LunByte(lun)};
    Put(c, 2, static_cast<uint32_t>(lba), 4);
    Put(c, 7, count, 2);
    return c;
}

std::array<uint8_t, 12> ReadCdda(uint8_t lun, int32_t lba, uint32_t count, uint8_t subcode) {
    std::array<uint8_t, 12> c{0xD8, LunByte(lun)};
    Put(c, 2, static_cast<uint32_t>(lba), 4);
    Put(c, 6, count, 4);
    c[10] = subcode;
    return c;
}

std::array<uint8_t, 10> Seek10(uint8_t lun, int32_t lba) {
    std::array<uint8_t, 10> c{0x2B, LunByte(lun)};
    Put(c, 2, static_cast<uint32_t>(lba), 4);
    return c;
}

std::array<uint8_t, 10> VendorReadE4(uint32_t transferLength) {
    // This block has no LUN byte; the transfer length fills bytes 1 to 3.
    std::array<uint8_t, 10> c{0xE4};
    Put(c, 1, transferLength, 3);
    return c;
}

std::vector<uint8_t> ModeSelect(bool six, uint8_t lun, bool pageFormat, uint16_t listLength) {
    const uint8_t flags = pageFormat ? 0x10 : 0;
    if (six) {
        // The six-byte form keeps only the low 8 bits of the list length.
        return {0x15, LunByte(lun, flags), 0, 0, static_cast<uint8_t>(listLength), 0};
    }
    std::vector<uint8_t> c{0x55, LunByte(lun, flags), 0, 0, 0, 0, 0, 0, 0, 0};
    Put(c, 7, listLength, 2);
    return c;
}

std::vector<uint8_t> ModeSense(bool six, uint8_t lun, bool disableBlockDescriptors, uint8_t page,
                               uint16_t allocation) {
    const uint8_t flags = disableBlockDescriptors ? 0x08 : 0;
    if (six) {
        return {0x1A, LunByte(lun, flags), page, 0, static_cast<uint8_t>(allocation), 0};
    }
    std::vector<uint8_t> c{0x5A, LunByte(lun, flags), page, 0, 0, 0, 0, 0, 0, 0};
    Put(c, 7, allocation, 2);
    return c;
}

}  // namespace tunovex::cdb
