/*
 * Computes the two CD checksums. CdCrc16 runs bit by bit, most significant bit first. CdEdc takes
 * one byte per step from a 256-entry table that is built at compile time from the reflected
 * polynomial.
 */
#include "disc/CdCrc.h"

#include <array>

namespace tunovex {
namespace {

constexpr uint32_t kEdcPolynomialReflected = 0xD8018001;  // 0x8001801B bit-reversed

// Each entry is the remainder of its byte after eight least-significant-bit-first shift steps.
constexpr std::array<uint32_t, 256> EdcTable() {
    std::array<uint32_t, 256> table{};
    for (uint32_t i = 0; i < 256; ++i) {
        uint32_t value = i;
        for (int bit = 0; bit < 8; ++bit) {
            value = (value & 1) != 0 ? (value >> 1) ^ kEdcPolynomialReflected : value >> 1;
        }
        table[i] = value;
    }
    return table;
}

constexpr std::array<uint32_t, 256> kEdcTable = EdcTable();

}  // namespace

uint16_t CdCrc16(std::span<const uint8_t> bytes) {
    uint16_t crc = 0;
    for (const uint8_t byte : bytes) {
        crc = static_cast<uint16_t>(crc ^ (byte << 8));
        for (int bit = 0; bit < 8; ++bit) {
            crc = static_cast<uint16_t>((crc & 0x8000) != 0 ? (crc << 1) ^ 0x1021 : crc << 1);
        }
    }
    // Empty input gives 0xFFFF because of the final inversion, while CdEdc gives 0 for empty
    // input.
    return static_cast<uint16_t>(~crc);
}

uint32_t CdEdc(std::span<const uint8_t> bytes) {
    uint32_t edc = 0;
    for (const uint8_t byte : bytes) {
        edc = (edc >> 8) ^ kEdcTable[(edc ^ byte) & 0xFF];
    }
    return edc;
}

}  // namespace tunovex
