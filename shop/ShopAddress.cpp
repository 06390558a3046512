/*
 * Normalises the shop server's base address by stripping every trailing slash, both when reading
 * it from settings and when joining a path to it.
 */
#include "shop/ShopAddress.h"

namespace tunovex {
namespace {

std::string_view WithoutTrailingSlashes(std::string_view address) {
    while (!address.empty() && address.back() == '/') {
        address.remove_suffix(1);
    }
    return address;
}

}  // namespace

std::string ShopServerAddress(const SettingsStore& settings) {
    const std::string configured =
        settings.GetString(kSettingsSection, kShopServerValue, kDefaultShopServer);
    const std::string_view address = WithoutTrailingSlashes(configured);
    // A setting made only of slashes, such as "///", strips to empty and falls back to the
    // default.
    return std::string(address.empty() ? std::string_view(kDefaultShopServer) : address);
}

std::string ShopUrl(std::string_view serverAddress, std::string_view path) {
    std::string url(WithoutTrailingSlashes(serverAddress));
    url.append(path);
    return url;
}

}  // namespace tunovex
