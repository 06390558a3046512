/*
 * Tests RawCaptureSplitter, which reads a raw capture of whole sectors and writes two files: a
 * wave of each sector's audio and a ".rw" stream of 16-byte graphics records converted from the
 * subcode. SplitFile works in chunks and pumps the callback between them. Progress is reported
 * there, and a stop request is confirmed through the prompt. BinaryDataSplit also derives its
 * outputs in a temp folder and starts an Mp3Encoder on the wave. MakeBin, AudioOf and WaveOf build
 * the capture and its expected wave, and FakeEncoder records the order of calls.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "encode/Mp3Encoder.h"
#include "encode/RawCaptureSplitter.h"
#include "encode/SubcodeConverter.h"
#include "encode/WaveHeader.h"
#include "tests/support/RecordingSplitProgress.h"
#include "tests/support/ScriptedPrompt.h"
#include "tests/support/SubcodeFixture.h"
#include "tests/support/TempDir.h"

namespace tunovex {
namespace {

using test::MakeBlock;
using test::MakePack;

// Sector i carries one border preset pack (a record per sector) and three packs without one.
std::string MakeBin(uint32_t sectors, size_t trailingBytes = 0) {
    std::string bin;
    for (uint32_t i = 0; i < sectors; ++i) {
        bin += test::MakeSector(
            i, MakeBlock(MakePack(0x09, 2, {static_cast<uint8_t>(i & 0x0F)}), test::EmptyPack(),
                         MakePack(0x09, 28), test::EmptyPack()));
    }
    // The trailing bytes form an incomplete sector, which the splitter must skip.
    return bin + std::string(trailingBytes, '\x55');
}

std::string AudioOf(const std::string& bin, uint32_t sectors) {
    std::string audio;
    for (uint32_t i = 0; i < sectors; ++i) {
        // Each raw sector of kRawSectorSize bytes begins with kSectorAudioSize bytes of audio; the
        // rest, holding the subcode, is left out.
        audio += bin.substr(i * kRawSectorSize, kSectorAudioSize);
    }
    return audio;
}

std::string WaveOf(const std::string& bin, uint32_t sectors) {
    // The header declares the adjusted data size, and padCount zero bytes fill the audio up to it.
    const WaveDataSize size = AdjustWaveDataSize(sectors * kSectorAudioSize);
    const auto header = MakeWaveHeader(size.dataSize);
    return std::string(header.begin(), header.end()) + AudioOf(bin, sectors) +
           std::string(size.padCount, '\0');
}

class FakeEncoder : public Mp3Encoder {
public:
    void SetEvents(Mp3EncoderEvents*) override {}
    int16_t SetFiles(const std::string& wav, const std::string& mp3) override {
        calls.push_back("SetFiles " + wav + " " + mp3);
        return 0;
    }
    void SetBitRate(int32_t rate) override {
        calls.push_back("SetBitRate " + std::to_string(rate));
    }
    int32_t GetTotal() override {
        calls.push_back("GetTotal");
        // A fixed value, so a test can see it passed on to the caller's total.
        return 77;
    }
    int16_t StartEncoding() override {
        calls.push_back("StartEncoding");
        return 0;
    }
    int16_t StopEncoding() override { return 0; }
    Status CompletionStatus() const override { return {}; }
    std::vector<std::string> calls;
};

class RawCaptureSplitterTest : public ::testing::Test {
protected:
    RawCaptureSplitter MakeSplitter() {
        return RawCaptureSplitter(converter, buffer, progress, pump, prompt);
    }
    std::vector<std::string> DirectoryNames() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
            names.push_back(entry.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        return names;
    }

    test::TempDir dir;
    int32_t sync = 0;
    // The lambda reads `sync` at each call, so a test may change it before splitting.
    SubcodeConverter converter{[this] { return sync; }};
    std::vector<uint8_t> buffer = std::vector<uint8_t>(kSectorBufferSize);
    test::RecordingSplitProgress progress;
    test::CallbackPump pump;
    test::ScriptedPrompt prompt;
};

TEST_F(RawCaptureSplitterTest, SplitsAudioAndRecordsAndIgnoresAPartialSector) {
    // With sync -1, each record's stamp is one less than its sector, held at 0 for sector 0, as
    // checked below.
    sync = -1;
    const std::string bin = MakeBin(3, 1000);
    test::WriteFile(dir.File("song.bin"), bin);
    RawCaptureSplitter splitter = MakeSplitter();
    ASSERT_TRUE(
        splitter.SplitFile(dir.File("song.bin"), dir.File("song.wav"), dir.File("song.rw")).ok());

    EXPECT_EQ(test::ReadFile(dir.File("song.wav")), WaveOf(bin, 3));
    const std::string records = test::ReadFile(dir.File("song.rw"));
    ASSERT_EQ(records.size(), 3u * 16);
    for (uint32_t i = 0; i < 3; ++i) {
        // Type 1 is the border preset, whose parameter is i & 0x0F, which equals i here.
        EXPECT_EQ(records[i * 16], 1) << i;  // border preset
        EXPECT_EQ(records[i * 16 + 1], static_cast<char>(i)) << i;
        EXPECT_EQ(records[i * 16 + 14], static_cast<char>(i == 0 ? 0 : i - 1)) << i;
    }
    // A split that fits in one chunk reports one status, at 100%, and the positions 0 then 100.
    EXPECT_EQ(progress.statuses,
              std::vector<std::string>{"Status : File splitting... Please wait, 100% Complete"});
    EXPECT_EQ(progress.positions, (std::vector<int>{0, 100}));
    EXPECT_TRUE(prompt.requests.empty());
    EXPECT_EQ(DirectoryNames(), (std::vector<std::string>{"song.bin", "song.rw", "song.wav"}));
}

TEST_F(RawCaptureSplitterTest, PadsTheAudioToTheAdjustedDataSize) {
    // 393 sectors make 16 chunks of 26 sectors (15 full, and a last chunk of 3). The first chunk
    // reports 26 * 100 / 393 = 6%.
    const std::string bin = MakeBin(393);
    test::WriteFile(dir.File("a.bin"), bin);
    RawCaptureSplitter splitter = MakeSplitter();
    ASSERT_TRUE(splitter.SplitFile(dir.File("a.bin"), dir.File("a.wav"), dir.File("a.rw")).ok());
    const std::string wave = test::ReadFile(dir.File("a.wav"));
    // A 44-byte header plus the adjusted data size, padding included.
    ASSERT_EQ(wave.size(), 44u + 0x000E1BB0);
    EXPECT_EQ(wave, WaveOf(bin, 393));
    // Chunks of 26 sectors: the percentage only ever grows.
    EXPECT_EQ(pump.rounds, 16);
    EXPECT_EQ(progress.statuses.size(), 16u);
    EXPECT_EQ(progress.statuses.front(), "Status : File splitting... Please wait, 6% Complete");
}

TEST_F(RawCaptureSplitterTest, ShortSourceGivesHeaderOnlyAndEmptyRecords) {
    // Fewer bytes than one raw sector: no sector is read, so the pump never runs.
    test::WriteFile(dir.File("a.bin"), std::string(2447, '\x09'));
    RawCaptureSplitter splitter = MakeSplitter();
    ASSERT_TRUE(splitter.SplitFile(dir.File("a.bin"), dir.File("a.wav"), dir.File("a.rw")).ok());
    EXPECT_EQ(test::ReadFile(dir.File("a.wav")), WaveOf("", 0));
    EXPECT_EQ(test::ReadFile(dir.File("a.rw")), "");
    EXPECT_EQ(pump.rounds, 0);
}

TEST_F(RawCaptureSplitterTest, ConfirmedStopRemovesBothOutputs) {
    test::WriteFile(dir.File("a.bin"), MakeBin(60));
    test::WriteFile(dir.File("a.wav"), "earlier");
    // A stop is requested in the first pump round; the scripted prompt, given no answers, lets the
    // stop go ahead.
    pump = test::CallbackPump([this](int round) { progress.stopRequested = round == 0; });
    RawCaptureSplitter splitter = MakeSplitter();
    const Status status =
        splitter.SplitFile(dir.File("a.bin"), dir.File("a.wav"), dir.File("a.rw"));

    EXPECT_EQ(status.code(), StatusCode::Cancelled);
    // The split ends after the first of its three chunks.
    EXPECT_EQ(pump.rounds, 1);
    ASSERT_EQ(prompt.requests.size(), 1u);
    EXPECT_EQ(prompt.requests[0].text, "Do you really want to cancel ?");
    EXPECT_EQ(prompt.requests[0].caption, "Tunovex");
    EXPECT_EQ(prompt.requests[0].icon, PromptIcon::Warning);
    EXPECT_EQ(prompt.requests[0].buttons, PromptButtons::OkCancel);
    EXPECT_EQ(progress.statuses.back(), "Status : Cancel by User.");
    EXPECT_EQ(progress.positions.back(), 0);
    // Both outputs are removed, including the "a.wav" written before the split.
    EXPECT_EQ(DirectoryNames(), std::vector<std::string>{"a.bin"});
}

TEST_F(RawCaptureSplitterTest, RefusedStopGoesOn) {
    const std::string bin = MakeBin(60);
    test::WriteFile(dir.File("a.bin"), bin);
    // The Cancel answer refuses the stop.
    prompt = test::ScriptedPrompt({PromptAnswer::Cancel});
    pump = test::CallbackPump([this](int round) {
        if (round == 0) {
            progress.stopRequested = true;
        }
    });
    RawCaptureSplitter splitter = MakeSplitter();
    ASSERT_TRUE(splitter.SplitFile(dir.File("a.bin"), dir.File("a.wav"), dir.File("a.rw")).ok());
    EXPECT_EQ(prompt.requests.size(), 1u);
    // A refused stop clears the request, so the split runs all three chunks of 60 sectors (26, 26
    // and 8).
    EXPECT_FALSE(progress.stopRequested);
    EXPECT_EQ(pump.rounds, 3);
    EXPECT_EQ(test::ReadFile(dir.File("a.wav")), WaveOf(bin, 60));
}

TEST_F(RawCaptureSplitterTest, UnreadableSourceOrUncreatableOutputIsReported) {
    RawCaptureSplitter splitter = MakeSplitter();
    // A missing source gives NotFound and a warning whose text names the file.
    EXPECT_EQ(splitter.SplitFile(dir.File("none.bin"), dir.File("a.wav"), dir.File("a.rw")).code(),
              StatusCode::NotFound);
    ASSERT_EQ(prompt.requests.size(), 1u);
    EXPECT_NE(prompt.requests[0].text.find("none.bin"), std::string::npos);
    EXPECT_EQ(prompt.requests[0].icon, PromptIcon::Warning);

    test::WriteFile(dir.File("a.bin"), MakeBin(2));
    // A ".rw" path in a missing folder cannot be created. The prompt names it, and no wave is left
    // behind either.
    EXPECT_FALSE(
        splitter.SplitFile(dir.File("a.bin"), dir.File("a.wav"), dir.File("no/such/a.rw")).ok());
    ASSERT_EQ(prompt.requests.size(), 2u);
    EXPECT_NE(prompt.requests[1].text.find("no/such/a.rw"), std::string::npos);
    EXPECT_EQ(DirectoryNames(), std::vector<std::string>{"a.bin"});
}

TEST_F(RawCaptureSplitterTest, BinaryDataSplitStartsTheEncoder) {
    test::WriteFile(dir.File("Song.1.bin"), MakeBin(2));
    const std::string temp = dir.File("temp");
    std::filesystem::create_directory(temp);
    // BinaryDataSplit must not act on a stop request left set from earlier: no prompt may appear.
    progress.stopRequested = true;  // left over from an earlier song
    FakeEncoder encoder;
    int32_t total = 0;
    RawCaptureSplitter splitter = MakeSplitter();
    ASSERT_TRUE(
        splitter.BinaryDataSplit(dir.File("Song.1.bin"), temp, encoder, 192000, total).ok());

    // Progress shows the file name without its folder.
    EXPECT_EQ(progress.fileNames, std::vector<std::string>{"Song.1.bin"});
    EXPECT_TRUE(prompt.requests.empty());
    EXPECT_EQ(total, 77);
    // The outputs go in `temp`, named by dropping only the last suffix of "Song.1.bin". The
    // encoder is set up and started in this order, and the 77 from GetTotal is passed out as
    // total.
    EXPECT_EQ(encoder.calls,
              (std::vector<std::string>{"SetFiles " + temp + "/Song.1.wav " + temp + "/Song.1.mp3",
                                        "SetBitRate 192000", "GetTotal", "StartEncoding"}));
    // The records file stays in temp after the split.
    EXPECT_TRUE(std::filesystem::exists(temp + "/Song.1.rw"));
}

TEST_F(RawCaptureSplitterTest, CancelledSplitStartsNoEncoding) {
    test::WriteFile(dir.File("a.bin"), MakeBin(2));
    // Every pump round asks to stop, and the prompt confirms.
    pump = test::CallbackPump([this](int) { progress.stopRequested = true; });
    FakeEncoder encoder;
    int32_t total = -1;
    RawCaptureSplitter splitter = MakeSplitter();
    EXPECT_EQ(
        splitter.BinaryDataSplit(dir.File("a.bin"), dir.path(), encoder, 128000, total).code(),
        StatusCode::Cancelled);
    // The cancelled split makes no encoder call, and total is reset to 0 from its starting value
    // of -1.
    EXPECT_TRUE(encoder.calls.empty());
    EXPECT_EQ(total, 0);
}

}  // namespace
}  // namespace tunovex
