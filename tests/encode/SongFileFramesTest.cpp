/*
 * Checks the byte-level helpers that build a song file's tag: synchsafe sizes and tag headers,
 * where audio starts after an existing tag, and the track number taken from a base name. It also
 * covers text frames, the private graphics frame and the key text rewrite. Each test runs a table
 * of inputs through one helper and compares exact bytes or strings, so any change to a frame's
 * layout shows up here first.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "encode/Id3v2Tag.h"
#include "encode/KeyTemplate.h"
#include "encode/SongFileFrames.h"

namespace tunovex {
namespace {

// Copies the characters into bytes one for one, so test strings can stand in for file contents.
std::vector<uint8_t> Bytes(std::string_view text) {
    return {text.begin(), text.end()};
}

std::string Text(const std::vector<uint8_t>& bytes) {
    return {bytes.begin(), bytes.end()};
}

TEST(Id3v2TagTest, SynchsafeSizesUseSevenBitsPerByte) {
    // Each byte keeps seven bits with its top bit clear, so 128 carries into the next byte and
    // 4598 is 0x23 times 128 plus 0x76.
    const std::pair<uint32_t, std::array<uint8_t, 4>> cases[] = {
        {0, {0, 0, 0, 0}},
        {127, {0, 0, 0, 0x7F}},
        {128, {0, 0, 1, 0}},
        {4598, {0, 0, 0x23, 0x76}},
        {0x0FFFFFFF, {0x7F, 0x7F, 0x7F, 0x7F}},
    };
    for (const auto& [value, bytes] : cases) {
        EXPECT_EQ(SynchsafeBytes(value), bytes) << value;
        EXPECT_EQ(SynchsafeValue(bytes), value) << value;
    }
    // The header is the mark, version 3, a zero revision and zero flags, then the size: 300 is 2
    // times 128 plus 44, giving size bytes 2 and 0x2C.
    const std::array<uint8_t, kId3v2HeaderSize> header = Id3v2TagHeader(300);
    EXPECT_EQ(std::string(header.begin(), header.end()), std::string("ID3\3\0\0\0\0\2\x2C", 10));
}

TEST(Id3v2TagTest, AudioStartsAfterATagThatEndsInsideTheFile) {
    // Pads the header with 0xFF bytes up to the given file length.
    const auto file = [](std::string header, size_t total) {
        header.resize(total, '\xFF');
        return Bytes(header);
    };
    // Size bytes 0, 0, 0, 0x14 give 20, so header and tag together end at byte 30.
    const std::string tag20("ID3\3\0\0\0\0\0\x14", 10);
    // Audio starts past the tag only when at least one byte follows it. A version 4 tag flagged
    // with a footer adds ten more bytes, so 10 plus 20 plus 10 gives 40, and a file without the
    // mark starts at 0.
    const struct {
        std::vector<uint8_t> file;
        size_t start;
    } cases[] = {
        {file(tag20, 100), 30},
        {file(tag20, 31), 30},
        {file(tag20, 30), 0},  // the tag reaches the end: all of it counts as audio
        {file(tag20, 20), 0},  // the size points past the end
        {file(std::string("ID3\3\0\0\x7F\x7F\x7F\x7F", 10), 64), 0},
        {file("ID3\3", 4), 0},                                      // header cut short
        {file(std::string("ID3\3\0\0\0\0\x80\x14", 10), 500), 0},   // not synchsafe
        {file(std::string("ID3\4\0\x10\0\0\0\x14", 10), 100), 40},  // version 4 with footer
        {file("RIFF", 100), 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Id3v2AudioStart(c.file), c.start) << c.file.size();
    }
}

TEST(SongFileFramesTest, TrackTextIsTheFirstRunOfDigitsFromOneToNine) {
    // The run begins at the first digit from 1 to 9 and keeps any digits after it, zeros included,
    // so "00012" gives "12" and "a10b" gives "10". A name with no such digit, even "000", gives
    // "1".
    const std::pair<const char*, const char*> cases[] = {
        {"00012", "12"}, {"track05b", "5"}, {"a10b", "10"}, {"intro", "1"},
        {"000", "1"},    {"7", "7"},        {"x9y8", "9"},  {"", "1"},
    };
    for (const auto& [base, track] : cases) {
        EXPECT_EQ(TrackText(base), track) << base;
    }
}

TEST(SongFileFramesTest, TextFramesCarryTheirLeadBytesAndNoTerminatingZero) {
    std::vector<uint8_t> frames;
    // The discard-when-altered flag lands in the first flag byte as 0x40.
    AppendTextFrame(frames, "TENC", kDiscardWhenAltered, "ZOKA");
    AppendTextFrame(frames, "TCOP", 0, "");
    AppendTextFrame(frames, "WXXX", 0, "");
    AppendTextFrame(frames, "COMM", 0, "hi");
    // Each frame is a four-letter id, a four-byte big-endian size and two flag bytes, then a zero
    // encoding byte and the text, so an empty text frame still has size 1. The link frame adds a
    // zero for its empty description, and the comment frame adds a language and a zero: 1 plus 3
    // plus 1 plus 2 gives 7. The length is passed because the text holds zeros.
    EXPECT_EQ(Text(frames), std::string("TENC\0\0\0\5\x40\0\0ZOKA"
                                        "TCOP\0\0\0\1\0\0\0"
                                        "WXXX\0\0\0\2\0\0\0\0"
                                        "COMM\0\0\0\7\0\0\0eng\0hi",
                                        15 + 11 + 12 + 17));
}

TEST(SongFileFramesTest, GraphicsFrameLayout) {
    const std::string base = "song";
    // The owner text and its zero.
    const size_t c =
        std::string("(ZOKA.QDX) file_size:00000200h,file_name:song.qdx,file_type:mp3+qdx,").size() +
        1;
    // The pad rounds the graphics up to a multiple of 512, and the fill, from 1 to 512, puts the
    // graphics on a 512 boundary counted from the file start. That count is the tag header 10,
    // before, the frame header 10, the owner c, then the fill. With 513 graphics bytes the pad is
    // 511, making 1024 and an owner size of 00000400; one byte short of a boundary gives a fill of
    // 1.
    const struct {
        size_t before;
        size_t graphics;
        size_t pad;
        size_t fill;
        const char* size;
    } cases[] = {
        {0, 64, 448, 512 - (c + 20), "00000200"},
        {1024 - c - 20, 64, 448, 512, "00000200"},  // already on a boundary: a whole 512
        {1023 - c - 20, 512, 0, 1, "00000200"},
        {100, 0, 0, 512 - (100 + c + 20), "00000000"},
        {100, 513, 511, 512 - (100 + c + 20), "00000400"},
    };
    for (const auto& k : cases) {
        const GraphicsFrameLayout layout = LayOutGraphicsFrame(k.before, k.graphics, base);
        EXPECT_EQ(layout.pad, k.pad) << k.before << " " << k.graphics;
        EXPECT_EQ(layout.fill, k.fill) << k.before << " " << k.graphics;
        EXPECT_EQ(layout.owner, std::string("(ZOKA.QDX) file_size:") + k.size +
                                    "h,file_name:song.qdx,file_type:mp3+qdx,");
        // The frame content is the owner text and its zero, the fill, and the padded graphics.
        EXPECT_EQ(layout.size, k.graphics + k.pad + k.fill + c);
        EXPECT_EQ((10 + k.before + 10 + c + layout.fill) % 512, 0u);
    }
}

TEST(SongFileFramesTest, GraphicsFrameBytes) {
    // Thirty bytes of earlier frames shift the frame, so the fill must count them.
    std::vector<uint8_t> frames(30, 'x');
    const std::vector<uint8_t> graphics = Bytes("QDXDATA");
    AppendGraphicsFrame(frames, graphics, "b");
    const std::string owner = "(ZOKA.QDX) file_size:00000200h,file_name:b.qdx,file_type:mp3+qdx,";
    const size_t fill = 512 - (30 + owner.size() + 1 + 20);
    const std::string frame = Text(frames).substr(30);
    ASSERT_EQ(frame.size(), 10 + owner.size() + fill + 1 + 512);
    EXPECT_EQ(frame.substr(0, 4), "PRIV");
    // The frame is well under 65536 bytes, so only the low two size bytes can be nonzero.
    const uint32_t size = static_cast<uint8_t>(frame[6]) << 8 | static_cast<uint8_t>(frame[7]);
    EXPECT_EQ(size, frame.size() - 10);
    EXPECT_EQ(frame.substr(8, 2), std::string("\0\0", 2));
    EXPECT_EQ(frame.substr(10, owner.size()), owner);
    EXPECT_EQ(frame.substr(10 + owner.size(), fill + 1), std::string(fill, '~') + '\0');
    // Counted from the file start: the tag header, the 30 earlier bytes, then the frame header,
    // owner, fill and zero.
    const size_t graphicsAt = 10 + 30 + 10 + owner.size() + fill + 1;
    EXPECT_EQ(graphicsAt % 512, 0u);
    // Subtracting 40 turns the file offset back into a frame offset; the seven graphics bytes are
    // followed by 505 zeros to make 512.
    EXPECT_EQ(frame.substr(graphicsAt - 40), "QDXDATA" + std::string(505, '\0'));
}

TEST(KeyTemplateTest, LabelsGetTheirValues) {
    const KeyStamp stamp{"Apr  2 2007", "19:12:11"};
    const struct {
        const char* keyTemplate;
        const char* text;
    } cases[] = {
        {"Input Name:\r\n", "Input Name: b.mp3\r\n"},
        {"input name:\r\n", "input name: b.mp3\r\n"},
        {"OUTPUT NAME:", "OUTPUT NAME: /t/00012-qdx.mp3"},
        {"Modfiy date:\r\nModfiy time:\r\n",
         "Modfiy date: Apr  2 2007\r\nModfiy time: 19:12:11\r\n"},
        {"Extenstion type: mp3+qdx\r\n", "Extenstion type: mp3+qdx\r\n"},
        // The character after the extension label is copied as it is, even a label's start.
        {"Extenstion type:Input Name:", "Extenstion type:Input Name:"},
        {"Extenstion type:", "Extenstion type:"},
        {"Modify date: x", "Modify date: x"},  // not the key format's spelling
        {"Key\r\nInput Name:Output Name:", "Key\r\nInput Name: b.mp3Output Name: /t/00012-qdx.mp3"},
    };
    for (const auto& k : cases) {
        EXPECT_EQ(RewriteKeyTemplate(k.keyTemplate, "b", "/t/00012-qdx.mp3", stamp), k.text)
            << k.keyTemplate;
    }
}

TEST(KeyTemplateTest, BuildStampHasTheKeyFormats) {
    const KeyStamp stamp = BuildKeyStamp();
    // Only the shape is checked, since the values are not fixed: eleven date characters with
    // blanks at 3 and 6, and eight time characters with colons at 2 and 5.
    ASSERT_EQ(stamp.date.size(), 11u);
    EXPECT_EQ(stamp.date[3], ' ');
    EXPECT_EQ(stamp.date[6], ' ');
    ASSERT_EQ(stamp.time.size(), 8u);
    EXPECT_EQ(stamp.time[2], ':');
    EXPECT_EQ(stamp.time[5], ':');
}

}  // namespace
}  // namespace tunovex
