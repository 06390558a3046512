#include "disc/capture/DiscSettingSlots.h"

namespace tunovex {
namespace {

constexpr uint8_t kMsJis = 0x80;
constexpr uint8_t kKorean = 0x81;
constexpr uint8_t kMandarin = 0x82;

// The length of the character that starts with `lead`.
size_t CharacterLength(uint8_t characterSet, unsigned char lead) {
    switch (characterSet) {
        case kMsJis:  // Shift JIS lead bytes
            return (lead >= 0x81 && lead <= 0x9F) || (lead >= 0xE0 && lead <= 0xFC) ? 2 : 1;
        case kKorean:
        case kMandarin:  // KS C 5601 and GB 2312 set the high bit in both bytes
            return lead >= 0x81 && lead <= 0xFE ? 2 : 1;
        default:
            return 1;
    }
}

}  // namespace

std::string CdTextSlotText(std::string_view text, uint8_t characterSet) {
    size_t end = 0;
    while (end < text.size()) {
        const size_t next =
            end + CharacterLength(characterSet, static_cast<unsigned char>(text[end]));
        if (next > DiscSettingSlots::kTextLimit) {
            break;
        }
        end = next;
    }
    return std::string(text.substr(0, end));
}

}  // namespace tunovex
