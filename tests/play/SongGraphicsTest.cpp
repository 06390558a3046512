/*
 * Checks play::ReadSongGraphics and play::FindSongMedia. A .cdg, its .qdx graphics file and a song
 * file holding that graphics must all yield instructions that render identical pictures at every
 * sector, both for the demo songs and for a random stream taken through the encoders. Other tests
 * check that 16-bit record stamps unwrap into growing sectors, that out-of-order stamps are
 * sorted, and that damaged or foreign files give a status or warning naming the file. Read is the
 * shared helper that demands a read with no warning.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "core/AppLog.h"
#include "core/LibraryCatalog.h"
#include "core/TagBlock.h"
#include "encode/CdgFileConverter.h"
#include "encode/GraphicsFile.h"
#include "encode/GraphicsRecord.h"
#include "encode/SongFileWriter.h"
#include "encode/SubcodeConverter.h"
#include "play/CdgRenderer.h"
#include "play/SongGraphics.h"
#include "play/SongMedia.h"
#include "tests/play/CdgStreams.h"
#include "tests/play/DemoFolder.h"
#include "tests/support/RecordingSplitProgress.h"
#include "tests/support/ScriptedPrompt.h"
#include "tests/support/TempDir.h"

namespace tunovex {
namespace {

namespace fs = std::filesystem;
using play::SongGraphics;

// Accepts any of the three source kinds. A failed status or any warning fails the calling test,
// though the result is still returned.
SongGraphics Read(const std::string& path) {
    SongGraphics graphics;
    const Status status = play::ReadSongGraphics(path, graphics);
    EXPECT_TRUE(status.ok()) << status.message();
    EXPECT_EQ(graphics.warning, "") << path;
    return graphics;
}

// Renders every sector of the three sources and says where the first difference is.
void ExpectIdenticalFrames(const std::string& cdg, const std::string& qdx,
                           const std::string& song) {
    play::CdgRenderer fromCdg(Read(cdg).instructions);
    play::CdgRenderer fromQdx(Read(qdx).instructions);
    play::CdgRenderer fromSong(Read(song).instructions);
    // Renders one sector past the later of the .cdg and .qdx end sectors, so the state after the
    // last instruction is compared too. The song file's renderer does not widen this bound.
    const uint32_t end = std::max(fromCdg.endSector(), fromQdx.endSector()) + 1;
    // More than 50 instructions keeps the comparison from passing on nearly empty graphics.
    EXPECT_GT(fromQdx.instructionCount(), 50u);
    const auto same = [](const play::CdgPicture& a, const play::CdgPicture& b) {
        return std::equal(a.pixels(),
                          a.pixels() + play::CdgPicture::kWidth * play::CdgPicture::kHeight,
                          b.pixels());
    };
    // An ASSERT here returns from the helper at the first differing sector, so a mismatch reports
    // one sector, not every one after it.
    for (uint32_t sector = 0; sector <= end; ++sector) {
        const play::CdgPicture& picture = fromCdg.RenderAt(sector);
        ASSERT_TRUE(same(fromQdx.RenderAt(sector), picture)) << qdx << " at " << sector;
        ASSERT_TRUE(same(fromSong.RenderAt(sector), picture)) << song << " at " << sector;
    }
}

// The i-th base and DemoSongFile(i) must be the same song for the three sources to agree.
TEST(SongGraphicsTest, TheThreeSourcesOfTheDemoSongsRenderIdenticalFrames) {
    const std::vector<std::string> bases = test::DemoSongBases();
    for (size_t i = 0; i < bases.size(); ++i) {
        const std::string folder = test::DemoFolder() + "/";
        ExpectIdenticalFrames(folder + bases[i] + ".cdg", folder + bases[i] + ".qdx",
                              folder + test::DemoSongFile(i));
    }
}

// A generated stream through the encode road: .cdg -> record stream -> .qdx -> song file.
TEST(SongGraphicsTest, TheThreeSourcesOfAGeneratedStreamRenderIdenticalFrames) {
    test::TempDir dir;
    test::StreamOptions options;
    options.seed = 11;
    options.instructions = 1500;
    options.seconds = 30;
    options.channelBits = false;
    options.verticalOffsets = true;
    options.diagonalCopies = true;
    test::WriteFile(dir.File("song.cdg"), test::RandomCdgStream(options));

    SubcodeConverter converter([] { return 0; });
    test::RecordingSplitProgress progress;
    test::ScriptedPrompt prompt;
    // The .cdg becomes the record stream song.rw, and WriteGraphicsFile then writes song.qdx
    // beside it, which the song writer takes as its given graphics.
    CdgFileConverter cdg(converter, progress, prompt);
    ASSERT_TRUE(cdg.ConvertCdgFile(dir.File("song.cdg"), dir.File("song.rw")).ok());
    ASSERT_TRUE(WriteGraphicsFile(dir.File("song.rw")).ok());

    // Any bytes serve as the audio; the writer copies them after the tag.
    test::WriteFile(dir.File("song.mp3"), std::string(4000, '\x55'));
    LibraryCatalog catalog(prompt);
    AppLog log(dir.path() + "/");
    SongFileWriter writer(catalog, log, prompt);
    SongFileRequest request;
    request.mp3Path = dir.File("song.mp3");
    request.mode = SongFileMode::WithGivenGraphics;
    request.graphicsPath = dir.File("song.qdx");
    request.keyFilePath = dir.File("none.bin");
    // The writer places the song in targetDirectory, which must exist first, and
    // result().outputPath names the file it wrote.
    request.targetDirectory = dir.File("out");
    fs::create_directory(request.targetDirectory);
    ASSERT_TRUE(writer.WriteSongFile(request).ok());
    // Without a graphics frame the song file would have no graphics to compare.
    ASSERT_TRUE(writer.result().graphicsFrame);

    ExpectIdenticalFrames(dir.File("song.cdg"), dir.File("song.qdx"), writer.result().outputPath);
}

TEST(SongGraphicsTest, TimeStampsGoOnPastTheirSixteenBits) {
    test::TempDir dir;
    std::string records;
    // The stamps wrap after 65535, so the reader must count the wrap: the sectors become 65534 to
    // 65537, and the repeated stamp 1 stays a second instruction at the same sector.
    for (const uint16_t stamp : {65534, 65535, 0, 1, 1}) {
        GraphicsRecord record;
        record.bytes[0] = static_cast<uint8_t>(GraphicsRecordType::BorderPreset);
        record.bytes[1] = static_cast<uint8_t>(stamp & 0x0F);
        record.SetTimeStamp(stamp);
        records.append(record.bytes.begin(), record.bytes.end());
    }
    test::WriteFile(dir.File("a.rw"), records);
    ASSERT_TRUE(WriteGraphicsFile(dir.File("a.rw")).ok());
    const SongGraphics graphics = Read(dir.File("a.qdx"));
    std::vector<uint32_t> sectors;
    for (const play::CdgInstruction& in : graphics.instructions) {
        sectors.push_back(in.sector);
    }
    EXPECT_EQ(sectors, (std::vector<uint32_t>{65534, 65535, 65536, 65537, 65537}));
    // The length is one past the last instruction's sector: 65537 + 1.
    EXPECT_EQ(graphics.lengthSectors, 65538u);
}

TEST(SongGraphicsTest, AStampThatStepsBackStillPlaysInSectorOrderToTheLastSector) {
    test::TempDir dir;
    std::string records;
    // Stamp 3 after 9 is taken as an earlier sector, not as a wrap past 65535, so the instructions
    // are sorted to 3, 5, 9.
    for (const uint16_t stamp : {5, 9, 3}) {
        GraphicsRecord record;
        record.bytes[0] = static_cast<uint8_t>(GraphicsRecordType::BorderPreset);
        record.bytes[1] = static_cast<uint8_t>(stamp);
        record.SetTimeStamp(stamp);
        records.append(record.bytes.begin(), record.bytes.end());
    }
    test::WriteFile(dir.File("a.rw"), records);
    ASSERT_TRUE(WriteGraphicsFile(dir.File("a.rw")).ok());
    const SongGraphics graphics = Read(dir.File("a.qdx"));
    std::vector<uint32_t> sectors;
    for (const play::CdgInstruction& in : graphics.instructions) {
        sectors.push_back(in.sector);
    }
    EXPECT_EQ(sectors, (std::vector<uint32_t>{3, 5, 9}));
    // Each record's data byte equals its stamp, so 9 here shows that whole records moved in the
    // sort. The length is 9 + 1.
    EXPECT_EQ(graphics.instructions[2].data[0], 9u);
    EXPECT_EQ(graphics.lengthSectors, 10u);
}

TEST(SongGraphicsTest, DamagedFilesGiveAClearMessageOrWhatTheyStillHold) {
    test::TempDir dir;
    // A graphics file whose header promises four records but holds two.
    std::string records(32, '\0');
    records[16] = static_cast<char>(GraphicsRecordType::BorderPreset);
    test::WriteFile(dir.File("full.rw"), records + records);
    ASSERT_TRUE(WriteGraphicsFile(dir.File("full.rw")).ok());
    const std::string full = test::ReadFile(dir.File("full.qdx"));
    // Keeps 48 bytes, enough for the header and two of the four records, so the read succeeds with
    // a warning and two instructions.
    test::WriteFile(dir.File("short.qdx"), full.substr(0, 16 + 32));
    // A song file whose tag claims more than the file holds, and one with no graphics frame.
    test::WriteFile(dir.File("long-qdx.mp3"),
                    std::string("ID3\3\0\0\x7F\x7F\x7F\x7F", 10) + "PRIV\0\0\0\x20\0\0(ZOKA.QDX)");
    test::WriteFile(dir.File("plain-qdx.mp3"), std::string(3000, '\x55'));
    // Two whole 96-byte subcode blocks plus 50 stray bytes: the tail earns a warning, and the
    // zeroed blocks give no instructions.
    test::WriteFile(dir.File("part.cdg"), std::string(96 * 2 + 50, '\0'));
    test::WriteFile(dir.File("text.qdx"), "not graphics at all");
    test::WriteFile(dir.File("notes.txt"), "words");

    struct Case {
        std::string name;
        StatusCode code;
        std::string message;  // part of the message, or of the warning when the code is Ok
        size_t instructions;
    };
    // Ok cases still carry a warning. NotFound covers a missing file and song files with no
    // graphics found, InvalidInput covers a .qdx that is not graphics, and Unsupported covers an
    // extension that names no song kind.
    const Case cases[] = {
        {"short.qdx", StatusCode::Ok, "short.qdx is cut short", 2},
        {"part.cdg", StatusCode::Ok, "part.cdg ends in a part of a subcode block", 0},
        {"long-qdx.mp3", StatusCode::NotFound, "long-qdx.mp3 holds no graphics", 0},
        {"plain-qdx.mp3", StatusCode::NotFound, "plain-qdx.mp3 holds no graphics", 0},
        {"text.qdx", StatusCode::InvalidInput, "text.qdx is not a graphics file", 0},
        {"gone.cdg", StatusCode::NotFound, "gone.cdg", 0},
        {"notes.txt", StatusCode::Unsupported, "notes.txt is not a song with graphics", 0},
    };
    for (const Case& c : cases) {
        SongGraphics graphics;
        const Status status = play::ReadSongGraphics(dir.File(c.name), graphics);
        EXPECT_EQ(status.code(), c.code) << c.name << ": " << status.message();
        // On Ok the expected text is looked for in the warning, otherwise in the status message.
        const std::string& text = status.ok() ? graphics.warning : status.message();
        EXPECT_NE(text.find(c.message), std::string::npos) << c.name << ": " << text;
        EXPECT_EQ(graphics.instructions.size(), c.instructions) << c.name;
    }
}

TEST(SongGraphicsTest, SongMediaFindsThePartnerAudioInAnyLetterCase) {
    test::TempDir dir;
    test::WriteFile(dir.File("a.cdg"), "");
    TagBlock tag = TagBlock::Blank();
    tag.SetTitle("Night Train");
    tag.SetSinger("Ada");
    // The tag block follows 500 bytes of filler, so the title and singer can only come from the
    // end of the file.
    test::WriteFile(dir.File("A.MP3"),
                    std::string(500, '\x55') + std::string(tag.bytes().data(), TagBlock::kSize));
    test::WriteFile(dir.File("b.qdx"), "");
    test::WriteFile(dir.File("00007-qdx.mp3"), "");

    play::SongMedia media;
    // There is no a.mp3, only A.MP3, so the partner lookup must ignore letter case.
    ASSERT_TRUE(play::FindSongMedia(dir.File("a.cdg"), media).ok());
    EXPECT_EQ(media.audioPath, dir.File("A.MP3"));
    EXPECT_EQ(media.title, "Night Train");
    EXPECT_EQ(media.singer, "Ada");

    ASSERT_TRUE(play::FindSongMedia(dir.File("b.qdx"), media).ok());
    // A missing partner is no error: the status stays Ok, audioPath is empty and audioProblem
    // names the expected file.
    EXPECT_EQ(media.audioPath, "");
    EXPECT_EQ(media.audioProblem, "its audio b.mp3 is missing");

    // A song file is its own audio. The same media is reused here, so the earlier title must be
    // cleared when this empty file has no tag.
    ASSERT_TRUE(play::FindSongMedia(dir.File("00007-qdx.mp3"), media).ok());
    EXPECT_EQ(media.audioPath, dir.File("00007-qdx.mp3"));
    EXPECT_EQ(media.title, "");

    // An unknown extension is Unsupported, while a known extension whose file is absent is
    // NotFound.
    EXPECT_EQ(play::FindSongMedia(dir.File("a.mp3x"), media).code(), StatusCode::Unsupported);
    EXPECT_EQ(play::FindSongMedia(dir.File("c.cdg"), media).code(), StatusCode::NotFound);
}

}  // namespace
}  // namespace tunovex
