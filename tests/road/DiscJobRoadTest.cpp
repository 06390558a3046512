// The road of a disc: demo songs burnt into a disc image, read back track by track as the
// capture session reads them, and made into a library by a disc job with the real encoder.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "core/TagBlock.h"
#include "disc/DiscImage.h"
#include "tests/encode/JobFixture.h"
#include "tests/play/DemoFolder.h"
#include "tests/support/PaneRows.h"
#include "tests/support/RunProcess.h"
#include "tools/disc-image/DiscImageBuilder.h"

namespace tunovex::test {
namespace {

namespace fs = std::filesystem;

// The first three demo songs go on the disc.
constexpr size_t kSongs = 3;
// A CD sector holds 2352 audio bytes, and at 4 bytes per 16-bit stereo sample that is 588 samples.
constexpr int64_t kSamplesPerSector = 588;
// LAME's delay and the padding of its last frame: a decoder without the LAME tag keeps both.
constexpr int64_t kEncoderSlack = 576 + 2 * 1152;

class DiscJobRoadTest : public JobFixture {
protected:
    void SetUp() override {
        JobFixture::SetUp();
        fs::create_directories(discFolder.File("library"));
        std::vector<RowSpec> tracks;
        for (size_t k = 0; k < kSongs; ++k) {
            const std::string base = DemoFolder() + "/" + DemoSongBases()[k];
            // The disc image is built from library/ and then loaded from discs/library.disc.
            fs::copy_file(base + ".cdg", discFolder.File("library/" + DemoSongBases()[k] + ".cdg"));
            fs::copy_file(base + ".mp3", discFolder.File("library/" + DemoSongBases()[k] + ".mp3"));
            // make-disc-image puts each song's tag into the disc's CD-Text, which the source pane
            // shows as the track's title and singer.
            const TagInfo tag = ReadTag(base + ".mp3");
            // The expected source-pane rows: each .cda name with its song's tag title and singer.
            tracks.push_back(
                {"track0" + std::to_string(k + 1) + ".cda", tag.title, tag.singer, "", true});
        }
        std::ostringstream progress;
        discimage::DiscImageOptions options;
        options.library = discFolder.File("library");
        options.outputDir = discFolder.File("discs");
        const Status built = discimage::BuildDiscImage(options, progress);
        ASSERT_TRUE(built.ok()) << built.message();
        Status loaded;
        image = DiscImage::Load(discFolder.File("discs/library.disc"), loaded);
        ASSERT_NE(image, nullptr) << loaded.message();

        sourcePane.SetDirectory(image->path());
        sourcePane.rows() = MakeRows(image->path(), tracks, true);
        const std::vector<ImageTrack>& imageTracks = image->description().tracks;
        ASSERT_EQ(imageTracks.size(), kSongs);
        for (size_t k = 0; k < kSongs; ++k) {
            // Each track runs to the next track's start, and the last runs to the lead-out. With
            // starts 150 and 20150, the first track is 20000 sectors long. The map is keyed by the
            // image's track number.
            const int32_t end = k + 1 < kSongs ? imageTracks[k + 1].start : image->leadOut();
            capture.trackLengths[imageTracks[k].number] = end - imageTracks[k].start;
        }
        capture.SetSectors(
            [this](int track, int32_t sector, std::span<uint8_t, kRawSectorSize> bytes) {
                // The capture asks for track-relative sectors, and adding the track's start turns
                // each one into an absolute sector of the image.
                ASSERT_TRUE(image->ReadSector(image->FindTrack(track)->start + sector, bytes));
            });
        // CD+G mode makes the job capture graphics along with the audio.
        Job().SetCdgMode(true);
    }

    TempDir discFolder;
    std::unique_ptr<DiscImage> image;
};

TEST_F(DiscJobRoadTest, TheDiscBecomesTheDemoLibrary) {
    if (!fs::exists("/usr/bin/mpg123")) {
        GTEST_SKIP() << "mpg123 is not installed (scripts/setup.sh installs it)";
    }
    Run();
    ASSERT_EQ(Job().outcome(), JobOutcome::Completed) << view.status;
    std::string juke;
    for (size_t k = 0; k < kSongs; ++k) {
        const std::string song = target.File(DemoSongFile(k));
        SCOPED_TRACE(song);
        const std::string bytes = ReadFile(song);
        const size_t graphics =
            bytes.find(ReadFile(DemoFolder() + "/" + DemoSongBases()[k] + ".qdx"));
        ASSERT_NE(graphics, std::string::npos) << "the graphics the demo's own .qdx holds";
        // The captured graphics must equal the demo's .qdx byte for byte and start on a 512-byte
        // boundary in the song file.
        EXPECT_EQ(graphics % 512, 0u);

        const ProcessResult decoded = RunProcess("/usr/bin/mpg123", {"-q", "-s", song});
        ASSERT_EQ(decoded.exitCode, 0) << decoded.err;
        // mpg123 -s writes raw 16-bit stereo, so bytes / 4 is the sample count.
        const int64_t samples = static_cast<int64_t>(decoded.out.size() / 4);
        const int64_t expected = capture.trackLengths[static_cast<int>(k) + 1] * kSamplesPerSector;
        EXPECT_GE(samples, expected);
        // The decoded audio may run past the track by up to the encoder slack, but it must never
        // be shorter.
        EXPECT_LE(samples, expected + kEncoderSlack);

        const TagInfo tag = ReadTag(song);
        const SongRow& row = sourcePane.rows().row(k);
        EXPECT_EQ(tag.title, row.texts[static_cast<size_t>(PaneColumn::Title)]);
        EXPECT_EQ(tag.singer, row.texts[static_cast<size_t>(PaneColumn::Singer)]);
        // Juke.txt holds one CRLF line per song, number#title#singer. "0000" + 1 gives 00001,
        // which holds only while k + 1 is a single digit.
        juke += "0000" + std::to_string(k + 1) + "#" + tag.title + "#" + tag.singer + "\r\n";
    }
    EXPECT_EQ(ReadFile(target.File("Juke.txt")), juke);
    const auto index = IndexOfTarget();
    ASSERT_EQ(index.size(), kSongs);
    // The index keeps the first song's title cut to 23 characters.
    EXPECT_EQ(index[0].second, ReadTag(target.File(DemoSongFile(0))).title.substr(0, 23));
}

}  // namespace
}  // namespace tunovex::test
