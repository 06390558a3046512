/*
 * Runs SongFileWriter against real files in temporary folders. The fixture writes an encoded key
 * template, each test writes a source mp3, calls WriteSongFile and reads the song file back with a
 * small tag parser. Tests check the parsed frames, their order and bytes, the 512-byte alignment
 * of graphics and audio, the catalog entries, the log file and the prompts shown. Writer, catalog,
 * log and scripted prompt are shared within a test, so entries, prompt requests and log lines
 * build up over repeated calls while result() describes the last one.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "core/AppLog.h"
#include "core/LibraryCatalog.h"
#include "core/TagBlock.h"
#include "encode/BlockCodec.h"
#include "encode/SongFileWriter.h"
#include "tests/support/ScriptedPrompt.h"
#include "tests/support/TempDir.h"

namespace tunovex {
namespace {

using test::ReadFile;
using test::TempDir;
using test::WriteFile;

// A fixed stamp makes the date and time in the key text known in advance.
const KeyStamp kStamp{"Apr  2 2007", "19:12:11"};
// The template holds each label the writer fills in, with CR LF line ends.
const std::string kKeyTemplate =
    "Test key\r\nExtenstion type: mp3+qdx\r\nInput Name:\r\nOutput Name:\r\nModfiy date:\r\n"
    "Modfiy time:\r\n";

// Every other field is zero, so log lines carry one fixed day at 00:00:00 and can be compared
// whole.
std::tm FixedTime() {
    std::tm time{};
    time.tm_year = 2026 - 1900;
    time.tm_mon = 0;
    time.tm_mday = 2;
    return time;
}

// Produces the key file contents the writer is expected to decode; a failed encode fails the
// calling test but still returns the block.
std::string Encoded(std::string_view plain) {
    BlockCodec codec;
    std::vector<uint8_t> block;
    EXPECT_TRUE(
        codec.Encode({reinterpret_cast<const uint8_t*>(plain.data()), plain.size()}, block).ok());
    return {block.begin(), block.end()};
}

// Undoes Encoded so the key frame's text can be compared as plain text.
std::string Decoded(std::string_view block) {
    BlockCodec codec;
    std::vector<uint8_t> plain;
    EXPECT_TRUE(
        codec.Decode({reinterpret_cast<const uint8_t*>(block.data()), block.size()}, plain).ok());
    return {plain.begin(), plain.end()};
}

// Audio bytes that tell their positions apart.
std::string Audio(size_t size) {
    std::string audio(size, '\0');
    for (size_t i = 0; i < size; ++i) {
        // Each byte is i times 7 plus 3 kept to eight bits, so a copy that is shifted or cut short
        // no longer matches.
        audio[i] = static_cast<char>(i * 7 + 3);
    }
    // The first two bytes are 0xFF 0xFB, the way an MPEG audio frame header begins.
    audio[0] = '\xFF';
    audio[1] = '\xFB';
    return audio;
}

std::string TagBlockBytes() {
    // Title and singer go through the setters; the album, year and comment are written straight
    // into the block at their byte offsets.
    TagBlock tag = TagBlock::Blank();
    tag.SetTitle("Hello");
    tag.SetSinger("Anna");
    std::string bytes(tag.bytes().begin(), tag.bytes().end());
    std::memcpy(bytes.data() + 63, "Best Of", 7);
    std::memcpy(bytes.data() + 93, "1999", 4);
    // A comment that fills its whole field has no zero after it.
    std::memcpy(bytes.data() + 97, "Karaoke multiplex, thirty long", 30);
    return bytes;
}

// One frame as read back; flags holds the two flag bytes, high byte first.
struct Frame {
    std::string id;
    uint16_t flags = 0;
    std::string content;
    size_t offset = 0;  // of the content in the song file
};

struct SongFile {
    uint32_t tagSize = 0;
    std::vector<Frame> frames;
    std::string audio;

    std::vector<std::string> ids() const {
        std::vector<std::string> all;
        for (const Frame& frame : frames) {
            all.push_back(frame.id);
        }
        return all;
    }
    // Returns the first frame with this id whose content starts with the prefix. The empty default
    // prefix matches any frame, and null means none matched.
    const Frame* Find(std::string_view id, std::string_view prefix = {}) const {
        for (const Frame& frame : frames) {
            if (frame.id == id && frame.content.starts_with(prefix)) {
                return &frame;
            }
        }
        return nullptr;
    }
};

// Reads the four bytes at the given offset, most significant first, as frame sizes are stored.
uint32_t BigEndian(const std::string& bytes, size_t at) {
    uint32_t value = 0;
    for (size_t i = 0; i < 4; ++i) {
        value = value << 8 | static_cast<uint8_t>(bytes[at + i]);
    }
    return value;
}

SongFile Parse(const std::string& file) {
    SongFile song;
    // Expects version 3 with a zero revision and zero flags; nothing else is accepted.
    EXPECT_EQ(file.substr(0, 6), std::string("ID3\3\0\0", 6));
    for (size_t i = 6; i < 10; ++i) {
        EXPECT_LT(static_cast<uint8_t>(file[i]), 0x80);
        // Each size byte adds seven bits, so bytes 0, 0, 4, 0 give 512.
        song.tagSize = song.tagSize << 7 | static_cast<uint8_t>(file[i]);
    }
    size_t at = 10;
    // Any padding after the last frame would be read as frames, so the writer must fill the tag
    // with frames alone. The check below fails if the last frame runs past the tag's end.
    while (at < 10 + song.tagSize) {
        Frame frame;
        frame.id = file.substr(at, 4);
        const uint32_t size = BigEndian(file, at + 4);
        frame.flags = static_cast<uint16_t>(static_cast<uint8_t>(file[at + 8]) << 8 |
                                            static_cast<uint8_t>(file[at + 9]));
        frame.offset = at + 10;
        frame.content = file.substr(at + 10, size);
        song.frames.push_back(frame);
        at += 10 + size;
    }
    EXPECT_EQ(at, 10 + song.tagSize) << "frames overrun the tag";
    // Everything after the tag counts as audio, including a tag block kept at the end.
    song.audio = file.substr(10 + song.tagSize);
    return song;
}

// The writer's order with every frame present: twelve text frames, then the key frame and the
// graphics frame, both PRIV.
const std::vector<std::string> kAllFrames = {"TENC", "WXXX", "TCOP", "TOPE", "TCOM",
                                             "TCON", "TYER", "TALB", "TPE1", "TRCK",
                                             "COMM", "TIT2", "PRIV", "PRIV"};

class SongFileWriterTest : public ::testing::Test {
protected:
    // Every test starts with a valid encoded key; tests that need it missing or broken change the
    // file afterwards.
    void SetUp() override { WriteFile(keyPath, Encoded(kKeyTemplate)); }

    // track05b.mp3 in the source folder: `front` + audio + `back`.
    std::string Source(const std::string& front, const std::string& back) {
        // The source is rewritten on each call, so a test can change it between writes.
        WriteFile(mp3Path, front + audio + back);
        return mp3Path;
    }

    // The index picks the output name; an empty index falls back to the source base name.
    SongFileRequest Request(SongFileMode mode, std::string index = "12") {
        SongFileRequest request;
        // The log prints this row number plus one, as "(4)".
        request.source = {3, std::move(index), "/pane/dir"};
        request.mp3Path = mp3Path;
        request.mode = mode;
        request.keyFilePath = keyPath;
        request.targetDirectory = target.path();
        request.graphicsPath = graphicsPath;
        return request;
    }

    std::string Log() { return ReadFile(programDir.File("ZokaLog.txt")); }

    TempDir programDir;
    TempDir sourceDir;
    TempDir target;
    const std::string audio = Audio(3000);
    const std::string mp3Path = sourceDir.File("track05b.mp3");
    // The doubled slash still names the same file as programDir.File("key-qdx.bin"), which one
    // test removes.
    const std::string keyPath = programDir.path() + "//key-qdx.bin";
    const std::string graphicsPath = sourceDir.File("given.qdx");
    test::ScriptedPrompt prompt;
    LibraryCatalog catalog{prompt};
    // Log lines go to a file in the program folder and take their time from FixedTime.
    AppLog log{programDir.path() + "/", FixedTime};
    SongFileWriter writer{catalog, log, prompt, kStamp};
};

TEST_F(SongFileWriterTest, WritesTheFrameTableThenTheAudio) {
    Source("", TagBlockBytes());
    WriteFile(graphicsPath, std::string(64, 'G'));
    // WithGivenGraphics reads the graphics from request.graphicsPath, here 64 bytes of G.
    ASSERT_TRUE(writer.WriteSongFile(Request(SongFileMode::WithGivenGraphics)).ok());
    const std::string file = ReadFile(target.File("00012-qdx.mp3"));
    const SongFile song = Parse(file);
    ASSERT_EQ(song.ids(), kAllFrames);

    // TOPE and TPE1 both carry the singer, and TYER holds 2006 whatever year the tag block has.
    // TRCK holds 5 from the base track05b, and the full 30-byte comment is taken even with no zero
    // after it.
    const std::pair<const char*, std::string> texts[] = {
        {"TENC", std::string("\0ZOKA Raridozeva Inc.", 21)},
        {"WXXX", std::string("\0\0http://www.tunovex.example", 28)},
        {"TCOP", std::string(1, '\0')},
        {"TOPE", std::string("\0Anna", 5)},
        {"TCOM", std::string(1, '\0')},
        {"TCON", std::string(1, '\0')},
        {"TYER", std::string("\0002006", 5)},
        {"TALB", std::string("\0Best Of", 8)},
        {"TPE1", std::string("\0Anna", 5)},
        {"TRCK", std::string("\0005", 2)},
        {"COMM", std::string("\0eng\0Karaoke multiplex, thirty long", 35)},
        {"TIT2", std::string("\0Hello", 6)},
    };
    for (size_t i = 0; i < std::size(texts); ++i) {
        EXPECT_EQ(song.frames[i].content, texts[i].second) << texts[i].first;
        // Only TENC sets a flag: 0x4000, the discard-when-altered bit in the first flag byte.
        EXPECT_EQ(song.frames[i].flags, i == 0 ? 0x4000 : 0) << texts[i].first;
    }

    const Frame& key = song.frames[12];
    // The key frame is a 14-character owner text followed by the encoded key with its labels
    // filled: the source's file name as input name and the full output path as output name.
    ASSERT_TRUE(key.content.starts_with("(KeyGenerator)"));
    EXPECT_EQ(Decoded(key.content.substr(14)),
              "Test key\r\nExtenstion type: mp3+qdx\r\nInput Name: track05b.mp3\r\nOutput Name: " +
                  target.File("00012-qdx.mp3") +
                  "\r\nModfiy date: Apr  2 2007\r\nModfiy time: 19:12:11\r\n");

    // A 64-byte graphics file is padded to 512; it and the audio start on 512-byte boundaries.
    const Frame& graphics = song.frames[13];
    const std::string owner =
        "(ZOKA.QDX) file_size:00000200h,file_name:track05b.qdx,file_type:mp3+qdx,";
    ASSERT_TRUE(graphics.content.starts_with(owner));
    const size_t zero = graphics.content.find('\0');
    // Only tilde fill bytes sit between the owner text and the zero.
    EXPECT_EQ(graphics.content.find_first_not_of('~', owner.size()), zero);
    const size_t graphicsAt = graphics.offset + zero + 1;
    EXPECT_EQ(graphicsAt % 512, 0u);
    EXPECT_EQ(file.substr(graphicsAt, 512), std::string(64, 'G') + std::string(448, '\0'));
    // The tag also ends on a 512 boundary, so the audio starts aligned.
    EXPECT_EQ((10 + song.tagSize) % 512, 0u);
    // The source's trailing tag block stays at the end of the audio.
    EXPECT_EQ(song.audio, audio + TagBlockBytes());
    EXPECT_TRUE(writer.result().keyFrame && writer.result().graphicsFrame);
    EXPECT_TRUE(prompt.requests.empty());
}

TEST_F(SongFileWriterTest, SourceId3v2TagIsDroppedAndItsTagBlockKept) {
    // A version 4 tag of 20 bytes in front of the source.
    const std::string oldTag = std::string("ID3\4\0\0\0\0\0\x14", 10) + std::string(20, 'o');
    Source(oldTag, TagBlockBytes());
    ASSERT_TRUE(writer.WriteSongFile(Request(SongFileMode::TextFramesOnly)).ok());
    const SongFile song = Parse(ReadFile(target.File("00012-qdx.mp3")));
    // TextFramesOnly writes the twelve text frames and no PRIV frame.
    EXPECT_EQ(song.frames.size(), 12u);
    EXPECT_EQ(song.audio, audio + TagBlockBytes());
}

TEST_F(SongFileWriterTest, Id3v2SizePastTheEndTakesTheWholeSourceAsAudio) {
    // Size bytes 0, 0, 0x7F, 0x7F give 16383, more than the file holds, so the header and all
    // after it are copied as audio.
    const std::string header("ID3\3\0\0\0\0\x7F\x7F", 10);
    Source(header, "");
    ASSERT_TRUE(writer.WriteSongFile(Request(SongFileMode::TextFramesOnly)).ok());
    const SongFile song = Parse(ReadFile(target.File("00012-qdx.mp3")));
    EXPECT_EQ(song.audio, header + audio);
}

TEST_F(SongFileWriterTest, NamesTheSongByIndexOrBaseAndAddsItsEntry) {
    Source("", TagBlockBytes());
    // Index "12" is written as five digits; the second call, with no index, names the file after
    // the source base.
    ASSERT_TRUE(writer.WriteSongFile(Request(SongFileMode::TextFramesOnly, "12")).ok());
    ASSERT_TRUE(writer.WriteSongFile(Request(SongFileMode::TextFramesOnly, "")).ok());
    EXPECT_TRUE(std::filesystem::exists(target.File("00012-qdx.mp3")));
    EXPECT_EQ(writer.result().outputPath, target.File("track05b-qdx.mp3"));
    EXPECT_TRUE(std::filesystem::exists(target.File("track05b-qdx.mp3")));

    // Entries follow the order of the writes; the named song carries 0 where the numbered one
    // carries 12, and its base name where that one has "00012".
    LibraryEntry numbered{3, 12, "00012", "Hello", "Anna", 12};
    LibraryEntry named{3, 0, "track05b", "Hello", "Anna", 0};
    EXPECT_EQ(catalog.entries(), (std::vector<LibraryEntry>{numbered, named}));
    // Nothing but the two song files is left in the target folder.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(target.path()),
                            std::filesystem::directory_iterator()),
              2);
}

TEST_F(SongFileWriterTest, LogLineNamesRowPaneSourceOutputTitleAndSinger) {
    Source("", TagBlockBytes());
    ASSERT_TRUE(writer.WriteSongFile(Request(SongFileMode::TextFramesOnly)).ok());
    // The log line holds the time, the row plus one in brackets, the pane folder with the source
    // base, the output path, then title and singer.
    EXPECT_EQ(Log(), "2026:01:02 00:00:00 - (4)/pane/dir/track05b -> " +
                         target.File("00012-qdx.mp3") + " (Hello : Anna)\r\n");
}

TEST_F(SongFileWriterTest, SourceWithoutTagBlockGivesEmptyTextFrames) {
    // No tag in front and no tag block at the end.
    Source("", "");
    ASSERT_TRUE(writer.WriteSongFile(Request(SongFileMode::TextFramesOnly)).ok());
    const SongFile song = Parse(ReadFile(target.File("00012-qdx.mp3")));
    for (const char* id : {"TOPE", "TALB", "TPE1", "TIT2"}) {
        // Text frames fed from the tag block fall back to a lone encoding byte.
        EXPECT_EQ(song.Find(id)->content, std::string(1, '\0')) << id;
    }
    // The comment frame keeps its language and zero even with no text.
    EXPECT_EQ(song.Find("COMM")->content, std::string("\0eng\0", 5));
    EXPECT_EQ(song.audio, audio);
    // Empty title and singer leave only the separator in the log.
    EXPECT_TRUE(Log().ends_with("( : )\r\n"));
    EXPECT_EQ(catalog.entries().at(0).title, "");
}

TEST_F(SongFileWriterTest, MissingKeyFileWarnsOnceAndLeavesItsFrameOut) {
    Source("", TagBlockBytes());
    WriteFile(graphicsPath, "GG");
    // Removing the key after SetUp leaves the writer without a key file.
    std::filesystem::remove(programDir.File("key-qdx.bin"));
    ASSERT_TRUE(writer.WriteSongFile(Request(SongFileMode::WithGivenGraphics)).ok());
    // One warning is shown, and the song file is still written.
    ASSERT_EQ(prompt.requests.size(), 1u);
    EXPECT_EQ(prompt.requests[0].text, "Key-Generator file not found !");
    EXPECT_EQ(prompt.requests[0].caption, "Tunovex");
    EXPECT_EQ(prompt.requests[0].icon, PromptIcon::Warning);
    const SongFile song = Parse(ReadFile(target.File("00012-qdx.mp3")));
    // Only the key frame is missing; the graphics frame still keeps the tag end on a 512 boundary.
    EXPECT_EQ(song.frames.size(), 13u);
    EXPECT_NE(song.Find("PRIV", "(ZOKA.QDX)"), nullptr);
    EXPECT_EQ((10 + song.tagSize) % 512, 0u);
}

TEST_F(SongFileWriterTest, KeyBlocksThatCannotBeUsedLeaveTheirFrameOutSilently) {
    Source("", TagBlockBytes());
    std::string broken = Encoded(kKeyTemplate);
    // Flipping one bit inside the encoded block makes it fail to decode.
    broken[10] ^= 1;
    WriteFile(keyPath, broken);
    ASSERT_TRUE(writer.WriteSongFile(Request(SongFileMode::WithGivenGraphics)).ok());
    // A key that fails to decode shows no prompt; the check further down covers both cases.
    EXPECT_FALSE(writer.result().keyFrame);

    // A key text that outgrows the codec with a long output path.
    WriteFile(keyPath, Encoded(kKeyTemplate));
    // Five folders of 200 characters make the output path over a thousand characters, and that
    // path goes into the key text.
    std::string deep = target.path();
    for (int i = 0; i < 5; ++i) {
        deep += "/" + std::string(200, 'd');
    }
    std::filesystem::create_directories(deep);
    SongFileRequest request = Request(SongFileMode::WithGivenGraphics);
    request.targetDirectory = deep;
    ASSERT_TRUE(writer.WriteSongFile(request).ok());
    EXPECT_FALSE(writer.result().keyFrame);
    // The song file is still written without the key frame.
    EXPECT_TRUE(writer.result().written);
    EXPECT_TRUE(prompt.requests.empty());
}

TEST_F(SongFileWriterTest, GraphicsFileBesideTheSourceOrNone) {
    Source("", TagBlockBytes());
    // WithGraphics looks for a .qdx file named after the source, beside it. With none there, the
    // song gets no graphics frame and no prompt is shown.
    ASSERT_TRUE(writer.WriteSongFile(Request(SongFileMode::WithGraphics)).ok());
    EXPECT_FALSE(writer.result().graphicsFrame);
    // Twelve text frames and the key frame.
    EXPECT_EQ(Parse(ReadFile(target.File("00012-qdx.mp3"))).frames.size(), 13u);

    // Found in any letter case, as the names were on the original file system.
    WriteFile(sourceDir.File("TRACK05B.QDX"), "graphics");
    ASSERT_TRUE(writer.WriteSongFile(Request(SongFileMode::WithGraphics)).ok());
    const std::string file = ReadFile(target.File("00012-qdx.mp3"));
    const SongFile song = Parse(file);
    ASSERT_EQ(song.ids(), kAllFrames);
    const Frame& graphics = song.frames[13];
    // The graphics bytes start just after the zero that ends the fill.
    EXPECT_EQ(file.substr(graphics.offset + graphics.content.find('\0') + 1, 8), "graphics");
    EXPECT_TRUE(prompt.requests.empty());
}

TEST_F(SongFileWriterTest, UnreadableGraphicsFileStopsTheSongFile) {
    Source("", TagBlockBytes());
    SongFileRequest request = Request(SongFileMode::WithGivenGraphics);
    request.graphicsPath = sourceDir.path();  // there, but cannot be read as a file
    // Reading the graphics fails before anything is created: an error prompt, IoError, an empty
    // target folder and no catalog entry.
    EXPECT_EQ(writer.WriteSongFile(request).code(), StatusCode::IoError);
    ASSERT_EQ(prompt.requests.size(), 1u);
    EXPECT_EQ(prompt.requests[0].icon, PromptIcon::Error);
    EXPECT_TRUE(std::filesystem::is_empty(target.path()));
    EXPECT_TRUE(catalog.entries().empty());
}

TEST_F(SongFileWriterTest, ModeNothingWritesOnlyTheLogLine) {
    Source("", TagBlockBytes());
    // Nothing mode creates no song file and no entry; the log line has an empty output path, hence
    // the two spaces after the arrow.
    ASSERT_TRUE(writer.WriteSongFile(Request(SongFileMode::Nothing)).ok());
    EXPECT_TRUE(std::filesystem::is_empty(target.path()));
    EXPECT_TRUE(catalog.entries().empty());
    EXPECT_EQ(Log(), "2026:01:02 00:00:00 - (4)/pane/dir/track05b ->  (Hello : Anna)\r\n");
}

TEST_F(SongFileWriterTest, OutputThatCannotBeCreatedIsReportedAndNotEntered) {
    Source("", TagBlockBytes());
    SongFileRequest request = Request(SongFileMode::TextFramesOnly);
    // A folder that does not exist makes the create fail.
    request.targetDirectory = target.File("missing");
    const Status status = writer.WriteSongFile(request);
    EXPECT_EQ(status.code(), StatusCode::IoError);
    ASSERT_EQ(prompt.requests.size(), 1u);
    // The prompt adds the system's error text after a blank line.
    EXPECT_EQ(prompt.requests[0].text, "File Create Error !\n\nNo such file or directory");
    EXPECT_EQ(prompt.requests[0].caption, "Tunovex");
    EXPECT_EQ(prompt.requests[0].icon, PromptIcon::Error);
    EXPECT_TRUE(catalog.entries().empty());
    // The log line is written before the create fails, so it still names the path that was tried.
    EXPECT_NE(Log().find("-> " + target.File("missing/00012-qdx.mp3")), std::string::npos);
}

TEST_F(SongFileWriterTest, RefusesMissingSourcesAndIndexNumbersOutOfRange) {
    // With no source file yet the result is NotFound, and no log file is created at all.
    EXPECT_EQ(writer.WriteSongFile(Request(SongFileMode::WithGraphics)).code(),
              StatusCode::NotFound);
    EXPECT_FALSE(std::filesystem::exists(programDir.File("ZokaLog.txt")));
    Source("", "");
    std::string expectedLog;
    // Zero, anything above 49999, a text with no digits and a digit string far past the limit are
    // all refused.
    const std::vector<std::string> indexes = {"0", "50000", "abc", "99999999999999"};
    for (const std::string& index : indexes) {
        const std::string text = "Index number out of range (1 to 49999) : " + index +
                                 "\n\nNo song file written for track05b.mp3";
        const size_t shown = prompt.requests.size();
        const Status status = writer.WriteSongFile(Request(SongFileMode::WithGraphics, index));
        // The status message and the warning prompt share one text; each refusal also adds a log
        // line with that text starting in lower case.
        EXPECT_EQ(status.code(), StatusCode::InvalidInput) << index;
        EXPECT_EQ(status.message(), text);
        ASSERT_EQ(prompt.requests.size(), shown + 1) << index;
        EXPECT_EQ(prompt.requests.back().text, text);
        EXPECT_EQ(prompt.requests.back().caption, "Tunovex");
        EXPECT_EQ(prompt.requests.back().icon, PromptIcon::Warning);
        expectedLog +=
            "2026:01:02 00:00:00 - (4)/pane/dir/track05b -> index number out of "
            "range (1 to 49999) : " +
            index + "\r\n";
    }
    // No refused call writes a file or adds an entry.
    EXPECT_TRUE(std::filesystem::is_empty(target.path()));
    EXPECT_TRUE(catalog.entries().empty());
    EXPECT_EQ(Log(), expectedLog);
    // Read as the encode job reads Format texts: leading blanks, digits up to anything else.
    ASSERT_TRUE(writer.WriteSongFile(Request(SongFileMode::TextFramesOnly, " 7b")).ok());
    // " 7b" reads as 7 and is padded to five digits.
    EXPECT_EQ(writer.result().outputPath, target.File("00007-qdx.mp3"));
}

TEST_F(SongFileWriterTest, RewritingASongReplacesItWhole) {
    // A much larger file already sits at the output name.
    WriteFile(target.File("00012-qdx.mp3"), std::string(100000, 'x'));
    Source("", "");
    ASSERT_TRUE(writer.WriteSongFile(Request(SongFileMode::TextFramesOnly)).ok());
    // The new file replaces it whole: the audio ends where the source does, with none of the old
    // bytes left.
    EXPECT_EQ(Parse(ReadFile(target.File("00012-qdx.mp3"))).audio, audio);
}

}  // namespace
}  // namespace tunovex
