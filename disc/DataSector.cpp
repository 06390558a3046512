#include "disc/DataSector.h"

#include <algorithm>
#include <array>

#include "disc/CdCrc.h"
#include "disc/Msf.h"

namespace tunovex {
namespace {

constexpr size_t kHeaderOffset = 12;
constexpr size_t kUserOffset = 16;
constexpr size_t kEdcOffset = 2064;
constexpr size_t kPParityOffset = 2076;
constexpr size_t kQParityOffset = 2248;

// GF(2^8) with x^8 + x^4 + x^3 + x^2 + 1: multiplication by alpha, and division by alpha + 1.
struct GaloisTables {
    std::array<uint8_t, 256> timesAlpha{};
    std::array<uint8_t, 256> overAlphaPlusOne{};
};

constexpr GaloisTables MakeTables() {
    GaloisTables tables;
    for (int i = 0; i < 256; ++i) {
        const int doubled = (i << 1) ^ ((i & 0x80) != 0 ? 0x11D : 0);
        tables.timesAlpha[static_cast<size_t>(i)] = static_cast<uint8_t>(doubled);
        tables.overAlphaPlusOne[static_cast<size_t>(i ^ doubled)] = static_cast<uint8_t>(i);
    }
    return tables;
}

constexpr GaloisTables kGf = MakeTables();

// Two parity bytes for each of `vectors` Reed-Solomon codewords of `length` data bytes. The
// bytes of a codeword start at (v / 2) * vectorStep + (v % 2), the MSB or LSB plane, and step by
// `byteStep` through a region of vectors * length bytes (wrapping, for the Q diagonals).
void ParityOver(const uint8_t* region, size_t vectors, size_t length, size_t vectorStep,
                size_t byteStep, uint8_t* parity) {
    const size_t size = vectors * length;
    for (size_t v = 0; v < vectors; ++v) {
        size_t index = (v / 2) * vectorStep + (v % 2);
        uint8_t weighted = 0;  // sum of d_i * alpha^(length - i), by Horner's rule
        uint8_t plain = 0;     // sum of d_i
        for (size_t i = 0; i < length; ++i) {
            const uint8_t byte = region[index];
            index += byteStep;
            if (index >= size) {
                index -= size;
            }
            weighted = kGf.timesAlpha[weighted ^ byte];
            plain ^= byte;
        }
        // p0 and p1 make both syndromes zero: p0 + p1 = plain, alpha * p0 + p1 = weighted.
        const uint8_t p0 = kGf.overAlphaPlusOne[kGf.timesAlpha[weighted] ^ plain];
        parity[v] = p0;
        parity[v + vectors] = static_cast<uint8_t>(p0 ^ plain);
    }
}

}  // namespace

void ComputeSectorEcc(std::span<uint8_t, kRawSectorDataSize> sector) {
    uint8_t* region = sector.data() + kHeaderOffset;
    ParityOver(region, 86, 24, 2, 86, sector.data() + kPParityOffset);
    ParityOver(region, 52, 43, 86, 88, sector.data() + kQParityOffset);
}

void EncodeMode1Sector(int32_t lba, std::span<const uint8_t, kUserDataSize> user,
                       std::span<uint8_t, kRawSectorDataSize> sector) {
    std::fill(sector.begin(), sector.end(), uint8_t{0});
    std::fill(sector.begin() + 1, sector.begin() + 11, uint8_t{0xFF});
    const Msf msf = LbaToMsf(lba);
    sector[kHeaderOffset] = ToBcd(msf.minute);
    sector[kHeaderOffset + 1] = ToBcd(msf.second);
    sector[kHeaderOffset + 2] = ToBcd(msf.frame);
    sector[kHeaderOffset + 3] = 1;
    std::copy(user.begin(), user.end(), sector.begin() + kUserOffset);
    const uint32_t edc = CdEdc(sector.first(kEdcOffset));
    for (size_t i = 0; i < 4; ++i) {
        sector[kEdcOffset + i] = static_cast<uint8_t>(edc >> (8 * i));
    }
    ComputeSectorEcc(sector);
}

}  // namespace tunovex
