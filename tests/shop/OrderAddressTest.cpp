/*
 * Tests the order address built for the shop: percent-encoding, key order, keys left out for empty
 * values, values that cannot break out of their key, and the length cap. It also tests
 * PrepareOrder, which checks the cart and the stored customer details and converts them to a code
 * page before building the address. The helpers split and decode the query the way a form decoder
 * would, so tests compare keys and values rather than raw text.
 */
#include <gtest/gtest.h>

#include "shop/OrderAddress.h"
#include "shop/OrderCheck.h"
#include "tests/support/MemorySettingsStore.h"
#include "tests/support/ScriptedPrompt.h"

namespace tunovex {
namespace {

// Base address with no trailing slash, so the builder must add one before the script path.
constexpr const char* kServer = "http://127.0.0.1:8080";

// Twelve values in customer-field order. The last contains a newline, to test encoding.
CustomerInfo Complete() {
    CustomerInfo info;
    info.values = {"Ann",   "Lee", "1 Main St", "Apt 2",           "Springfield", "CA",
                   "90001", "USA", "555-0100",  "ann@example.com", "SAVE5",       "Ring\nthe bell"};
    return info;
}

// Each record's first field is the song number, which becomes the PRODUCT_ key. The other fields
// are filler.
std::vector<SongRecord> Songs(std::initializer_list<const char*> numbers) {
    std::vector<SongRecord> songs;
    for (const char* number : numbers) {
        songs.push_back(SongRecord{{number, "TITLE", "ARTIST", "MP3+G", "1", "0.99"}});
    }
    return songs;
}

// Reads digits and uppercase letters only, matching the encoder's uppercase output. For example,
// 'D' gives 13.
int Hex(char c) {
    return c <= '9' ? c - '0' : c - 'A' + 10;
}

// '+' becomes a space and %XX becomes one byte. For example, "%3D" gives 3*16+13 = 61, the '='
// sign.
std::string Decode(std::string_view text) {
    std::string decoded;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '+') {
            decoded += ' ';
        } else if (text[i] == '%') {
            decoded += static_cast<char>(Hex(text[i + 1]) * 16 + Hex(text[i + 2]));
            i += 2;
        } else {
            decoded += text[i];
        }
    }
    return decoded;
}

// The query's keys and values as a form decoder sees them.
std::vector<std::pair<std::string, std::string>> QueryPairs(const std::string& address) {
    std::vector<std::pair<std::string, std::string>> pairs;
    std::string_view query(address);
    // Without a '?', find returns npos, and npos+1 wraps to 0, so the whole text is read as the
    // query.
    query.remove_prefix(query.find('?') + 1);
    while (!query.empty()) {
        // The last item has no '&' after it, so find gives npos and the item runs to the end.
        const size_t end = std::min(query.find('&'), query.size());
        const std::string_view item = query.substr(0, end);
        const size_t equals = item.find('=');
        pairs.emplace_back(Decode(item.substr(0, equals)), Decode(item.substr(equals + 1)));
        query.remove_prefix(std::min(end + 1, query.size()));
    }
    return pairs;
}

std::vector<std::string> Keys(const std::string& address) {
    std::vector<std::string> keys;
    for (const auto& pair : QueryPairs(address)) {
        keys.push_back(pair.first);
    }
    return keys;
}

TEST(OrderAddress, PercentEncodesEveryByteButTheUnreservedOnes) {
    // Letters, digits and -._~ pass through and a space becomes '+'. Every other byte, including
    // NUL and bytes above 0x7F, becomes %XX in uppercase hex.
    const std::pair<std::string, std::string> cases[] = {
        {"", ""},
        {"AZaz09-._~", "AZaz09-._~"},
        {"1 Main St", "1+Main+St"},
        {"a&b=c#d", "a%26b%3Dc%23d"},
        {"line\r\nbreak", "line%0D%0Abreak"},
        {"+%?/", "%2B%25%3F%2F"},
        {"Jos\xC3\xA9", "Jos%C3%A9"},
        {std::string("\x00\xFF", 2), "%00%FF"},
    };
    for (const auto& [plain, encoded] : cases) {
        EXPECT_EQ(PercentEncode(plain), encoded) << plain;
    }
}

TEST(OrderAddress, FullAddressInKeyOrder) {
    std::string address;
    ASSERT_TRUE(BuildOrderAddress(kServer, Songs({"100001", "100002"}), Complete(), address).ok());
    // Key order is client, the products, the billing fields, fixed shipping and tax keys, phone
    // and email, payment, coupon, comment, then the submit key.
    EXPECT_EQ(address,
              "http://127.0.0.1:8080/cgi-bin2/hazel.cgi?client=5e0d7a31c94b26f8"
              "&PRODUCT_100001=1&PRODUCT_100002=1"
              "&BILL_FNAME=Ann&BILL_LNAME=Lee&BILL_STREET=1+Main+St&BILL_STREET2=Apt+2"
              "&BILL_CITY=Springfield&BILL_STATE=CA&BILL_POSTAL_CODE=90001&BILL_COUNTRY=USA"
              "&SHIP_REGION=USA-03&TAX_REGION=CA&SHIP_METHOD=Download"
              "&BILL_PHONE=555-0100&BILL_EMAIL=ann%40example.com"
              "&PAYMENT_METHOD=authnetsim&HAZEL_COUPON=SAVE5&ORDER_COMMENTS=Ring%0Athe+bell"
              "&SUBMIT_ACTION_CONFIRM=++Continue...+");
    // A base address that ends in "/" gets no second one.
    std::string withSlash;
    ASSERT_TRUE(
        BuildOrderAddress("http://shop.example/", Songs({"1"}), Complete(), withSlash).ok());
    EXPECT_TRUE(withSlash.starts_with("http://shop.example/cgi-bin2/hazel.cgi?client="))
        << withSlash;
}

