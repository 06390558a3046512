/*
 * Checks an order step by step, each step only after the one before has passed: the cart must hold
 * songs, the customer details must be complete, then the order address must fit; the first failure
 * is shown and returned.
 */
#include "shop/OrderCheck.h"

#include "shop/ApplicationMessage.h"
#include "shop/CustomerInfo.h"
#include "shop/OrderAddress.h"

namespace tunovex {

Status PrepareOrder(const std::vector<SongRecord>& cart, const SettingsStore& settings,
                    const CodePage& codePage, std::string_view serverAddress, Prompt& prompt,
                    std::string& address) {
    Status checked;
    if (cart.empty()) {
        checked = Status::Failure(StatusCode::InvalidInput, "Cart is Empry ( No Select Song ) !");
    } else {
        // Settings are read only when the cart holds songs.
        const CustomerInfo customer = CustomerInfo::Read(settings, codePage);
        checked = customer.CheckForOrder();
        if (checked.ok()) {
            checked = BuildOrderAddress(serverAddress, cart, customer, address);
        }
    }
    if (!checked.ok()) {
        prompt.Ask(ApplicationMessage(checked.message()));
    }
    return checked;
}

}  // namespace tunovex
