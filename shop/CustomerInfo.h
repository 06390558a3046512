#pragma once

#include <array>
#include <cstddef>
#include <string>

#include "core/CodePage.h"
#include "core/Prompt.h"
#include "core/SettingsStore.h"
#include "core/Status.h"

namespace tunovex {

// One of the buyer's details: its value name in the "CustomInfo" section, its edit in the
// Customer Information dialog, the label text the messages quote (empty for optional values) and
// its key in the order address.
struct CustomerField {
    const char* valueName;
    int controlId;
    const char* label;
    const char* orderKey;

    bool required() const { return label[0] != '\0'; }
};

inline constexpr size_t kCustomerFieldCount = 12;

// In the order the dialog walks them.
inline constexpr std::array<CustomerField, kCustomerFieldCount> kCustomerFields = {{
    {"FirstName", 1124, "First Name", "BILL_FNAME"},
    {"LastName", 1127, "Last Name", "BILL_LNAME"},
    {"Address", 1128, "Address", "BILL_STREET"},
    {"Address2", 1129, "", "BILL_STREET2"},
    {"City", 1130, "City", "BILL_CITY"},
    {"State", 1138, "State", "BILL_STATE"},
    {"Zipcode", 1131, "Zip Code", "BILL_POSTAL_CODE"},
    {"Country", 1132, "Country", "BILL_COUNTRY"},
    {"Phone", 1133, "Phone Number", "BILL_PHONE"},
    {"Email", 1134, "E-mail Address", "BILL_EMAIL"},
    {"Coupon", 1136, "", "HAZEL_COUPON"},
    {"Comment", 1135, "", "ORDER_COMMENTS"},
}};

enum class CustomerValue : size_t {
    FirstName,
    LastName,
    Address,
    Address2,
    City,
    State,
    Zipcode,
    Country,
    Phone,
    Email,
    Coupon,
    Comment,
};

// The buyer's details as code-page text, like everything else the shop sees. The settings store
// keeps strings as UTF-8: values are converted on the way in and out, so the store holds the
// code-page text in UTF-8 and a character the code page cannot hold reads (and is stored) as "?".
struct CustomerInfo {
    std::array<std::string, kCustomerFieldCount> values;

    const std::string& value(CustomerValue which) const {
        return values[static_cast<size_t>(which)];
    }
    std::string& value(CustomerValue which) { return values[static_cast<size_t>(which)]; }

    // All twelve values from "CustomInfo" in `codePage`; absent ones read as empty.
    static CustomerInfo Read(const SettingsStore& settings, const CodePage& codePage);

    void Clear() { values = {}; }

    // The Customer Information OK walk: stores the values in order until a required one is empty,
    // which stops the walk with its message (shown through `prompt` and returned); the values
    // before it stay stored. A value the store cannot write stops the walk the same way.
    Status Store(SettingsStore& settings, const CodePage& codePage, Prompt& prompt) const;

    // The first required value that is empty, as the Order check words it; success when every
    // required value is there. Shows nothing.
    Status CheckForOrder() const;
};

}  // namespace tunovex