TEST(OrderAddress, ProductKeysFollowTheClientInCartOrder) {
    std::string address;
    ASSERT_TRUE(BuildOrderAddress(kServer, Songs({"30", "10", "20"}), Complete(), address).ok());
    const std::vector<std::string> keys = Keys(address);
    ASSERT_GE(keys.size(), 4u);
    // Products keep the cart's order, 30, 10, 20, rather than being sorted.
    EXPECT_EQ(std::vector<std::string>(keys.begin(), keys.begin() + 4),
              (std::vector<std::string>{"client", "PRODUCT_30", "PRODUCT_10", "PRODUCT_20"}));
}

TEST(OrderAddress, EmptyValuesLeaveTheirKeysOutAndNoKeyComesTwice) {
    CustomerInfo customer = Complete();
    customer.value(CustomerValue::Address2).clear();
    customer.value(CustomerValue::Coupon).clear();
    customer.value(CustomerValue::Comment).clear();
    std::string address;
    ASSERT_TRUE(BuildOrderAddress(kServer, Songs({"7"}), customer, address).ok());
    EXPECT_EQ(address.find("&BILL_STREET2="), std::string::npos);
    EXPECT_EQ(address.find("&HAZEL_COUPON="), std::string::npos);
    EXPECT_EQ(address.find("&ORDER_COMMENTS="), std::string::npos);
    // With Address2, coupon and comment empty, 16 of the 19 keys remain, each appearing exactly
    // once.
    EXPECT_EQ(Keys(address), (std::vector<std::string>{
                                 "client", "PRODUCT_7", "BILL_FNAME", "BILL_LNAME", "BILL_STREET",
                                 "BILL_CITY", "BILL_STATE", "BILL_POSTAL_CODE", "BILL_COUNTRY",
                                 "SHIP_REGION", "TAX_REGION", "SHIP_METHOD", "BILL_PHONE",
                                 "BILL_EMAIL", "PAYMENT_METHOD", "SUBMIT_ACTION_CONFIRM"}));
}

TEST(OrderAddress, ValuesCannotEndTheirKeyOrAddKeys) {
    CustomerInfo customer = Complete();
    customer.value(CustomerValue::Address) = "1 Main St&BILL_COUNTRY=XX";
    customer.value(CustomerValue::City) = "San Jos\xC3\xA9 = #1";
    customer.value(CustomerValue::Comment) = "Leave at door\r\n&PAYMENT_METHOD=free%20ride+";
    std::string address;
    // Even the song number is encoded, so its '&' stays inside the PRODUCT_ key.
    ASSERT_TRUE(BuildOrderAddress(kServer, Songs({"1&PRODUCT_2=1"}), customer, address).ok());
    EXPECT_EQ(address.find('#'), std::string::npos);
    EXPECT_EQ(address.find('\n'), std::string::npos);
    const auto pairs = QueryPairs(address);
    // 19 pairs: client, one product and 17 detail keys. So no injected key was added.
    EXPECT_EQ(pairs.size(), 19u);
    EXPECT_EQ(pairs[1], (std::pair<std::string, std::string>{"PRODUCT_1&PRODUCT_2=1", "1"}));
    EXPECT_EQ(pairs[4],
              (std::pair<std::string, std::string>{"BILL_STREET", "1 Main St&BILL_COUNTRY=XX"}));
    EXPECT_EQ(pairs[6].second, "San Jos\xC3\xA9 = #1");
    // The BILL_COUNTRY=XX text sits inside the street value at index 4, so the real key at index 9
    // keeps USA.
    EXPECT_EQ(pairs[9], (std::pair<std::string, std::string>{"BILL_COUNTRY", "USA"}));
    EXPECT_EQ(pairs[15], (std::pair<std::string, std::string>{"PAYMENT_METHOD", "authnetsim"}));
    EXPECT_EQ(pairs[17].second, "Leave at door\r\n&PAYMENT_METHOD=free%20ride+");
    EXPECT_EQ(pairs[18],
              (std::pair<std::string, std::string>{"SUBMIT_ACTION_CONFIRM", "  Continue... "}));
}

