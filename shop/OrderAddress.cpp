/*
 * Builds the shop's order address as one query: cart script, client id, one PRODUCT key per song,
 * then the buyer's details interleaved with fixed shipping and payment keys, all form-encoded. The
 * result is only handed back when it fits within kMaxOrderAddressLength.
 */
#include "shop/OrderAddress.h"

#include "shop/ShopAddress.h"

namespace tunovex {
namespace {

// The unreserved characters of RFC 3986, which need no escaping.
bool StaysAsIs(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '.' || c == '_' || c == '~';
}

void AppendKey(std::string& address, const CustomerInfo& customer, CustomerValue which) {
    const std::string& value = customer.value(which);
    // An empty value adds no key at all rather than an empty one.
    if (value.empty()) {
        return;
    }
    address += '&';
    address += kCustomerFields[static_cast<size_t>(which)].orderKey;
    address += '=';
    address += PercentEncode(value);
}

}  // namespace

std::string PercentEncode(std::string_view bytes) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string encoded;
    encoded.reserve(bytes.size());
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        if (StaysAsIs(byte)) {
            encoded += c;
        } else if (byte == ' ') {
            encoded += '+';
        } else {
            encoded += '%';
            encoded += kHex[byte >> 4];
            encoded += kHex[byte & 0x0F];
        }
    }
    return encoded;
}

Status BuildOrderAddress(std::string_view serverAddress, const std::vector<SongRecord>& songs,
                         const CustomerInfo& customer, std::string& address) {
    std::string built = ShopUrl(serverAddress, kCartScriptPath);
    built += "?client=";
    built += kOrderClientId;
    for (const SongRecord& song : songs) {
        built += "&PRODUCT_" + PercentEncode(song.songNo()) + "=1";
        // The address only grows, so once it is past the limit the final check fails anyway, and
        // the remaining songs are skipped.
        if (built.size() > kMaxOrderAddressLength) {
            break;  // too long already; no need to go through a huge cart
        }
    }
    using enum CustomerValue;
    for (const CustomerValue which :
         {FirstName, LastName, Address, Address2, City, State, Zipcode, Country}) {
        AppendKey(built, customer, which);
    }
    built += "&SHIP_REGION=USA-03&TAX_REGION=CA&SHIP_METHOD=Download";
    AppendKey(built, customer, Phone);
    AppendKey(built, customer, Email);
    built += "&PAYMENT_METHOD=authnetsim";
    AppendKey(built, customer, Coupon);
    AppendKey(built, customer, Comment);
    built += "&SUBMIT_ACTION_CONFIRM=++Continue...+";
    if (built.size() > kMaxOrderAddressLength) {
        return Status::Failure(StatusCode::InvalidInput,
                               "The order is too long for the shop ( more than " +
                                   std::to_string(kMaxOrderAddressLength) +
                                   " characters ) : order fewer songs at a time, or shorten "
                                   "the comments !   ");
    }
    // On failure `address` keeps its previous contents.
    address = std::move(built);
    return Status::Success();
}

}  // namespace tunovex
