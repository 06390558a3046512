#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "core/Status.h"
#include "shop/CustomerInfo.h"
#include "shop/SongRecord.h"

namespace tunovex {

// Identifies this program to the shop's cart script.
inline constexpr const char* kOrderClientId = "5e0d7a31c94b26f8";

// Longer order addresses are refused: web servers commonly reject request lines past 8 KiB.
inline constexpr size_t kMaxOrderAddressLength = 8000;

// Form encoding of a value's bytes: letters, digits, "-", ".", "_" and "~" stay, a space becomes
// "+", every other byte "%XX" with upper-case hexadecimal digits.
std::string PercentEncode(std::string_view bytes);

// The address that opens the shop's cart script for `songs` (in cart order) and the buyer's
// details: server + "/cgi-bin2/hazel.cgi?client=...", one PRODUCT key per song, then the billing,
// shipping, payment, coupon and comment keys. A customer key is left out when its value is
// empty; values (code-page bytes) and song numbers are form-encoded, so no text can end or add a
// key. Fails with a message when the address would be longer than kMaxOrderAddressLength.
Status BuildOrderAddress(std::string_view serverAddress, const std::vector<SongRecord>& songs,
                         const CustomerInfo& customer, std::string& address);

}  // namespace tunovex
