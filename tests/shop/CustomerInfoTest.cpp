/*
 * Tests CustomerInfo, the twelve customer values read from and stored to the custom-info section
 * of a settings store. Store walks the fields in order, writing each one, and stops at the first
 * empty required value or the first failed write. It reports that stop both through the returned
 * Status and through a warning prompt. Values are code-page text in memory and UTF-8 in the store,
 * so Read converts back and turns characters the code page lacks into "?". CheckForOrder applies
 * the same required set without touching a store and uses its own message wording.
 */
#include <gtest/gtest.h>

#include "shop/CustomerInfo.h"
#include "tests/support/MemorySettingsStore.h"
#include "tests/support/ScriptedPrompt.h"

namespace tunovex {
namespace {

// A CustomerInfo with every field filled, in field order; tests clear single values in it to reach
// each required check.
CustomerInfo Complete() {
    CustomerInfo info;
    info.values = {"Ann",   "Lee", "1 Main St", "Apt 2",           "Springfield", "CA",
                   "90001", "USA", "555-0100",  "ann@example.com", "SAVE5",       "Ring\nthe bell"};
    return info;
}

// Required values, in walk order, with the two messages that name them.
struct RequiredCase {
    CustomerValue value;
    const char* storeMessage;
    const char* orderMessage;
};
// The nine required values; Address2, Coupon and Comment are left out because emptying them must
// neither stop a walk nor fail an order check.
const RequiredCase kRequired[] = {
    {CustomerValue::FirstName, "'First Name' field is must fill !   ",
     "Must fill 'First Name' in 'User Setup' !   "},
    {CustomerValue::LastName, "'Last Name' field is must fill !   ",
     "Must fill 'Last Name' in 'User Setup' !   "},
    {CustomerValue::Address, "'Address' field is must fill !   ",
     "Must fill 'Address' in 'User Setup' !   "},
    {CustomerValue::City, "'City' field is must fill !   ",
     "Must fill 'City' in 'User Setup' !   "},
    {CustomerValue::State, "'State' field is must fill !   ",
     "Must fill 'State' in 'User Setup' !   "},
    {CustomerValue::Zipcode, "'Zip Code' field is must fill !   ",
     "Must fill 'Zip Code' in 'User Setup' !   "},
    {CustomerValue::Country, "'Country' field is must fill !   ",
     "Must fill 'Country' in 'User Setup' !   "},
    {CustomerValue::Phone, "'Phone Number' field is must fill !   ",
     "Must fill 'Phone Number' in 'User Setup' !   "},
    {CustomerValue::Email, "'E-mail Address' field is must fill !   ",
     "Must fill 'E-mail Address' in 'User Setup' !   "},
};

// A store that refuses to write one value.
class RefusingStore : public test::MemorySettingsStore {
public:
    // Fails only for City, so a walk writes the values before it and must stop there with this
    // store's own status.
    Status SetString(std::string_view section, std::string_view name,
                     std::string_view value) override {
        if (name == "City") {
            return Status::Failure(StatusCode::IoError, "Cannot write the settings file");
        }
        return MemorySettingsStore::SetString(section, name, value);
    }
};

TEST(CustomerInfo, ReadsAllTwelveValuesFromCustomInfo) {
    test::MemorySettingsStore settings;
    const CustomerInfo complete = Complete();
    for (size_t i = 0; i < kCustomerFieldCount; ++i) {
        settings.SetString("customInfo", kCustomerFields[i].valueName, complete.values[i]);
    }
    // A same-named value in another section must not leak into the result.
    settings.SetString("Settings", "FirstName", "elsewhere");
    EXPECT_EQ(CustomerInfo::Read(settings, CodePage()).values, complete.values);
    // An empty store reads as a default CustomerInfo.
    EXPECT_EQ(CustomerInfo::Read(test::MemorySettingsStore(), CodePage()).values,
              CustomerInfo().values);
}

TEST(CustomerInfo, StoreWalkStopsAtTheFirstEmptyRequiredValue) {
    for (const RequiredCase& c : kRequired) {
        test::MemorySettingsStore settings;
        test::ScriptedPrompt prompt;
        CustomerInfo info = Complete();
        info.value(c.value).clear();
        const Status stored = info.Store(settings, CodePage(), prompt);
        EXPECT_FALSE(stored.ok());
        EXPECT_EQ(stored.message(), c.storeMessage);
        ASSERT_EQ(prompt.texts(), std::vector<std::string>{c.storeMessage});
        EXPECT_EQ(prompt.requests[0].icon, PromptIcon::Warning);
        // Values before the stop are stored, the rest are not.
        const size_t stop = static_cast<size_t>(c.value);
        for (size_t i = 0; i < kCustomerFieldCount; ++i) {
            const std::string stored_value =
                settings.GetString(kCustomInfoSection, kCustomerFields[i].valueName, "<none>");
            EXPECT_EQ(stored_value, i < stop ? info.values[i] : "<none>")
                << c.storeMessage << kCustomerFields[i].valueName;
        }
    }
}

TEST(CustomerInfo, StoreWalkWritesOptionalValuesEvenWhenEmpty) {
    test::MemorySettingsStore settings;
    // The old coupon must be overwritten with the empty value rather than left in place, and
    // afterwards the store holds exactly one entry per field.
    settings.SetString(kCustomInfoSection, "Coupon", "OLD");
    test::ScriptedPrompt prompt;
    CustomerInfo info = Complete();
    info.value(CustomerValue::Address2).clear();
    info.value(CustomerValue::Coupon).clear();
    info.value(CustomerValue::Comment).clear();
    ASSERT_TRUE(info.Store(settings, CodePage(), prompt).ok());
    EXPECT_TRUE(prompt.requests.empty());
    EXPECT_EQ(CustomerInfo::Read(settings, CodePage()).values, info.values);
    EXPECT_EQ(settings.size(), kCustomerFieldCount);
}

TEST(CustomerInfo, AStoreThatCannotWriteStopsTheWalkWithItsMessage) {
    RefusingStore settings;
    test::ScriptedPrompt prompt;
    const Status stored = Complete().Store(settings, CodePage(), prompt);
    // Both the code and the prompt text come from the store's failure, not from a required-field
    // message; Address2, before City, is written and State, after it, is not.
    EXPECT_EQ(stored.code(), StatusCode::IoError);
    EXPECT_EQ(prompt.texts(), std::vector<std::string>{"Cannot write the settings file"});
    EXPECT_EQ(settings.GetString(kCustomInfoSection, "Address2", ""), "Apt 2");
    EXPECT_EQ(settings.GetString(kCustomInfoSection, "State", "<none>"), "<none>");
}

// The store keeps UTF-8 (as values written before were); the details are code-page text.
TEST(CustomerInfo, ValuesAreCodePageTextStoredAsUtf8) {
    test::MemorySettingsStore settings;
    test::ScriptedPrompt prompt;
    CustomerInfo info = Complete();
    // Single code-page bytes in memory become multi-byte UTF-8 in the store, and reading with the
    // same code page gives the in-memory values back unchanged.
    info.value(CustomerValue::FirstName) = "Jos\xE9";
    info.value(CustomerValue::City) = "K\xF6ln \x80";
    ASSERT_TRUE(info.Store(settings, CodePage(), prompt).ok());
    EXPECT_EQ(settings.GetString(kCustomInfoSection, "FirstName", ""), "Jos\xC3\xA9");
    EXPECT_EQ(settings.GetString(kCustomInfoSection, "City", ""), "K\xC3\xB6ln \xE2\x82\xAC");
    EXPECT_EQ(CustomerInfo::Read(settings, CodePage()).values, info.values);

    // Stored earlier (by this program or by hand): what the code page cannot hold reads as "?",
    // one for each character; the stored value itself is left alone.
    settings.SetString(kCustomInfoSection, "LastName",
                       "\xC5\x81\xC3\xB3"
                       "d\xC5\xBA \xE6\x9D\xB1");
    EXPECT_EQ(CustomerInfo::Read(settings, CodePage()).value(CustomerValue::LastName),
              "?\xF3"
              "d? ?");
    EXPECT_EQ(settings.GetString(kCustomInfoSection, "LastName", ""),
              "\xC5\x81\xC3\xB3"
              "d\xC5\xBA \xE6\x9D\xB1");
    // Reading with a different code page maps the same stored UTF-8 to that page's bytes, so only
    // the character it cannot hold becomes "?".
    EXPECT_EQ(CustomerInfo::Read(settings, CodePage("CP1250")).value(CustomerValue::LastName),
              "\xA3\xF3"
              "d\x9F ?");
}

TEST(CustomerInfo, OrderCheckNamesTheFirstMissingRequiredValue) {
    EXPECT_TRUE(Complete().CheckForOrder().ok());
    CustomerInfo optionalOnlyMissing = Complete();
    optionalOnlyMissing.value(CustomerValue::Address2).clear();
    optionalOnlyMissing.value(CustomerValue::Coupon).clear();
    optionalOnlyMissing.value(CustomerValue::Comment).clear();
    EXPECT_TRUE(optionalOnlyMissing.CheckForOrder().ok());
    for (const RequiredCase& c : kRequired) {
        CustomerInfo info = Complete();
        info.value(c.value).clear();
        EXPECT_EQ(info.CheckForOrder().message(), c.orderMessage);
    }
    // Everything empty: the first in order.
    EXPECT_EQ(CustomerInfo().CheckForOrder().message(), kRequired[0].orderMessage);
    CustomerInfo lastMissing = Complete();
    lastMissing.value(CustomerValue::Phone).clear();
    lastMissing.value(CustomerValue::Email).clear();
    // With two required values missing, the one earlier in walk order is named.
    EXPECT_EQ(lastMissing.CheckForOrder().message(),
              "Must fill 'Phone Number' in 'User Setup' !   ");
}

}  // namespace
}  // namespace tunovex
