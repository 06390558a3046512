// Disc jobs: the checked tracks of a disc captured one by one through the capture session,
// encoded, and joined with their graphics; driven by the encoder's events.
#include <gtest/gtest.h>

#include <filesystem>

#include "core/TagBlock.h"
#include "tests/encode/JobFixture.h"
#include "tests/support/PaneRows.h"

namespace tunovex::test {
namespace {

namespace fs = std::filesystem;

// Every track on the fake drive has this many sectors; TrackGraphics builds its expected graphics
// from the same count.
constexpr int32_t kTrackSectors = 40;

class DiscJobTest : public JobFixture {
protected:
    void SetUp() override {
        JobFixture::SetUp();
        // The disc's tracks as the source pane lists a CD drive.
        sourcePane.SetDirectory("/dev/sr0");
        // Three .cda rows with title and singer, all checked, so a Run takes all three tracks.
        sourcePane.rows() = MakeRows("/dev/sr0",
                                     {{"track01.cda", "One", "Ann", "", true},
                                      {"track02.cda", "Two", "Bob", "", true},
                                      {"track03.cda", "Three", "Cy", "", true}},
                                     true);
        targetPane.ListDirectory();
        for (int track = 1; track <= 3; ++track) {
            capture.trackLengths[track] = kTrackSectors;
        }
        // Each sector is built from its number and a graphics block that depends on the track, so
        // each song can be matched to its own track's graphics.
        capture.SetSectors([](int track, int32_t sector, std::span<uint8_t, kRawSectorSize> bytes) {
            const std::string raw =
                MakeSector(static_cast<uint32_t>(sector), GraphicsBlock(sector, track));
            std::copy(raw.begin(), raw.end(), bytes.begin());
        });
        Job().SetCdgMode(true);
    }
    // The graphics file of track `track` as its sub-code gives it.
    std::string TrackGraphics(int track) {
        // Writes the track's sub-code as a .cdg file in scratch space and converts it, giving the
        // bytes that must appear inside that track's song.
        TempDir scratch;
        WriteFile(scratch.File("track.cdg"), GraphicsSubcode(kTrackSectors, track));
        return GraphicsOf(scratch.File("track.cdg"), scratch);
    }
};

// True when text appears whole as one of the status lines.
bool Shown(const std::vector<std::string>& statuses, const std::string& text) {
    return std::find(statuses.begin(), statuses.end(), text) != statuses.end();
}

TEST_F(DiscJobTest, ThreeTracksRunTheOverallBarToSix) {
    Run();
    EXPECT_EQ(Job().outcome(), JobOutcome::Completed);
    EXPECT_EQ(prompt.texts(), std::vector<std::string>{"Capture Completed."});
    EXPECT_EQ(prompt.requests[0].icon, PromptIcon::Information);
    EXPECT_EQ(view.status, "Status : Completed.");
    EXPECT_EQ(capture.captured, (std::vector<int>{1, 2, 3}));
    // Two steps per track, capture and encoding, so three tracks give 6; the bar returns to 0 at
    // the end.
    EXPECT_EQ(view.overallMaximum, 6);
    EXPECT_EQ(view.overallPositions, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 0}));
    EXPECT_TRUE(
        Shown(view.statuses, "Status : (1/3) File capturing... Please wait, 100% Complete"));
    EXPECT_TRUE(Shown(view.statuses, "Status : (3/3) MP3 Encoding....Please wait, 100% Complete"));
    for (int track = 1; track <= 3; ++track) {
        const std::string song = target.File("0000" + std::to_string(track) + "-qdx.mp3");
        EXPECT_NE(ReadFile(song).find(TrackGraphics(track)), std::string::npos) << track;
        // A track that became a song is unchecked in the source pane.
        EXPECT_FALSE(sourcePane.rows().IsChecked(static_cast<size_t>(track - 1)));
    }
    EXPECT_EQ(ReadTag(target.File("00002-qdx.mp3")).singer, "Bob");
    EXPECT_EQ(ReadFile(target.File("Juke.txt")),
              "00001#One#Ann\r\n00002#Two#Bob\r\n00003#Three#Cy\r\n");
    EXPECT_EQ(IndexOfTarget().size(), 3u);
    EXPECT_TRUE(TempIsEmpty());
    EXPECT_TRUE(view.startEnabled);
    EXPECT_FALSE(view.stopEnabled);
}

TEST_F(DiscJobTest, NoLeavesATrackOut) {
    WriteFile(target.File("00002-qdx.mp3"), "old");
    targetPane.ListDirectory();
    // No to the overwrite question for song 2 drops that track before it is captured.
    prompt = ScriptedPrompt({PromptAnswer::No});
    Run();
    EXPECT_EQ(prompt.texts().at(0),
              "(00002-qdx.mp3) already exists in TARGET folder. \n\nDo you want overwrite ?");
    EXPECT_EQ(capture.captured, (std::vector<int>{1, 3}));
    // Only the two remaining tracks count: 2 * 2 = 4.
    EXPECT_EQ(view.overallMaximum, 4);
    EXPECT_EQ(ReadFile(target.File("00002-qdx.mp3")), "old");
    EXPECT_EQ(ReadFile(target.File("Juke.txt")), "00001#One#Ann\r\n00003#Three#Cy\r\n");
    EXPECT_TRUE(sourcePane.rows().IsChecked(1));
}

