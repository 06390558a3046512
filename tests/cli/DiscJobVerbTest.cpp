// tunovex-cli job with a disc as its source: the demo disc in a simulated drive, captured through
// the disc library and encoded into a library, run as a user runs it.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <sstream>

#include "core/TagBlock.h"
#include "encode/Id3v2Tag.h"
#include "tests/play/DemoDiscs.h"
#include "tests/play/DemoFolder.h"
#include "tests/support/RunProcess.h"
#include "tests/support/TempDir.h"

namespace tunovex::test {
namespace {

namespace fs = std::filesystem;

// A CD audio sector holds 2352 bytes, that is 588 stereo 16-bit sample frames, so a track's length
// in sectors times 588 is its length in samples.
constexpr int64_t kSamplesPerSector = 588;
// LAME's delay and the padding of its last frame: a decoder without the LAME tag keeps both.
constexpr int64_t kEncoderSlack = 576 + 2 * 1152;

// The decoding checks run mpg123 from /usr/bin; the tests that need it are skipped without it.
bool HaveMpg123() {
    return fs::exists("/usr/bin/mpg123");
}

// The graphics file a song file's "(ZOKA.QDX)" frame carries, with the zero bytes that pad it;
// empty when there is none.
std::string GraphicsFrameOf(const std::string& song) {
    // Without the ID3 marker, or with fewer bytes than a tag header, there is no frame to look
    // through.
    if (song.size() < kId3v2HeaderSize || song.compare(0, 3, "ID3") != 0) {
        return {};
    }
    const auto* bytes = reinterpret_cast<const uint8_t*>(song.data());
    // Bytes 6 to 9 of the tag header hold the tag size as a synchsafe number counted after the
    // header, so end is the offset just past the frames.
    const size_t end = kId3v2HeaderSize + SynchsafeValue(std::span<const uint8_t, 4>(bytes + 6, 4));
    // Frames are walked one after another while a whole frame header still fits before end.
    for (size_t at = kId3v2HeaderSize; at + kId3v2FrameHeaderSize <= end;) {
        // Each frame's size is read as a plain big-endian 32-bit number from bytes 4 to 7 of its
        // header.
        const size_t size = size_t{bytes[at + 4]} << 24 | size_t{bytes[at + 5]} << 16 |
                            size_t{bytes[at + 6]} << 8 | bytes[at + 7];
        const std::string content = song.substr(at + kId3v2FrameHeaderSize, size);
        // A PRIV frame begins with its owner text and a zero byte, and the graphics follow that
        // zero.
        if (song.compare(at, 4, "PRIV") == 0 && content.starts_with("(ZOKA.QDX)")) {
            return content.substr(content.find('\0') + 1);
        }
        // The next frame starts right after this one's header and content.
        at += kId3v2FrameHeaderSize + size;
    }
    return {};
}

// The demo disc in a simulated drive, with and without faults.
class DiscJobVerbTest : public ::testing::Test {
protected:
    // Each test gets fresh program and target folders from its members; SetUp puts the program
    // copy and key-qdx.bin in the program folder, and every job runs from that copy.
    void SetUp() override {
        // A program folder of its own: the job's temporary files and log go there.
        fs::copy_file(BuiltProgram("tunovex-cli"), cli);
        fs::copy_file(BuiltProgram("key-qdx.bin"), program.File("key-qdx.bin"));
    }

    // TUNOVEX_SCSI=sim: points the program at a simulated drive holding the given disc images: the
    // clean demo disc unless a test passes a faulty one.
    ProcessResult Job(std::vector<std::string> args, const std::string& discs = CleanDemoDisc()) {
        args.insert(args.begin(), "job");
        return RunProcess(cli, args, {{"TUNOVEX_SCSI", "sim:" + discs}});
    }

    // Start and length of every track, as the drive's table of contents gives them.
    static std::map<int, std::pair<int64_t, int64_t>> Tracks() {
        // Runs the toc verb on the clean disc; after a header line starting with track and start,
        // each line gives a track's number, start and length.
        const ProcessResult toc = RunProcess(BuiltProgram("tunovex-cli"), {"toc"},
                                             {{"TUNOVEX_SCSI", "sim:" + CleanDemoDisc()}});
        EXPECT_EQ(toc.exitCode, 0) << toc.err;
        std::map<int, std::pair<int64_t, int64_t>> tracks;
        std::istringstream lines(toc.out.substr(toc.out.find("track\tstart")));
        std::string line;
        // Skips the header line itself.
        std::getline(lines, line);
        int number = 0;
        int64_t start = 0;
        int64_t length = 0;
        // Reads number, start and length, then drops the rest of the line; the loop ends at the
        // first line that does not begin with three numbers.
        while (lines >> number >> start >> length && std::getline(lines, line)) {
            tracks[number] = {start, length};
        }
        return tracks;
    }

