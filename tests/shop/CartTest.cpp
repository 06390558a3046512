/*
 * Tests Cart, which keeps songs in the order added, refuses a second song with the same number by
 * showing a warning through its prompt, removes by position, builds a tab label with a count and
 * sorts by a column. ScriptedPrompt records each request instead of showing it, so a test can
 * check whether the cart warned and with what text. Each test builds its cart from the fixture's
 * prompt and default code page.
 */
#include <gtest/gtest.h>

#include "core/SettingsStore.h"
#include "shop/Cart.h"
#include "tests/support/ScriptedPrompt.h"

namespace tunovex {
namespace {

// Builds a six-field record in which only number, title and artist vary.
SongRecord Song(std::string songNo, std::string title, std::string artist = "A") {
    return SongRecord{{std::move(songNo), std::move(title), std::move(artist), "MP3+G", "1", "1"}};
}

std::vector<std::string> SongNumbers(const Cart& cart) {
    std::vector<std::string> numbers;
    for (const SongRecord& song : cart.items()) {
        numbers.push_back(song.songNo());
    }
    return numbers;
}

class CartTest : public testing::Test {
protected:
    test::ScriptedPrompt prompt;
    CodePage codePage;
    Cart cart{prompt, codePage};
};

TEST_F(CartTest, AddsCopiesInOrderAndRefusesASongNumberTwice) {
    EXPECT_TRUE(cart.Add(Song("300", "THIRD")));
    EXPECT_TRUE(cart.Add(Song("100", "FIRST")));
    EXPECT_TRUE(cart.Add(Song("a7", "LOWER")));
    EXPECT_TRUE(cart.Add(Song("A7", "UPPER")));  // the key is compared byte for byte
    EXPECT_TRUE(prompt.requests.empty());

    // Same number, other texts: still the same song.
    EXPECT_FALSE(cart.Add(Song("100", "CAF\xC9 SONG")));
    ASSERT_EQ(prompt.requests.size(), 1u);
    const PromptRequest& message = prompt.requests[0];
    // The title in the message comes out converted through the code page, so its bytes differ from
    // those passed to Add.
    EXPECT_EQ(message.text, " '100 : CAF\xC3\x89 SONG' is already selected ! (it's in Cart) ");
    EXPECT_EQ(message.caption, kSettingsApplication);
    EXPECT_EQ(message.icon, PromptIcon::Warning);
    EXPECT_EQ(message.buttons, PromptButtons::Ok);

    EXPECT_EQ(SongNumbers(cart), (std::vector<std::string>{"300", "100", "a7", "A7"}));
    EXPECT_EQ(cart.items()[1].title(), "FIRST");
    EXPECT_EQ(cart.items()[0], Song("300", "THIRD"));
}

TEST_F(CartTest, RemovesByPositionAndTakesASongBackAfterwards) {
    cart.Add(Song("1", "ONE"));
    cart.Add(Song("2", "TWO"));
    cart.Add(Song("3", "THREE"));
    // With three songs, position 3 is past the end, so Remove fails and changes nothing.
    EXPECT_FALSE(cart.Remove(3));
    EXPECT_TRUE(cart.Remove(1));
    EXPECT_EQ(SongNumbers(cart), (std::vector<std::string>{"1", "3"}));
    EXPECT_EQ(cart.Find("2"), Cart::npos);
    EXPECT_EQ(cart.Find("3"), 1u);
    // A removed number can be added again, and it goes to the end.
    EXPECT_TRUE(cart.Add(Song("2", "TWO")));
    EXPECT_EQ(SongNumbers(cart), (std::vector<std::string>{"1", "3", "2"}));
    EXPECT_TRUE(prompt.requests.empty());
}

TEST_F(CartTest, LabelCountsTheItems) {
    // An empty cart's label has no count.
    EXPECT_EQ(cart.Label(), "* Cart");
    const std::pair<int, std::string> cases[] = {
        {1, "* Cart ( 1 )"}, {2, "* Cart ( 2 )"}, {12, "* Cart ( 12 )"}};
    int added = 0;
    for (const auto& [count, label] : cases) {
        while (added < count) {
            cart.Add(Song(std::to_string(added), "T"));
            ++added;
        }
        EXPECT_EQ(cart.Label(), label);
    }
    while (!cart.empty()) {
        cart.Remove(0);
    }
    EXPECT_EQ(cart.Label(), "* Cart");
}

TEST_F(CartTest, SortsByAColumnAndKeepsThatOrder) {
    cart.Add(Song("2", "beta"));
    cart.Add(Song("1", "Gamma"));
    cart.Add(Song("3", "ALPHA"));
    // true gives ALPHA, beta, Gamma, so the title sort ignores letter case.
    cart.Sort(SongField::Title, true);
    EXPECT_EQ(SongNumbers(cart), (std::vector<std::string>{"3", "2", "1"}));
    cart.Sort(SongField::SongNo, false);
    EXPECT_EQ(SongNumbers(cart), (std::vector<std::string>{"3", "2", "1"}));
    // A song added after sorting is appended, not put into sorted place.
    cart.Add(Song("0", "ZERO"));
    EXPECT_EQ(SongNumbers(cart).back(), "0");
}

}  // namespace
}  // namespace tunovex
