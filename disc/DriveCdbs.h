#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace tunovex {

// The CDBs of the drive commands, all numbers big-endian, the LUN in bits 5-7 of byte 1.
namespace cdb {

std::array<uint8_t, 6> TestUnitReady(uint8_t lun);
std::array<uint8_t, 6> Inquiry(uint8_t lun, uint8_t length);
std::array<uint8_t, 6> StartStopUnit(uint8_t lun, bool loadEject, bool start);
// READ TOC with the form in bits 6-7 of the control byte.
std::array<uint8_t, 10> ReadTocOldForm(uint8_t lun, uint16_t length, uint8_t form);
std::array<uint8_t, 10> ReadTocFormat(uint8_t lun, uint16_t length, uint8_t format, bool msf);
std::array<uint8_t, 10> ReadSubchannel(uint8_t lun, uint8_t format, uint8_t track, bool subQ,
                                       bool msf, uint16_t length);
std::array<uint8_t, 12> SetCdSpeed(uint8_t lun, uint16_t readSpeed, uint16_t writeSpeed);
std::array<uint8_t, 12> ReadCd(uint8_t lun, uint8_t sectorType, int32_t lba, uint32_t count,
                               uint8_t mainChannel, uint8_t subChannel);
std::array<uint8_t, 10> Read10(uint8_t lun, int32_t lba, uint16_t count);
std::array<uint8_t, 12> ReadCdda(uint8_t lun, int32_t lba, uint32_t count, uint8_t subcode);
std::array<uint8_t, 10> Seek10(uint8_t lun, int32_t lba);
std::array<uint8_t, 10> VendorReadE4(uint32_t transferLength);
// MODE SELECT and MODE SENSE, 6 or 10 bytes by `six`.
std::vector<uint8_t> ModeSelect(bool six, uint8_t lun, bool pageFormat, uint16_t listLength);
std::vector<uint8_t> ModeSense(bool six, uint8_t lun, bool disableBlockDescriptors, uint8_t page,
                               uint16_t allocation);

}  // namespace cdb

}  // namespace tunovex
