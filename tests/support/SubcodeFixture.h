#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "encode/RawSector.h"

namespace tunovex::test {

using Pack = std::array<uint8_t, kSubcodePackSize>;

// A subcode pack with the given command, instruction and leading data symbols d0, d1, ...
inline Pack MakePack(uint8_t command, uint8_t instruction,
                     std::initializer_list<uint8_t> symbols = {}) {
    Pack pack{};
    pack[0] = command;
    pack[1] = instruction;
    size_t at = 4;
    for (const uint8_t symbol : symbols) {
        pack[at++] = symbol;
    }
    return pack;
}

// A pack that makes no record (not a graphics command).
inline Pack EmptyPack() {
    return MakePack(0x00, 0x00);
}

// Four packs as one 96-byte subcode block.
inline std::string MakeBlock(const Pack& a, const Pack& b, const Pack& c, const Pack& d) {
    std::string block;
    for (const Pack* pack : {&a, &b, &c, &d}) {
        block.append(pack->begin(), pack->end());
    }
    return block;
}

// A raw sector: audio bytes that tell the sector apart, then the subcode block.
inline std::string MakeSector(uint32_t sector, const std::string& subcode) {
    std::string raw(kSectorAudioSize, '\0');
    for (size_t i = 0; i < raw.size(); ++i) {
        raw[i] = static_cast<char>((sector * 7 + i) & 0xFF);
    }
    return raw + subcode;
}

}  // namespace tunovex::test