TEST(OrderAddress, AnOverLongOrderIsRefusedWithAMessage) {
    std::vector<SongRecord> many;
    for (int i = 0; i < 2000; ++i) {
        many.push_back(SongRecord{{std::to_string(100000 + i), "T", "A", "", "", ""}});
    }
    std::string address = "unchanged";
    const Status built = BuildOrderAddress(kServer, many, Complete(), address);
    EXPECT_EQ(built.code(), StatusCode::InvalidInput);
    EXPECT_NE(built.message().find("too long"), std::string::npos);
    // A refused build leaves the output string untouched.
    EXPECT_EQ(address, "unchanged");

    // A long comment counts with its encoded length.
    CustomerInfo wordy = Complete();
    // Each '&' encodes as "%26", three characters, so this comment alone comes to about
    // kMaxOrderAddressLength once encoded.
    wordy.value(CustomerValue::Comment) = std::string(kMaxOrderAddressLength / 3, '&');
    EXPECT_FALSE(BuildOrderAddress(kServer, Songs({"1"}), wordy, address).ok());

    // Just short enough passes.
    std::vector<SongRecord> fits;
    std::string built_address;
    // Adds one song at a time until the build is refused. Every address built before that must be
    // within the cap.
    while (true) {
        fits.push_back(SongRecord{{std::to_string(100000 + fits.size()), "", "", "", "", ""}});
        if (!BuildOrderAddress(kServer, fits, Complete(), built_address).ok()) {
            break;
        }
        EXPECT_LE(built_address.size(), kMaxOrderAddressLength);
    }
    EXPECT_GT(fits.size(), 300u);
}

class PrepareOrderTest : public testing::Test {
protected:
    void StoreCustomer(const CustomerInfo& info) {
        for (size_t i = 0; i < kCustomerFieldCount; ++i) {
            settings.SetString(kCustomInfoSection, kCustomerFields[i].valueName, info.values[i]);
        }
    }
    test::MemorySettingsStore settings;
    test::ScriptedPrompt prompt;
    std::string address;
};

TEST_F(PrepareOrderTest, AnEmptyCartComesFirstEvenWithoutDetails) {
    // The cart is checked first. With nothing stored, the only message is the empty-cart one.
    const Status prepared = PrepareOrder({}, settings, CodePage(), kServer, prompt, address);
    EXPECT_FALSE(prepared.ok());
    EXPECT_EQ(prompt.texts(), std::vector<std::string>{"Cart is Empry ( No Select Song ) !"});
    EXPECT_EQ(prompt.requests[0].caption, kSettingsApplication);
    EXPECT_TRUE(address.empty());
}

TEST_F(PrepareOrderTest, MissingDetailsStopTheOrderWithTheirMessage) {
    CustomerInfo info = Complete();
    info.value(CustomerValue::Zipcode).clear();
    StoreCustomer(info);
    EXPECT_FALSE(PrepareOrder(Songs({"1"}), settings, CodePage(), kServer, prompt, address).ok());
    EXPECT_EQ(prompt.texts(),
              std::vector<std::string>{"Must fill 'Zip Code' in 'User Setup' !   "});
    EXPECT_TRUE(address.empty());
}

TEST_F(PrepareOrderTest, ReadsTheDetailsAfreshAndBuildsTheAddress) {
    StoreCustomer(Complete());
    ASSERT_TRUE(PrepareOrder(Songs({"5"}), settings, CodePage(), kServer, prompt, address).ok());
    EXPECT_TRUE(prompt.requests.empty());
    std::string expected;
    ASSERT_TRUE(BuildOrderAddress(kServer, Songs({"5"}), Complete(), expected).ok());
    EXPECT_EQ(address, expected);

    // Changing a stored value between calls changes the next address, so the details are read on
    // each call.
    settings.SetString(kCustomInfoSection, "firstname", "Bea");
    ASSERT_TRUE(PrepareOrder(Songs({"5"}), settings, CodePage(), kServer, prompt, address).ok());
    EXPECT_NE(address.find("&BILL_FNAME=Bea&"), std::string::npos);
}

// The store holds UTF-8; the shop gets the code page's bytes, each percent-encoded.
TEST_F(PrepareOrderTest, DetailsAreSentAsCodePageBytes) {
    StoreCustomer(Complete());
    settings.SetString(kCustomInfoSection, "FirstName", "Jos\xC3\xA9");
    settings.SetString(kCustomInfoSection, "City", "S\xC3\xA3o \xE6\x9D\xB1 \xE2\x82\xAC");
    ASSERT_TRUE(PrepareOrder(Songs({"5"}), settings, CodePage(), kServer, prompt, address).ok());
    EXPECT_NE(address.find("&BILL_FNAME=Jos%E9&"), std::string::npos) << address;
    // A character the code page cannot represent is sent as '?', which encodes as %3F. No UTF-8
    // lead byte %C3 is left in the address.
    EXPECT_NE(address.find("&BILL_CITY=S%E3o+%3F+%80&"), std::string::npos) << address;
    EXPECT_EQ(address.find("%C3"), std::string::npos) << address;

    ASSERT_TRUE(
        PrepareOrder(Songs({"5"}), settings, CodePage("CP1251"), kServer, prompt, address).ok());
    // Under CP1251 the same stored name loses its last character to '?'.
    EXPECT_NE(address.find("&BILL_FNAME=Jos%3F&"), std::string::npos) << address;
}

}  // namespace
}  // namespace tunovex
