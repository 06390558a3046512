/*
 * Runs the tunovex-cli order-address verb as a child process and checks its exact stdout, stderr
 * and exit code. The fixture points XDG_CONFIG_HOME at a fresh temporary directory, so each test
 * starts with no settings and fills in customer fields through the settings set verb before
 * ordering. A successful order exits 0 and prints one query URL. A failed order check exits 1 with
 * its message, and malformed arguments exit 2 with the usage text.
 */
#include <gtest/gtest.h>

#include "tests/support/RunProcess.h"
#include "tests/support/TempDir.h"

namespace tunovex {
namespace {

using test::ProcessResult;

class OrderAddressVerb : public testing::Test {
protected:
    // Every run uses the fixture's temporary directory as its config home, so settings written by
    // Set persist for later Cli calls in the same test.
    ProcessResult Cli(const std::vector<std::string>& args) {
        return test::RunProcess(test::BuiltProgram("tunovex-cli"), args,
                                {{"XDG_CONFIG_HOME", dir.path()}});
    }
    void Set(const std::string& section, const std::string& name, const std::string& value) {
        // ASSERT_EQ inside a void helper only returns from Set itself; the calling test carries on
        // after a failed setting.
        ASSERT_EQ(Cli({"settings", "set", section, name, value}).exitCode, 0);
    }
    void SetCustomer() {
        // The values include an ampersand, an at sign and a newline, so the expected query shows
        // how each needing escaping is encoded.
        const std::pair<const char*, const char*> values[] = {
            {"FirstName", "Ann"},     {"LastName", "Lee"},   {"Address", "1 Main St & Co"},
            {"City", "Springfield"},  {"State", "CA"},       {"Zipcode", "90001"},
            {"Country", "USA"},       {"Phone", "555-0100"}, {"Email", "ann@example.com"},
            {"Comment", "two\nlines"}};
        for (const auto& [name, value] : values) {
            Set("CustomInfo", name, value);
        }
    }

    test::TempDir dir;
};

TEST_F(OrderAddressVerb, PrintsTheOrderAddressForTheSongsInOrder) {
    SetCustomer();
    ProcessResult result =
        Cli({"order-address", "--server", "http://127.0.0.1:8080/", "100002", "100001"});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.err, "");
    // Product parameters follow the argument order, 100002 before 100001, each with quantity 1;
    // spaces become '+', '&' becomes %26, '@' becomes %40 and the newline becomes %0A.
    EXPECT_EQ(result.out,
              "http://127.0.0.1:8080/cgi-bin2/hazel.cgi?client=5e0d7a31c94b26f8"
              "&PRODUCT_100002=1&PRODUCT_100001=1"
              "&BILL_FNAME=Ann&BILL_LNAME=Lee&BILL_STREET=1+Main+St+%26+Co"
              "&BILL_CITY=Springfield&BILL_STATE=CA&BILL_POSTAL_CODE=90001&BILL_COUNTRY=USA"
              "&SHIP_REGION=USA-03&TAX_REGION=CA&SHIP_METHOD=Download"
              "&BILL_PHONE=555-0100&BILL_EMAIL=ann%40example.com"
              "&PAYMENT_METHOD=authnetsim&ORDER_COMMENTS=two%0Alines"
              "&SUBMIT_ACTION_CONFIRM=++Continue...+\n");

    // Without --server: the shop server of the settings.
    Set("Settings", "ShopServer", "http://shop.example:9000");
    // A repeated song number yields a single PRODUCT_7 parameter plus a warning on stderr, while
    // the exit code stays 0.
    result = Cli({"order-address", "7", "7"});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_TRUE(
        result.out.starts_with("http://shop.example:9000/cgi-bin2/hazel.cgi?client="
                               "5e0d7a31c94b26f8&PRODUCT_7=1&BILL_FNAME="))
        << result.out;
    EXPECT_EQ(result.err, "tunovex-cli:  '7 : ' is already selected ! (it's in Cart) \n");
}

TEST_F(OrderAddressVerb, OrderChecksFailWithTheirMessages) {
    // The checks come in order: an empty song list fails first, then the first missing customer
    // field, which is why the last case sets every field and blanks only Email.
    ProcessResult result = Cli({"order-address", "--server", "http://h"});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, "tunovex-cli: Cart is Empry ( No Select Song ) !\n");

    result = Cli({"order-address", "--server", "http://h", "1"});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.err, "tunovex-cli: Must fill 'First Name' in 'User Setup' !   \n");

    SetCustomer();
    Set("CustomInfo", "Email", "");
    result = Cli({"order-address", "--server", "http://h", "1"});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.err, "tunovex-cli: Must fill 'E-mail Address' in 'User Setup' !   \n");
}

TEST_F(OrderAddressVerb, BadArgumentsAreUsageErrors) {
    // Each case is malformed differently: --server without a value, an unknown option, and an
    // empty server.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"order-address", "--server"},
          std::vector<std::string>{"order-address", "1", "--port", "80"},
          std::vector<std::string>{"order-address", "--server", "", "1"}}) {
        const ProcessResult result = Cli(args);
        // args.back() labels which case failed.
        EXPECT_EQ(result.exitCode, 2) << args.back();
        EXPECT_TRUE(result.err.starts_with("usage: tunovex-cli order-address")) << result.err;
    }
}

}  // namespace
}  // namespace tunovex
