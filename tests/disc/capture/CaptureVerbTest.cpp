/*
 * Runs the built tunovex-cli "capture" verb against a simulated SCSI drive, selected through the
 * TUNOVEX_SCSI environment variable, holding the demo disc either clean or with injected faults.
 * Each captured WAV is checked against mpg123's decode of the source MP3 followed by zero bytes,
 * and each R-W records file against what the cdg2rw verb makes from the song's .cdg file. Fault
 * and argument cases check the exit code, the message on stderr and which files are left behind.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "encode/WaveHeader.h"
#include "tests/play/DemoDiscs.h"
#include "tests/play/DemoFolder.h"
#include "tests/support/RunProcess.h"
#include "tests/support/TempDir.h"

namespace tunovex::test {
namespace {

namespace fs = std::filesystem;

// The demo disc in a simulated drive, with and without faults.
class CaptureVerbTest : public ::testing::Test {
protected:
    // Prepends the verb and sets TUNOVEX_SCSI to "sim:" plus the disc description, so the CLI
    // reads the simulated drive; the clean demo disc is the default.
    ProcessResult Capture(const std::vector<std::string>& args,
                          const std::string& discs = CleanDemoDisc()) {
        std::vector<std::string> all = {"capture"};
        all.insert(all.end(), args.begin(), args.end());
        return RunProcess(BuiltProgram("tunovex-cli"), all, {{"TUNOVEX_SCSI", "sim:" + discs}});
    }

    // Runs the CLI without the simulated drive, for verbs that work on files only (cdg2rw, qdx).
    static ProcessResult Cli(const std::vector<std::string>& args) {
        return RunProcess(BuiltProgram("tunovex-cli"), args);
    }

    // Song indices count from 0 while track numbers count from 1, so track k+1 is song k.
    static std::string Song(size_t index, const char* extension) {
        return DemoFolder() + "/" + DemoSongBases()[index] + extension;
    }

    // The song's audio as mpg123 decodes it.
    static std::string SourceAudio(size_t index) {
        // "-s" makes mpg123 write raw samples to stdout; EXPECT is used here because gtest's
        // ASSERT cannot return from a function that returns a value.
        const ProcessResult decoded =
            RunProcess("/usr/bin/mpg123", {"-q", "-s", Song(index, ".mp3")});
        EXPECT_EQ(decoded.exitCode, 0) << decoded.err;
        return decoded.out;
    }

    // A WAV file of the whole track: the song's audio, then silence up to the track's end (the
    // longer of audio and graphics), then the header's padding.
    static void ExpectTrackAudio(const std::string& wave, size_t index) {
        const std::string source = SourceAudio(index);
        const size_t cdgSize = fs::file_size(Song(index, ".cdg"));
        // The track length in sectors is the larger of the audio rounded up to 2352-byte sectors
        // and the graphics rounded up to 96-byte sub-code blocks; e.g. 2353 audio bytes give 2
        // sectors and 288 CDG bytes give 3, so 3 sectors.
        const auto sectors =
            static_cast<uint32_t>(std::max((source.size() + 2351) / 2352, (cdgSize + 95) / 96));
        // The file must be exactly 44 header bytes plus dataSize, which includes any padding
        // AdjustWaveDataSize adds.
        const WaveDataSize size = AdjustWaveDataSize(sectors * 2352);
        const auto header = MakeWaveHeader(size.dataSize);
        ASSERT_EQ(wave.size(), 44 + size_t{size.dataSize}) << "track " << index + 1;
        EXPECT_TRUE(wave.compare(0, 44, std::string(header.begin(), header.end())) == 0);
        EXPECT_TRUE(wave.compare(44, source.size(), source) == 0) << "track " << index + 1;
        // Everything after the decoded audio, both the silence and the padding, must be zero
        // bytes.
        EXPECT_EQ(wave.find_first_not_of('\0', 44 + source.size()), std::string::npos);
    }

    // A fresh temporary folder per test holds every output file.
    TempDir out;
};

TEST_F(CaptureVerbTest, EveryTrackOfTheDemoDiscGivesItsSongBack) {
    if (!fs::exists("/usr/bin/mpg123")) {
        GTEST_SKIP() << "mpg123 is not installed (scripts/setup.sh installs it)";
    }
    const size_t songs = DemoSongBases().size();
    ASSERT_EQ(songs, 8u);
    for (size_t k = 0; k < songs; ++k) {
        const std::string track = std::to_string(k + 1);
        const std::string wave = out.File(track + ".wav");
        const std::string records = out.File(track + ".rw");
        const ProcessResult run = Capture({track, wave, records});
        ASSERT_EQ(run.exitCode, 0) << run.err;
        // On success stdout lists each written file on its own line, WAV first.
        EXPECT_EQ(run.out, wave + "\n" + records + "\n");
        EXPECT_NE(run.err.find("Status : (1/1) File capturing... Please wait, 100% Complete\n"),
                  std::string::npos);
        ExpectTrackAudio(ReadFile(wave), k);

        const std::string converted = out.File(track + "-cdg.rw");
        // The captured records must equal, byte for byte, the conversion of the song's own
        // graphics file.
        ASSERT_EQ(Cli({"cdg2rw", Song(k, ".cdg"), converted}).exitCode, 0);
        EXPECT_TRUE(ReadFile(records) == ReadFile(converted)) << "track " << track;
        // The qdx verb writes beside the records file, swapping the extension for .qdx, and prints
        // that path.
        const ProcessResult qdx = Cli({"qdx", records});
        ASSERT_EQ(qdx.exitCode, 0) << qdx.err;
        EXPECT_EQ(qdx.out, out.File(track + ".qdx") + "\n");
        EXPECT_TRUE(ReadFile(out.File(track + ".qdx")) == ReadFile(Song(k, ".qdx")))
            << "track " << track;
    }
}

TEST_F(CaptureVerbTest, TheSyncValueShiftsTheRecordsAsTheCdgConversionDoes) {
    // One negative and one positive sync value; speed index 255 is the "max" entry of the speed
    // list.
    for (const char* sync : {"-3", "5"}) {
        const std::string records = out.File(std::string(sync) + ".rw");
        const ProcessResult run =
            Capture({"--sync", sync, "--speed", "255", "2", out.File("2.wav"), records});
        ASSERT_EQ(run.exitCode, 0) << run.err;
        const std::string converted = out.File(std::string(sync) + "-cdg.rw");
        ASSERT_EQ(Cli({"cdg2rw", Song(1, ".cdg"), converted, "--sync", sync}).exitCode, 0);
        EXPECT_TRUE(ReadFile(records) == ReadFile(converted)) << sync;
    }
}

TEST_F(CaptureVerbTest, AMediumErrorEndsWithTheErrorAndKeepsWhatWasRead) {
    // Track 1 starts at LBA 0; the error sits in its third request.
    const ProcessResult run =
        Capture({"1", out.File("1.wav"), out.File("1.rw")}, FaultyDemoDisc("medium-error=60"));
    EXPECT_EQ(run.exitCode, 1);
    // Reads go in requests of 26 sectors (0–25, 26–51, 52–77), so the third request is the one
    // reported.
    EXPECT_NE(run.err.find("\nError: Unable to read DATA sectors 52 to 77 on device 0:0:0\n"
                           "Read/Write error or bad medium detected (04h 00h 02h 03h 11h 00h)\n"),
              std::string::npos)
        << run.err;
    // Only the 52 sectors read before the failing request reach the WAV, after its 44-byte header.
    EXPECT_EQ(fs::file_size(out.File("1.wav")), 44u + 52 * 2352);
    EXPECT_TRUE(fs::exists(out.File("1.rw")));
}

TEST_F(CaptureVerbTest, ADriveWithoutSubcodeGivesTheAudioAlone) {
    if (!fs::exists("/usr/bin/mpg123")) {
        GTEST_SKIP() << "mpg123 is not installed (scripts/setup.sh installs it)";
    }
    const ProcessResult run =
        Capture({"3", out.File("3.wav"), out.File("3.rw")}, FaultyDemoDisc("no-subcode"));
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // Only the WAV path is printed, because no records file is made.
    EXPECT_EQ(run.out, out.File("3.wav") + "\n");
    EXPECT_NE(
        run.err.find("the drive reads no R-W sub-code; " + out.File("3.rw") + " is not written\n"),
        std::string::npos)
        << run.err;
    EXPECT_FALSE(fs::exists(out.File("3.rw")));
    // Track 3 is song index 2.
    ExpectTrackAudio(ReadFile(out.File("3.wav")), 2);
}

TEST_F(CaptureVerbTest, WhatCannotBeCapturedIsSaidAndWritesNothing) {
    struct Case {
        std::vector<std::string> args;
        std::string discs;
        int exitCode;
        std::string message;
    };
    const std::string wave = out.File("x.wav");
    const std::string usage =
        "usage: tunovex-cli capture [--drive N] [--speed INDEX] [--sync N] TRACK WAV [RW]\n";
    // Missing arguments, track 0, an unlisted speed, a non-numeric drive and an extra argument are
    // usage errors (exit 2); a missing track, an absent drive and an empty tray fail at run time
    // (exit 1).
    const Case cases[] = {
        {{}, "", 2, usage},
        {{"1"}, "", 2, usage},
        {{"0", wave}, "", 2, usage},
        {{"--speed", "30", "1", wave}, "", 2, usage},
        {{"--drive", "x", "1", wave}, "", 2, usage},
        {{"1", wave, "a.rw", "extra"}, "", 2, usage},
        {{"9", wave}, "", 1, "tunovex-cli: the disc has no track 9\n"},
        {{"--drive", "1", "1", wave}, "", 1, "tunovex-cli: there is no CD drive 1 (1 found)\n"},
        {{"1", wave},
         FaultyDemoDisc("no-disc"),
         1,
         "tunovex-cli: no disc could be read in TUNOVEX KARAOKE CD-ROM 1.00\n"},
    };
    for (const Case& c : cases) {
        // An empty disc description means the default clean demo disc.
        const ProcessResult run = c.discs.empty() ? Capture(c.args) : Capture(c.args, c.discs);
        EXPECT_EQ(run.exitCode, c.exitCode) << run.err;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        EXPECT_EQ(run.out, "");
        // No case may leave a WAV file behind.
        EXPECT_FALSE(fs::exists(wave));
    }
}

}  // namespace
}  // namespace tunovex::test
