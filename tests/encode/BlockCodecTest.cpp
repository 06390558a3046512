/*
 * Tests BlockCodec against folders of reference vectors and against hand-made edge cases. Each
 * vector NAME pairs with NAME.blk: encoding one must give the other byte for byte, and decoding
 * must give it back. Other tests check that Run picks the direction from a mode character and that
 * changed checksum or code bytes are refused with empty output. They also check that neither a
 * text nor a declared length may pass kCapacity, and that no byte is written past the capacity or
 * the caller's span.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "encode/BlockCodec.h"
#include "tests/support/TempDir.h"

namespace tunovex {
namespace {

using Bytes = std::vector<uint8_t>;

Bytes ReadBytes(const std::filesystem::path& path) {
    const std::string text = test::ReadFile(path.string());
    return Bytes(text.begin(), text.end());
}

Bytes BytesOf(std::string_view text) {
    return Bytes(text.begin(), text.end());
}

// The vector names in a folder: every NAME that has a NAME.blk.
std::vector<std::string> VectorNames(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const std::string file = entry.path().filename().string();
        if (file.ends_with(".blk")) {
            // Strips the four characters of ".blk" to get NAME; the plain file is read from beside
            // it.
            names.push_back(file.substr(0, file.size() - 4));
        }
    }
    std::sort(names.begin(), names.end());
    return names;
}

class BlockCodecVectors : public ::testing::TestWithParam<const char*> {};

// One codec runs every vector forwards and then backwards, so no call may depend on what an
// earlier one left behind.
TEST_P(BlockCodecVectors, EncodeAndDecodeMatchByteForByte) {
    const std::filesystem::path folder = GetParam();
    if (!std::filesystem::is_directory(folder)) {
        GTEST_SKIP() << "no vectors at " << folder;
    }
    std::vector<std::string> names = VectorNames(folder);
    ASSERT_GE(names.size(), 4u);
    std::vector<std::string> order = names;
    // Appends the names reversed, so each vector runs twice on the same codec and the last one
    // twice in a row.
    order.insert(order.end(), names.rbegin(), names.rend());
    BlockCodec codec;
    for (const std::string& name : order) {
        SCOPED_TRACE(name);
        const Bytes plain = ReadBytes(folder / name);
        const Bytes block = ReadBytes(folder / (name + ".blk"));
        Bytes encoded;
        ASSERT_TRUE(codec.Encode(plain, encoded).ok());
        EXPECT_EQ(encoded, block);
        Bytes decoded;
        ASSERT_TRUE(codec.Decode(block, decoded).ok());
        EXPECT_EQ(decoded, plain);
    }
}

INSTANTIATE_TEST_SUITE_P(Folders, BlockCodecVectors,
                         ::testing::Values(TUNOVEX_CODEC_VECTORS, TUNOVEX_SHARED_CODEC_VECTORS),
                         [](const ::testing::TestParamInfo<const char*>& folder) {
                             // The first folder is named Committed and the second Shared.
                             return folder.index == 0 ? "Committed" : "Shared";
                         });

TEST(BlockCodecTest, ModeCharacterChoosesEncodeOrDecode) {
    BlockCodec codec;
    const Bytes abc = BytesOf("abc");
    Bytes block;
    ASSERT_TRUE(codec.Encode(abc, block).ok());
    struct Case {
        char mode;
        const Bytes& input;
        const Bytes& expected;
    };
    // Only 'e' and 'E' encode; 'd', 'D' and any other character, '\0' included, decode.
    const Case cases[] = {{'e', abc, block}, {'E', abc, block}, {'d', block, abc},
                          {'D', block, abc}, {'x', block, abc}, {'\0', block, abc}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        Bytes output(BlockCodec::kCapacity);
        size_t length = 0;
        // Run fills the caller's buffer and reports the used size through length, hence the
        // resize.
        ASSERT_TRUE(codec.Run(c.mode, c.input, output, length).ok());
        output.resize(length);
        EXPECT_EQ(output, c.expected);
    }
}

TEST(BlockCodecTest, RoundTripsTextsUpToTheCapacity) {
    std::string keyText;
    // Each pass adds 53 bytes, so the text ends between 950 and 1002 bytes, within the capacity.
    while (keyText.size() < 950) {
        keyText += "Extenstion type: mp3+qdx\r\nInput Name:\r\nOutput Name:\r\n";
    }
    std::string allBytes;
    // 1024 bytes holding every byte value four times.
    for (int round = 0; round < 4; ++round) {
        for (int b = 0; b < 256; ++b) {
            allBytes += static_cast<char>(b);
        }
    }
    std::string noise;
    uint32_t seed = 7;
    for (int i = 0; i < 700; ++i) {
        // A fixed-seed linear congruential generator whose top byte gives 700 repeatable,
        // noise-like bytes.
        seed = seed * 1103515245u + 12345u;
        noise += static_cast<char>(seed >> 24);
    }
    const std::string texts[] = {"a",
                                 "aaaa",
                                 std::string(1024, 'x'),
                                 keyText,
                                 allBytes,
                                 noise,
                                 std::string(61, ' ') + "abcabcabcabd"};
    BlockCodec codec;
    for (const std::string& text : texts) {
        SCOPED_TRACE(text.size());
        Bytes block;
        ASSERT_TRUE(codec.Encode(BytesOf(text), block).ok());
        Bytes decoded;
        ASSERT_TRUE(codec.Decode(block, decoded).ok());
        EXPECT_EQ(decoded, BytesOf(text));
    }
}

TEST(BlockCodecTest, RefusesAnyChangedChecksumOrCodeByte) {
    BlockCodec codec;
    Bytes block;
    ASSERT_TRUE(
        codec
            .Encode(ReadBytes(std::filesystem::path(TUNOVEX_CODEC_VECTORS) / "key-template.txt"),
                    block)
            .ok());
    for (size_t offset = 0; offset < block.size(); ++offset) {
        // Bytes 2 and 5 are the high and low byte of the text length, as the later tests show with
        // 1000 = 0x03E8.
        if (offset == 2 || offset == 5) {
            continue;  // the length: not a checksum
        }
        SCOPED_TRACE(offset);
        Bytes damaged = block;
        // Adds one with wrap-around, so 0xFF becomes 0x00.
        damaged[offset] = static_cast<uint8_t>(damaged[offset] + 1);
        Bytes decoded;
        EXPECT_EQ(codec.Decode(damaged, decoded).code(), StatusCode::InvalidInput);
        EXPECT_TRUE(decoded.empty());
    }
}

TEST(BlockCodecTest, CodeBitsPastTheEndReadAsZero) {
    BlockCodec codec;
    Bytes block;
    ASSERT_TRUE(codec.Encode(BytesOf("abc"), block).ok());
    // Encoding "abc" ends in a zero byte; without it the block must still decode to the same text.
    ASSERT_EQ(block.back(), 0x00);
    block.pop_back();  // the checksum does not change
    Bytes decoded;
    ASSERT_TRUE(codec.Decode(block, decoded).ok());
    EXPECT_EQ(decoded, BytesOf("abc"));
}

TEST(BlockCodecTest, RefusesTextsAndBlocksPastTheCapacity) {
    BlockCodec codec;
    Bytes block;
    EXPECT_EQ(codec.Encode(Bytes(1025, ' '), block).code(), StatusCode::InvalidInput);

    // 1024 bytes that do not compress: the block would be longer than 1024 bytes. Nothing may
    // land past the capacity even when the caller's buffer is larger.
    Bytes noise(1024);
    uint32_t seed = 1;
    for (uint8_t& byte : noise) {
        seed = seed * 1664525u + 1013904223u;
        byte = static_cast<uint8_t>(seed >> 24);
    }
    // 0xEE marks bytes the codec must leave alone; length starts at 99 so the test can see a
    // failure reset it to 0.
    Bytes output(BlockCodec::kCapacity + 64, 0xEE);
    size_t length = 99;
    EXPECT_EQ(codec.Run('e', noise, output, length).code(), StatusCode::InvalidInput);
    EXPECT_EQ(length, 0u);
    EXPECT_TRUE(std::all_of(output.begin() + BlockCodec::kCapacity, output.end(),
                            [](uint8_t b) { return b == 0xEE; }));

    // A buffer smaller than the block is respected too.
    Bytes small(8 + 4, 0xEE);
    // Run gets only the first 8 bytes; small[8] guards the span's end, and the "abc" block does
    // not fit in 8.
    EXPECT_FALSE(codec.Run('e', BytesOf("abc"), std::span(small).first(8), length).ok());
    EXPECT_EQ(small[8], 0xEE);
}

TEST(BlockCodecTest, RefusesHeadersClaimingMoreThanTheCapacity) {
    BlockCodec codec;
    Bytes block;
    ASSERT_TRUE(codec.Encode(Bytes(1000, ' '), block).ok());
    block[2] = 0x04;  // length 0x04E8 = 1256
    Bytes output(BlockCodec::kCapacity + 64, 0xEE);
    size_t length = 0;
    EXPECT_EQ(codec.Run('d', block, output, length).code(), StatusCode::InvalidInput);
    // The oversized length is caught before any output byte is written.
    EXPECT_TRUE(std::all_of(output.begin(), output.end(), [](uint8_t b) { return b == 0xEE; }));

    EXPECT_FALSE(codec.Decode(Bytes{0, 0, 0, 0, 0}, block).ok());
}

// A block whose last match runs past its declared length stops at the length.
TEST(BlockCodecTest, NeverDecodesPastTheDeclaredLength) {
    BlockCodec codec;
    Bytes block;
    ASSERT_TRUE(codec.Encode(Bytes(1000, ' '), block).ok());
    // Bytes 0 and 3 hold the 16-bit sum of the text's bytes, high then low: 999 spaces sum to
    // 999*0x20 = 0x7CE0, so the edited block passes that check.
    const uint16_t plainSum = 999 * 0x20;
    block[0] = static_cast<uint8_t>(plainSum >> 8);
    block[3] = static_cast<uint8_t>(plainSum & 0xFF);
    block[5] = static_cast<uint8_t>(block[5] - 1);  // 999
    Bytes output(BlockCodec::kCapacity, 0xEE);
    size_t length = 0;
    ASSERT_TRUE(codec.Run('d', block, output, length).ok());
    EXPECT_EQ(length, 999u);
    // Byte 998 is the last space written; byte 999 keeps its 0xEE fill.
    EXPECT_EQ(output[998], ' ');
    EXPECT_EQ(output[999], 0xEE);
}

}  // namespace
}  // namespace tunovex
