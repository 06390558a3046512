/*
 * Checks a song file written from a source MP3 against what the writer must produce, aborting
 * through FUZZ_CHECK at the first difference. It parses the ID3v2.3 header and walks the frames
 * inside the tag. It then compares them by position with twelve text frames built from the
 * source's trailing tag block, an optional PRIV key frame decoded with BlockCodec and an optional
 * PRIV graphics frame. Last, it compares the audio after the tag with the source's and reads the
 * graphics back through the player's reader.
 */
#include "fuzz/support/SongFileCheck.h"

#include <cstdio>
#include <span>
#include <string_view>
#include <vector>

#include "core/TagBlock.h"
#include "encode/BlockCodec.h"
#include "encode/Id3v2Tag.h"
#include "encode/SongFileFrames.h"
#include "fuzz/support/FuzzCheck.h"
#include "fuzz/support/ScratchFolder.h"
#include "play/SongGraphics.h"

namespace tunovex::fuzz {
namespace {

// content is a view into the file string that CheckSongFile reads, so a Frame is only valid while
// that string lives.
struct Frame {
    std::string id;
    size_t contentAt = 0;  // offset in the file
    std::string_view content;
};

// Cuts a fixed-width text field at its first zero; a field with no zero keeps its full width.
std::string Field(std::string_view block, size_t offset) {
    const std::string_view field = block.substr(offset, TagBlock::kTextFieldWidth);
    return std::string(field.substr(0, field.find('\0')));
}

// A source with no trailing block of kSize bytes starting with "TAG" gives empty texts, and the
// expected text frames then carry empty strings.
SongTexts TextsOf(std::string_view source) {
    if (source.size() < TagBlock::kSize) {
        return {};
    }
    const std::string_view block = source.substr(source.size() - TagBlock::kSize);
    if (block.substr(0, 3) != "TAG") {
        return {};
    }
    return {Field(block, 3), Field(block, 33), Field(block, 63), Field(block, 97)};
}

// Reads four bytes at `at` as a big-endian number; here that is a frame's size field.
uint32_t Big32(std::string_view b, size_t at) {
    uint32_t value = 0;
    for (size_t i = 0; i < 4; ++i) {
        value = value << 8 | static_cast<uint8_t>(b[at + i]);
    }
    return value;
}

// Two readings match only when their status codes, their lengths and every instruction's sector,
// instruction and data agree; warnings are not compared.
bool SameGraphics(const Status& aStatus, const play::SongGraphics& a, const Status& bStatus,
                  const play::SongGraphics& b) {
    if (aStatus.code() != bStatus.code() || a.lengthSectors != b.lengthSectors ||
        a.instructions.size() != b.instructions.size()) {
        return false;
    }
    for (size_t k = 0; k < a.instructions.size(); ++k) {
        if (a.instructions[k].sector != b.instructions[k].sector ||
            a.instructions[k].instruction != b.instructions[k].instruction ||
            a.instructions[k].data != b.instructions[k].data) {
            return false;
        }
    }
    return true;
}

std::string TextFrame(std::string_view lead, std::string_view text) {
    return std::string(lead).append(text);
}

}  // namespace

void CheckSongFile(const std::string& path, const SongFileExpectation& expected) {
    const std::string file = ReadBytes(path);
    // Version byte 3, revision 0 and all flags clear: no extended header or other flagged feature
    // may shift where the frames start.
    FUZZ_CHECK(file.size() >= kId3v2HeaderSize && file.compare(0, 3, "ID3") == 0 && file[3] == 3 &&
                   file[4] == 0 && file[5] == 0,
               "the song file does not start with an ID3v2.3 tag");
    const auto* header = reinterpret_cast<const uint8_t*>(file.data());
    // A synchsafe size keeps only seven bits in each of its four bytes, so a set top bit means a
    // malformed size.
    for (size_t i = 6; i < 10; ++i) {
        FUZZ_CHECK(header[i] < 0x80, "the tag size is not synchsafe");
    }
    // The size field does not count the header, so the tag ends that many bytes after it.
    const size_t tagEnd =
        kId3v2HeaderSize + SynchsafeValue(std::span<const uint8_t, 4>(header + 6, 4));
    FUZZ_CHECK(tagEnd <= file.size(), "the tag runs past the end of the file");

    std::vector<Frame> frames;
    // Zero padding inside the tag would parse here as extra frames and fail the count check below,
    // so the tag must hold frames only.
    for (size_t at = kId3v2HeaderSize; at < tagEnd;) {
        FUZZ_CHECK(tagEnd - at >= kId3v2FrameHeaderSize, "a frame header is cut short");
        const uint32_t size = Big32(file, at + 4);
        // The size is compared with the room that is left rather than added to at, so a huge size
        // cannot overflow.
        FUZZ_CHECK(size <= tagEnd - at - kId3v2FrameHeaderSize, "a frame runs past the tag");
        const size_t contentAt = at + kId3v2FrameHeaderSize;
        frames.push_back(
            {file.substr(at, 4), contentAt, std::string_view(file).substr(contentAt, size)});
        at = contentAt + size;
    }

    const SongTexts texts = TextsOf(expected.source);
    // The single zero byte is the text-encoding byte that leads each plain text frame; WXXX adds
    // an empty description's terminator, and COMM adds the language and an empty description.
    const std::string_view plain("\0", 1);
    const std::vector<std::pair<std::string, std::string>> textFrames = {
        {"TENC", TextFrame(plain, kEncodedByText)},
        {"WXXX", TextFrame(std::string_view("\0\0", 2), kMakerAddress)},
        {"TCOP", TextFrame(plain, "")},
        {"TOPE", TextFrame(plain, texts.singer)},
        {"TCOM", TextFrame(plain, "")},
        {"TCON", TextFrame(plain, "")},
        {"TYER", TextFrame(plain, kSongYearText)},
        {"TALB", TextFrame(plain, texts.album)},
        {"TPE1", TextFrame(plain, texts.singer)},
        {"TRCK", TextFrame(plain, TrackText(expected.baseName))},
        {"COMM", TextFrame(std::string_view("\0eng\0", 5), texts.comment)},
        {"TIT2", TextFrame(plain, texts.title)}};
    // That is 14 frames with both optional frames and 12 with neither.
    const size_t wanted =
        textFrames.size() + (expected.keyText ? 1 : 0) + (expected.graphics ? 1 : 0);
    FUZZ_CHECK(frames.size() == wanted, "the tag holds the wrong frames");
    for (size_t k = 0; k < textFrames.size(); ++k) {
        FUZZ_CHECK(frames[k].id == textFrames[k].first && frames[k].content == textFrames[k].second,
                   "a text frame differs from the source's tag block");
    }
    size_t next = textFrames.size();
    if (expected.keyText) {
        // The key frame, when expected, comes right after the text frames and before the graphics
        // frame.
        const Frame& key = frames[next++];
        const std::string_view owner = kKeyBlockOwner;
        FUZZ_CHECK(key.id == "PRIV" && key.content.starts_with(owner), "the key frame is wrong");
        // The bytes after the owner prefix are the encoded key block, which must decode without
        // error to exactly the expected key text.
        const std::string_view block = key.content.substr(owner.size());
        BlockCodec codec;
        std::vector<uint8_t> text;
        FUZZ_CHECK(
            codec.Decode({reinterpret_cast<const uint8_t*>(block.data()), block.size()}, text)
                    .ok() &&
                std::string_view(reinterpret_cast<const char*>(text.data()), text.size()) ==
                    *expected.keyText,
            "the key block does not decode to the song's key text");
    }
    if (expected.graphics) {
        const Frame& frame = frames[next];
        const std::string& graphics = *expected.graphics;
        // The pad rounds the graphics up to the alignment: with 512 and a 700-byte file it is (512
        // - 188) % 512 = 324, for 1024 bytes; a size already a multiple gets 0 through the final
        // modulo.
        const size_t pad =
            (kGraphicsAlignment - graphics.size() % kGraphicsAlignment) % kGraphicsAlignment;
        char size[16];
        // The owner gives the padded size as eight upper-case hex digits, so 1024 bytes are
        // written as 00000400.
        std::snprintf(size, sizeof size, "%08X", static_cast<unsigned>(graphics.size() + pad));
        const std::string owner = std::string("(ZOKA.QDX) file_size:") + size +
                                  "h,file_name:" + expected.baseName + ".qdx,file_type:mp3+qdx,";
        FUZZ_CHECK(frame.id == "PRIV" && frame.content.starts_with(owner),
                   "the graphics frame's owner is wrong");
        // After the owner comes a run of '~' fill ending in a zero; the fill may be empty, and its
        // length decides where the graphics land.
        const size_t zero = frame.content.find('\0', owner.size());
        FUZZ_CHECK(
            zero != std::string_view::npos &&
                frame.content.substr(owner.size(), zero - owner.size()).find_first_not_of('~') ==
                    std::string_view::npos,
            "the fill is not '~' up to a zero");
        // This is the file offset of the graphics' first byte, which must fall on the boundary.
        const size_t graphicsAt = frame.contentAt + zero + 1;
        FUZZ_CHECK(graphicsAt % kGraphicsAlignment == 0, "the graphics are not on a boundary");
        FUZZ_CHECK(frame.content.substr(zero + 1) == graphics + std::string(pad, '\0'),
                   "the graphics frame does not carry the graphics file");
        FUZZ_CHECK(tagEnd % kGraphicsAlignment == 0, "the audio is not on a boundary");
    }
    // Everything the source holds from Id3v2AudioStart on, trailing tag block included, must
    // follow the written tag byte for byte.
    const size_t audioStart = Id3v2AudioStart(
        {reinterpret_cast<const uint8_t*>(expected.source.data()), expected.source.size()});
    FUZZ_CHECK(std::string_view(file).substr(tagEnd) ==
                   std::string_view(expected.source).substr(audioStart),
               "the audio after the tag is not the source's");

    play::SongGraphics read;
    const Status status = play::ReadSongFileGraphics(path, read);
    if (expected.graphics) {
        // The song carries the graphics file and its zero pad; the player reads both as the file.
        // For a whole graphics file the pad changes nothing.
        const std::string& graphics = *expected.graphics;
        const std::string padded =
            graphics + std::string((kGraphicsAlignment - graphics.size() % kGraphicsAlignment) %
                                       kGraphicsAlignment,
                                   '\0');
        play::SongGraphics carried;
        const Status parsed = play::ParseGraphicsFile(
            {reinterpret_cast<const uint8_t*>(padded.data()), padded.size()}, path, carried);
        FUZZ_CHECK(SameGraphics(status, read, parsed, carried),
                   "the player reads other graphics from the song file");
        // The unpadded file is parsed as well; only when it parses without error or warning must
        // the padded reading match it.
        play::SongGraphics alone;
        const Status whole = play::ParseGraphicsFile(
            {reinterpret_cast<const uint8_t*>(graphics.data()), graphics.size()}, path, alone);
        FUZZ_CHECK(
            !whole.ok() || !alone.warning.empty() || SameGraphics(whole, alone, parsed, carried),
            "the pad after a whole graphics file changes what it shows");
    } else {
        // Without a graphics frame, the reader must report NotFound rather than another error or
        // an empty success.
        FUZZ_CHECK(status.code() == StatusCode::NotFound, "graphics found where none were put");
    }
}

}  // namespace tunovex::fuzz