    static std::string DemoSong(size_t index) { return DemoFolder() + "/" + DemoSongFile(index); }
    // The .qdx file in the demo folder with the same base name as the song.
    static std::string DemoGraphics(size_t index) {
        return ReadFile(DemoFolder() + "/" + DemoSongBases()[index] + ".qdx");
    }

    // The graphics frame holds exactly `graphics`, padded with zeros to a 512-byte boundary.
    static void ExpectGraphics(const std::string& song, const std::string& graphics) {
        // The frame must begin with the graphics, exceed them by fewer than 512 bytes and hold
        // only zeros after them: 1000 bytes of graphics pass in a 1024-byte frame with 24 zero
        // bytes.
        const std::string frame = GraphicsFrameOf(ReadFile(song));
        ASSERT_GE(frame.size(), graphics.size()) << song;
        EXPECT_TRUE(frame.compare(0, graphics.size(), graphics) == 0) << song;
        EXPECT_LT(frame.size() - graphics.size(), 512u) << song;
        EXPECT_EQ(frame.find_first_not_of('\0', graphics.size()), std::string::npos) << song;
    }

    TempDir program;
    TempDir target;
    const std::string cli = program.File("tunovex-cli");
};

// With no track named the job makes every track of the disc into its song, then writes the library
// files and leaves the temp folder empty.
TEST_F(DiscJobVerbTest, EveryTrackOfTheDemoDiscBecomesItsSong) {
    if (!HaveMpg123()) {
        GTEST_SKIP() << "mpg123 is not installed (scripts/setup.sh installs it)";
    }
    // drive:0 names the first simulated drive.
    const ProcessResult result = Job({"drive:0", target.path()});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    // The status lines must end with the last encoding step at 100%, followed by Capture
    // Completed.
    EXPECT_NE(result.err.find("Status : (8/8) MP3 Encoding....Please wait, 100% Complete\n"
                              "tunovex-cli: Capture Completed.\nStatus : Completed.\n"),
              std::string::npos)
        << result.err;

    const auto tracks = Tracks();
    // One track for each demo song, so track k + 1 belongs to demo song k.
    ASSERT_EQ(tracks.size(), DemoSongBases().size());
    for (size_t k = 0; k < DemoSongBases().size(); ++k) {
        const std::string song = target.File(DemoSongFile(k));
        SCOPED_TRACE(song);
        ExpectGraphics(song, DemoGraphics(k));

        // The track holds the song's audio, then silence to its end: the song file's audio
        // decodes to that length.
        const ProcessResult decoded = RunProcess("/usr/bin/mpg123", {"-q", "-s", song});
        // mpg123 -s writes raw samples to its output; 4 bytes make one 16-bit stereo sample frame,
        // so bytes divided by 4 is the sample count.
        const ProcessResult source = RunProcess(
            "/usr/bin/mpg123", {"-q", "-s", DemoFolder() + "/" + DemoSongBases()[k] + ".mp3"});
        ASSERT_EQ(decoded.exitCode, 0) << decoded.err;
        const auto samples = static_cast<int64_t>(decoded.out.size() / 4);
        // Track length in sectors times 588: a 10-sector track is 5880 samples.
        const int64_t trackSamples = tracks.at(static_cast<int>(k) + 1).second * kSamplesPerSector;
        // The track is the source audio rounded up to whole sectors, so it is at least as long and
        // less than a sector longer: a 5000-sample source takes 9 sectors, 5292 samples.
        EXPECT_GE(trackSamples, static_cast<int64_t>(source.out.size() / 4));
        EXPECT_LT(trackSamples - static_cast<int64_t>(source.out.size() / 4), kSamplesPerSector);
        // The decoded song may exceed the track by at most the encoder slack, 576 + 2 × 1152 =
        // 2880 samples.
        EXPECT_GE(samples, trackSamples);
        EXPECT_LE(samples, trackSamples + kEncoderSlack);

        // Title and singer came from the disc's CD-Text, made from the demo songs' tags.
        const TagInfo tag = ReadTag(song);
        EXPECT_EQ(tag.title, ReadTag(DemoSong(k)).title);
        EXPECT_EQ(tag.singer, ReadTag(DemoSong(k)).singer);
    }
    // The library files of the target must equal the demo folder's own.
    EXPECT_EQ(ReadFile(target.File("Juke.txt")), ReadFile(DemoFolder() + "/Juke.txt"));
    EXPECT_EQ(ReadFile(target.File("English.inx")), ReadFile(DemoFolder() + "/English.inx"));
    // The job leaves nothing behind in its temporary folder.
    EXPECT_TRUE(fs::is_empty(program.File("temp")));
}

TEST_F(DiscJobVerbTest, BitRateAndSyncReachTheEncoderAndTheCapture) {
    if (!HaveMpg123()) {
        GTEST_SKIP() << "mpg123 is not installed (scripts/setup.sh installs it)";
    }
    // Only track03.cda is made, so it becomes the library's first song, 00001-qdx.mp3.
    const ProcessResult result =
        Job({"drive:0", target.path(), "--bitrate", "64000", "--sync", "5", "--", "track03.cda"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const std::string song = target.File("00001-qdx.mp3");
    // mpg123 -t -v decodes without output and reports the stream on its error output; cbr64 means
    // a constant 64 kbit/s Layer III stream.
    const ProcessResult probed = RunProcess("/usr/bin/mpg123", {"-t", "-v", song});
    EXPECT_NE(probed.err.find(" L III cbr64 "), std::string::npos) << probed.err;

    // The graphics the CD+G conversion makes with the same sync.
    const std::string records = program.File("moved.rw");
    // Track 3 belongs to demo song index 2.
    const std::string cdg = DemoFolder() + "/" + DemoSongBases()[2] + ".cdg";
    // Converts the song's CD+G into R-W records with the same sync, then makes moved.qdx beside
    // them from those records.
    ASSERT_EQ(RunProcess(cli, {"cdg2rw", cdg, records, "--sync", "5"}).exitCode, 0);
    ASSERT_EQ(RunProcess(cli, {"qdx", records}).exitCode, 0);
    const std::string moved = ReadFile(program.File("moved.qdx"));
    // Sync 5 must change the graphics, or matching them below would not show that the sync reached
    // the capture.
    ASSERT_NE(moved, DemoGraphics(2));
    ExpectGraphics(song, moved);
}

// On a disc without R-W sub-code the job asks the MP3-only question; --mp3-only lets it go on and
// make a plain MP3.
TEST_F(DiscJobVerbTest, WithoutSubcodeMp3OnlyMakesTitledMp3FilesAlone) {
    if (!HaveMpg123()) {
        GTEST_SKIP() << "mpg123 is not installed (scripts/setup.sh installs it)";
    }
    const ProcessResult result = Job({"drive:0", target.path(), "--mp3-only", "--", "track02.cda"},
                                     FaultyDemoDisc("no-subcode"));
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_NE(result.err.find("tunovex-cli: Do you want only MP3 capture (not include qdx) ?\n"),
              std::string::npos)
        << result.err;
    // The target must hold only track02.mp3: no qdx song file and no library files.
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(target.path())) {
        names.push_back(entry.path().filename().string());
    }
    EXPECT_EQ(names, std::vector<std::string>{"track02.mp3"});
    const std::string song = target.File("track02.mp3");
    EXPECT_EQ(ReadTag(song).title, ReadTag(DemoSong(1)).title);
    EXPECT_EQ(ReadTag(song).singer, ReadTag(DemoSong(1)).singer);
    const ProcessResult decoded = RunProcess("/usr/bin/mpg123", {"-q", "-s", song});
    ASSERT_EQ(decoded.exitCode, 0) << decoded.err;
    // Only the track's length is used here, so the decoded song may exceed it just by the encoder
    // slack.
    const int64_t trackSamples = Tracks().at(2).second * kSamplesPerSector;
    const auto samples = static_cast<int64_t>(decoded.out.size() / 4);
    EXPECT_GE(samples, trackSamples);
    EXPECT_LE(samples, trackSamples + kEncoderSlack);
}

TEST_F(DiscJobVerbTest, TheDriveIsNamedByItsDeviceOrByItsSlot) {
    // A link to the disc image gives the drive a device path inside the program folder.
    fs::create_symlink(CleanDemoDisc() + "/songs.disc", program.File("cdrom"));
    struct Case {
        std::vector<std::string> source;
        std::string track;
    };
    // The drive named by its image path, by a link to it, and by --drive with a slot number.
    const Case cases[] = {
        {{CleanDemoDisc() + "/songs.disc"}, "track01.cda"},
        {{program.File("cdrom")}, "track04.cda"},
        {{"--drive", "0"}, "track08.cda"},
    };
    for (const Case& c : cases) {
        // A fresh library for each case, so each job's song is always 00001-qdx.mp3.
        TempDir library;
        std::vector<std::string> args = c.source;
        // With --no-index English.inx is not written, while Juke.txt still is.
        args.insert(args.end(), {library.path(), "--no-index", "--", c.track});
        const ProcessResult result = Job(args);
        ASSERT_EQ(result.exitCode, 0) << result.err;
        // The digit at position 6 of trackNN.cda gives the demo song index: track04.cda gives '4'
        // − '1' = 3.
        const size_t k = static_cast<size_t>(c.track[6] - '1');
        ExpectGraphics(library.File("00001-qdx.mp3"), DemoGraphics(k));
        EXPECT_EQ(ReadTag(library.File("00001-qdx.mp3")).title, ReadTag(DemoSong(k)).title);
        EXPECT_FALSE(fs::exists(library.File("English.inx")));
        EXPECT_TRUE(fs::exists(library.File("Juke.txt")));
    }
}

TEST_F(DiscJobVerbTest, AMediumErrorEndsTheJobAtThatTrack) {
    // The error sits in the middle of track 2; track 1 is made before it.
    const auto [start, length] = Tracks().at(2);
    const std::string discs = FaultyDemoDisc("medium-error=" + std::to_string(start + length / 2));
    const ProcessResult result = Job({"drive:0", target.path()}, discs);
    // The job fails with exit code 1, prints the read error and names the track it stopped at.
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_NE(result.err.find("Read/Write error or bad medium detected"), std::string::npos)
        << result.err;
    EXPECT_NE(result.err.find("tunovex-cli: Capture Error. --> ( track02.cda )\n\n"
                              "The track could not be read to its end.\n"
                              "Status : Capture Error. --> ( track02.cda )\n"),
              std::string::npos)
        << result.err;
    // Track 1 was finished before the error and stays in the target.
    ExpectGraphics(target.File("00001-qdx.mp3"), DemoGraphics(0));
    // No song file from the audio read before the error, and no library files for the job.
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(target.path())) {
        names.push_back(entry.path().filename());
    }
    EXPECT_EQ(names, std::vector<std::string>{"00001-qdx.mp3"});
    // The temp folder is emptied even though the job failed.
    EXPECT_TRUE(fs::is_empty(program.File("temp")));
}

TEST_F(DiscJobVerbTest, WhatCannotBeCapturedIsSaidAndWritesNothing) {
    struct Case {
        std::vector<std::string> args;
        std::string discs;
        int exitCode;
        std::string message;
    };
    const std::string usage = "usage: tunovex-cli job SOURCE|--drive N TARGET";
    // drive:x and naming both --drive and a source are usage errors that exit with 2; the
    // remaining cases fail with 1 and their own message.
    const Case cases[] = {
        {{"drive:x", target.path()}, CleanDemoDisc(), 2, usage},
        {{"--drive", "0", CleanDemoDisc() + "/songs.disc", target.path()},
         CleanDemoDisc(),
         2,
         usage},
        {{"drive:1", target.path()},
         CleanDemoDisc(),
         1,
         "tunovex-cli: there is no CD drive 1 (1 found)\n"},
        {{CleanDemoDisc() + "/songs.img", target.path()},
         CleanDemoDisc(),
         1,
         "songs.img is neither a folder nor a CD drive"},
        {{"drive:0", target.path(), "--", "track09.cda"},
         CleanDemoDisc(),
         1,
         "tunovex-cli: track09.cda is not a track of the disc\n"},
        {{"drive:0", target.path()},
         FaultyDemoDisc("no-disc"),
         1,
         "tunovex-cli: no disc could be read in TUNOVEX KARAOKE CD-ROM 1.00\n"},
        // Without R-W sub-code the job asks whether to make MP3 files only: no one answers.
        {{"drive:0", target.path()},
         FaultyDemoDisc("no-subcode"),
         1,
         "tunovex-cli: Do you want only MP3 capture (not include qdx) ?\n"},
    };
    for (const Case& c : cases) {
        const ProcessResult result = Job(c.args, c.discs);
        EXPECT_EQ(result.exitCode, c.exitCode) << c.message << '\n' << result.err;
        EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
        // No case leaves anything in the target folder.
        EXPECT_TRUE(fs::is_empty(target.path())) << c.message;
    }
}

}  // namespace
}  // namespace tunovex::test