TEST_F(DiscJobTest, Mp3OnlyCaptureWritesTheTracksIntoTheTarget) {
    Job().SetCdgMode(false);
    // With graphics mode off and a drive that cannot read sub-code, the job first asks whether to
    // capture MP3 only.
    capture.subcodeCapable = false;
    Run();
    EXPECT_EQ(prompt.texts(),
              (std::vector<std::string>{"Do you want only MP3 capture (not include qdx) ?",
                                        "Capture Completed."}));
    // The songs take the source rows' names with .mp3 and the rows' titles and singers.
    EXPECT_EQ(ReadTag(target.File("track01.mp3")).title, "One");
    EXPECT_EQ(ReadTag(target.File("track03.mp3")).singer, "Cy");
    for (const auto& entry : fs::directory_iterator(target.path())) {
        EXPECT_FALSE(entry.path().string().ends_with("-qdx.mp3")) << entry.path();
    }
    EXPECT_FALSE(InTarget("English.inx"));
    EXPECT_FALSE(InTarget("Juke.txt"));

    // Cancel in the question captures nothing.
    capture.captured.clear();
    prompt = ScriptedPrompt({PromptAnswer::Cancel});
    // The first run unchecked every row, so they are checked again.
    for (size_t row = 0; row < 3; ++row) {
        sourcePane.rows().SetChecked(row, true);
    }
    Run();
    EXPECT_TRUE(capture.captured.empty());
    EXPECT_EQ(Job().outcome(), JobOutcome::Ended);
    EXPECT_TRUE(view.startEnabled);
}

// A read error part way through a track, or a drive without a disc, ends the job: no song file
// from a WAV that is not whole, no library files.
TEST_F(DiscJobTest, AFailedCaptureEndsTheJob) {
    struct Case {
        std::optional<std::pair<int, int32_t>> failAt;
        bool ready;
        std::string track;
        std::string reason;
        std::vector<int> captured;
    };
    // Track 2 fails at sector 30 of 40 after track 1 is done; a drive that is not ready fails on
    // track 1 before any song exists.
    const Case cases[] = {
        {std::pair{2, 30}, true, "track02.cda", "The track could not be read to its end.", {1, 2}},
        {std::nullopt, false, "track01.cda", "The disc in the drive could not be read.", {1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reason);
        // Each case starts with an empty target and every row checked.
        for (const auto& entry : fs::directory_iterator(target.path())) {
            fs::remove(entry.path());
        }
        targetPane.ListDirectory();
        for (size_t row = 0; row < 3; ++row) {
            sourcePane.rows().SetChecked(row, true);
        }
        prompt = ScriptedPrompt();
        capture.captured.clear();
        capture.failAt = c.failAt;
        capture.ready = c.ready;
        Run();
        EXPECT_EQ(prompt.texts(), std::vector<std::string>{"Capture Error. --> ( " + c.track +
                                                           " )\n\n" + c.reason});
        EXPECT_EQ(view.status, "Status : Capture Error. --> ( " + c.track + " )");
        EXPECT_EQ(capture.captured, c.captured);
        EXPECT_EQ(Job().outcome(), JobOutcome::Ended);
        // Track 1's song exists only when it was finished before the failure.
        EXPECT_EQ(InTarget("00001-qdx.mp3"), c.ready);
        EXPECT_FALSE(InTarget("00002-qdx.mp3"));
        EXPECT_FALSE(InTarget("Juke.txt"));
        EXPECT_FALSE(InTarget("English.inx"));
        EXPECT_TRUE(TempIsEmpty());
        EXPECT_TRUE(view.startEnabled);
        EXPECT_FALSE(view.stopEnabled);
        EXPECT_EQ(view.overallPositions.back(), 0);
    }
}

TEST_F(DiscJobTest, StopDuringCaptureOrEncodingCancelsTheJob) {
    // Stop while the first track is read: the capture asks after its request.
    events.Post([this] { Job().Stop(); });
    Run();
    EXPECT_EQ(prompt.texts(), std::vector<std::string>{"Do you really want to cancel ?"});
    EXPECT_EQ(view.status, "Status : Cancel by User.");
    // Only track 1 was started; confirming the cancel ends the job and empties the temp folder.
    EXPECT_EQ(capture.captured, std::vector<int>{1});
    EXPECT_EQ(Job().outcome(), JobOutcome::Ended);
    EXPECT_TRUE(TempIsEmpty());

    // Stop while the second track is encoded.
    prompt = ScriptedPrompt();
    capture.captured.clear();
    // Calls Stop once, at the first status of track 2's encoding; clearing onStatus first keeps
    // later status lines from calling it again.
    view.onStatus = [this](const std::string& text) {
        if (text.starts_with("Status : (2/3) MP3 Encoding")) {
            view.onStatus = nullptr;
            Job().Stop();
        }
    };
    // Track 2 gets 400 sectors instead of 40.
    capture.trackLengths[2] = 400;
    Run();
    EXPECT_EQ(prompt.texts(), std::vector<std::string>{"Do you really want to cancel ?"});
    EXPECT_EQ(view.status, "Status : Cancel by User.");
    EXPECT_EQ(capture.captured, (std::vector<int>{1, 2}));
    // Track 1's song stays; track 2's song and the song list are not written.
    EXPECT_TRUE(InTarget("00001-qdx.mp3"));
    EXPECT_FALSE(InTarget("00002-qdx.mp3"));
    EXPECT_FALSE(InTarget("Juke.txt"));
    EXPECT_TRUE(TempIsEmpty());
    EXPECT_FALSE(Job().running());
}

}  // namespace
}  // namespace tunovex::test
