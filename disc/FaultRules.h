#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/Status.h"

namespace tunovex {

// The faults a simulated drive shows on demand.
struct FaultRules {
    bool noDisc = false;                     // medium commands: NOT READY, medium not present
    int becomingReadyPolls = 0;              // that many medium commands: NOT READY, becoming ready
    int busyCount = 0;                       // that many commands: target status BUSY
    bool unitAttention = false;              // the first command: UNIT ATTENTION, medium changed
    std::optional<uint32_t> mediumErrorLba;  // reads that touch it: MEDIUM ERROR
    std::optional<uint32_t> hangLba;         // reads that touch it never complete
    bool noSubcode = false;                  // R-W sub-code reads: ILLEGAL REQUEST
    std::optional<uint8_t> adapterStatus;    // every command but INQUIRY ends with it
    // The next command: CHECK CONDITION with this sense byte 2 (key and flags), ASC and ASCQ.
    std::optional<std::array<uint8_t, 3>> check;

    friend bool operator==(const FaultRules&, const FaultRules&) = default;
};

// One rule as the image description and make-disc-image write it: "no-disc",
// "becoming-ready=N", "busy=N", "unit-attention", "medium-error=LBA", "hang=LBA", "no-subcode",
// "adapter-status=HH", "check=KK/AA/QQ" (hexadecimal).
Status AddFaultRule(std::string_view text, FaultRules& rules);
std::vector<std::string> FaultRuleTexts(const FaultRules& rules);

}  // namespace tunovex
