/*
 * Parses fault rule text into FaultRules and writes the rules back as text. A rule is a name,
 * optionally followed by '=' and a value. Flags take no value, counts are decimal from 1 to
 * 1000000, addresses are unsigned 32-bit decimal, and status and sense bytes are hexadecimal.
 * FaultRuleTexts skips zero counts and empty optionals and writes hexadecimal in upper case, which
 * from_chars reads back, so its output parses to an equal struct.
 */
#include "disc/FaultRules.h"

#include <charconv>
#include <cstdio>

namespace tunovex {
namespace {

// The whole text must be consumed. "12x" stops at the x and fails, and an out-of-range value fails
// through result_out_of_range. from_chars takes no leading blanks, '+' or "0x". A '-' is read only
// by signed types, so "busy=-5" parses and is then refused by the range check.
template <typename Number>
bool ParseNumber(std::string_view text, Number& value, int base = 10) {
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, base);
    return !text.empty() && error == std::errc() && end == text.data() + text.size();
}

Status Invalid(std::string_view text, std::string_view why) {
    return Status::Failure(StatusCode::InvalidInput,
                           "Unknown fault rule '" + std::string(text) + "': " + std::string(why));
}

}  // namespace

// Splits at the first '=', so in "busy=3=4" the value "3=4" fails to parse. A repeated rule
// overwrites the earlier one.
Status AddFaultRule(std::string_view text, FaultRules& rules) {
    const size_t equals = text.find('=');
    const std::string_view name = text.substr(0, equals);
    const std::string_view value =
        equals == std::string_view::npos ? std::string_view() : text.substr(equals + 1);
    const bool hasValue = equals != std::string_view::npos;
    // A flag written with a value, such as "no-disc=1", matches no branch and ends with the
    // known-rules message.
    if (!hasValue && (name == "no-disc" || name == "unit-attention" || name == "no-subcode")) {
        (name == "no-disc"          ? rules.noDisc
         : name == "unit-attention" ? rules.unitAttention
                                    : rules.noSubcode) = true;
        return Status::Success();
    }
    if (name == "becoming-ready" || name == "busy") {
        int count = 0;
        // "busy" with no '=' fails here, because hasValue is false.
        if (!hasValue || !ParseNumber(value, count) || count < 1 || count > 1000000) {
            return Invalid(text, "give a count from 1 to 1000000");
        }
        (name == "busy" ? rules.busyCount : rules.becomingReadyPolls) = count;
        return Status::Success();
    }
    if (name == "medium-error" || name == "hang") {
        uint32_t lba = 0;
        if (!hasValue || !ParseNumber(value, lba)) {
            return Invalid(text, "give a logical block address");
        }
        (name == "hang" ? rules.hangLba : rules.mediumErrorLba) = lba;
        return Status::Success();
    }
    if (name == "adapter-status") {
        uint8_t status = 0;
        // Exactly two digits: "0F" gives 15, while "F" or "00F" fails.
        if (!hasValue || value.size() != 2 || !ParseNumber(value, status, 16)) {
            return Invalid(text, "give two hexadecimal digits");
        }
        rules.adapterStatus = status;
        return Status::Success();
    }
    if (name == "check") {
        std::array<uint8_t, 3> bytes{};
        // "02/3A/00" has slashes at positions 2 and 5, and the loop reads the pairs at offsets 0,
        // 3 and 6. When the shape is wrong the loop is skipped and the check below fails.
        const bool shaped = value.size() == 8 && value[2] == '/' && value[5] == '/';
        for (size_t k = 0; shaped && k < 3; ++k) {
            if (!ParseNumber(value.substr(k * 3, 2), bytes[k], 16)) {
                return Invalid(text, "give KK/AA/QQ in hexadecimal");
            }
        }
        // Without '=' the value is empty, so shaped is already false.
        if (!hasValue || !shaped) {
            return Invalid(text, "give KK/AA/QQ in hexadecimal");
        }
        rules.check = bytes;
        return Status::Success();
    }
    return Invalid(text,
                   "known rules are no-disc, becoming-ready=N, busy=N, unit-attention, "
                   "medium-error=LBA, hang=LBA, no-subcode, adapter-status=HH, check=KK/AA/QQ");
}

// Writes rules in a fixed order, whatever order they were parsed in.
std::vector<std::string> FaultRuleTexts(const FaultRules& rules) {
    std::vector<std::string> texts;
    if (rules.noDisc) {
        texts.push_back("no-disc");
    }
    if (rules.becomingReadyPolls > 0) {
        texts.push_back("becoming-ready=" + std::to_string(rules.becomingReadyPolls));
    }
    if (rules.busyCount > 0) {
        texts.push_back("busy=" + std::to_string(rules.busyCount));
    }
    if (rules.unitAttention) {
        texts.push_back("unit-attention");
    }
    if (rules.mediumErrorLba) {
        texts.push_back("medium-error=" + std::to_string(*rules.mediumErrorLba));
    }
    if (rules.hangLba) {
        texts.push_back("hang=" + std::to_string(*rules.hangLba));
    }
    if (rules.noSubcode) {
        texts.push_back("no-subcode");
    }
    if (rules.adapterStatus) {
        // Two hex digits and the terminating zero.
        char hex[3];
        std::snprintf(hex, sizeof hex, "%02X", *rules.adapterStatus);
        texts.push_back(std::string("adapter-status=") + hex);
    }
    if (rules.check) {
        // Eight characters, "KK/AA/QQ", and the terminating zero.
        char bytes[9];
        std::snprintf(bytes, sizeof bytes, "%02X/%02X/%02X", (*rules.check)[0], (*rules.check)[1],
                      (*rules.check)[2]);
        texts.push_back(std::string("check=") + bytes);
    }
    return texts;
}

}  // namespace tunovex
