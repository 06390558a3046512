#pragma once

#include <string>
#include <string_view>

#include "core/SettingsStore.h"

namespace tunovex {

// The maker's shop server: its base address is the "Settings" value "ShopServer".
inline constexpr const char* kShopServerValue = "ShopServer";
inline constexpr const char* kDefaultShopServer = "http://shop.tunovex.example";
inline constexpr const char* kCatalogPath = "/vedovidavod/Total_Songs.php";
inline constexpr const char* kCartScriptPath = "/cgi-bin2/hazel.cgi";

// The configured base address without a trailing "/"; the default when none is set.
std::string ShopServerAddress(const SettingsStore& settings);

// Base address + path; a "/" that ends the base is not doubled.
std::string ShopUrl(std::string_view serverAddress, std::string_view path);

}  // namespace tunovex
