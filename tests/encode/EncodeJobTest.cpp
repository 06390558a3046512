// Encode jobs over folders of ".cdg", ".qdx", ".bin" and song files: the Start checks, each
// kind of song step, the overwrite question, Stop, and the library files at the end.
#include <gtest/gtest.h>

#include <filesystem>

#include "core/TagBlock.h"
#include "tests/encode/JobFixture.h"
#include "tests/support/SubcodeFixture.h"

namespace tunovex::test {
namespace {

namespace fs = std::filesystem;

class EncodeJobTest : public JobFixture {
protected:
    // NAME.cdg with NAME.mp3 in the source folder.
    void WritePair(const std::string& base, const std::string& title, int seed = 0) {
        // The graphics come from 30 sectors of GraphicsSubcode with seed, so different seeds give
        // different graphics; the tag singer is "Singer " followed by base.
        WriteFile(source.File(base + ".cdg"), GraphicsSubcode(30, seed));
        WriteFile(source.File(base + ".mp3"), Mp3Bytes(title, "Singer " + base));
    }
    // Pairs p01 ... with the given index numbers, checked.
    void CheckNumberedPairs(const std::vector<int>& numbers) {
        // Pair k is named p(k+10), giving p10, p11 and so on, with seed k.
        for (size_t k = 0; k < numbers.size(); ++k) {
            WritePair("p" + std::to_string(k + 10), "New " + std::to_string(numbers[k]),
                      static_cast<int>(k));
        }
        List();
        for (size_t k = 0; k < numbers.size(); ++k) {
            // Checks the pair's .cdg row and sets its index number to numbers[k].
            Check("p" + std::to_string(k + 10) + ".cdg", std::to_string(numbers[k]));
        }
    }
};

TEST_F(EncodeJobTest, NothingCheckedChangesNothing) {
    WritePair("song", "Song");
    List();
    Job().Start();
    // With nothing checked the job only sets the file line and a blank status, and the row's
    // Format column stays blank.
    EXPECT_EQ(view.fileLine, "No File Selected.");
    EXPECT_EQ(view.statuses, std::vector<std::string>{"Status : "});
    EXPECT_TRUE(prompt.requests.empty());
    EXPECT_EQ(Job().outcome(), JobOutcome::Refused);
    EXPECT_EQ(sourcePane.rows().Text(Row("song.cdg"), PaneColumn::Format), "");
    EXPECT_TRUE(fs::is_empty(target.path()));
    EXPECT_TRUE(view.startEnabled);
}

TEST_F(EncodeJobTest, IndexChecksRefuseBeforeAnythingIsWritten) {
    struct Case {
        std::vector<int> numbers;
        std::string message;
        std::string status;
    };
    // Range and duplicate checks come before the start and sequence checks: {7, 7} reports the
    // duplicate though it does not start at 1, and {1, 50000} reports the range though it also
    // skips 2. p12 is the third pair, the one numbered 4.
    const Case cases[] = {
        {{2, 3, 4},
         "Index number must start from '1' (or '00001')",
         "Status : Index number must start from '1' (or '00001')"},
        {{1, 2, 4},
         "Index numbers not sequential --> ( p12.cdg )\n\nCheck the index number",
         "Status : Index numbers not sequential --> ( p12.cdg )"},
        {{1, 50000},
         "Check Incorrect Index. --> ( p11.cdg )\n\nRange Over (Base Number 0 or >= 50000)",
         "Status : Check Incorrect Index. --> ( p11.cdg )"},
        {{7, 7},
         "Check Incorrect Index. --> ( p11.cdg )\n\nEqual Duplicate Number",
         "Status : Check Incorrect Index. --> ( p11.cdg )"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        // Each case starts from an empty source folder and no earlier requests.
        for (const auto& entry : fs::directory_iterator(source.path())) {
            fs::remove(entry.path());
        }
        prompt.requests.clear();
        CheckNumberedPairs(c.numbers);
        Job().Start();
        EXPECT_EQ(prompt.texts(), std::vector<std::string>{c.message});
        EXPECT_EQ(prompt.requests.at(0).icon, PromptIcon::Warning);
        EXPECT_EQ(view.status, c.status);
        EXPECT_EQ(Job().outcome(), JobOutcome::Refused);
        EXPECT_TRUE(fs::is_empty(target.path()));
    }
}

TEST_F(EncodeJobTest, CdgAndGraphicsPairsBecomeNumberedSongs) {
    WritePair("Alpha", "Song A", 1);
    WritePair("beta", "Song B", 2);
    TempDir scratch;
    // beta.qdx holds graphics made from beta.cdg; removing the .cdg leaves a .qdx and .mp3 pair.
    WriteFile(source.File("beta.qdx"), GraphicsOf(source.File("beta.cdg"), scratch));
    fs::remove(source.File("beta.cdg"));
    List();
    Check("Alpha.cdg");
    Check("beta.qdx");
    Run();

    EXPECT_EQ(Job().outcome(), JobOutcome::Completed);
    EXPECT_EQ(view.status, "Status : Completed.");
    EXPECT_TRUE(prompt.requests.empty()) << prompt.texts().front();
    const std::string first = ReadFile(target.File("00001-qdx.mp3"));
    const std::string second = ReadFile(target.File("00002-qdx.mp3"));
    // Song 1 must contain the graphics converted from Alpha.cdg, and song 2 the .qdx bytes
    // unchanged.
    EXPECT_NE(first.find(GraphicsOf(source.File("Alpha.cdg"), scratch)), std::string::npos);
    EXPECT_NE(second.find(ReadFile(source.File("beta.qdx"))), std::string::npos);
    EXPECT_EQ(ReadTag(target.File("00002-qdx.mp3")).title, "Song B");
    EXPECT_EQ(ReadFile(target.File("Juke.txt")),
              "00001#Song A#Singer Alpha\r\n00002#Song B#Singer beta\r\n");
    EXPECT_EQ(IndexOfTarget(),
              (std::vector<std::pair<int, std::string>>{{1, "Song A"}, {2, "Song B"}}));
    EXPECT_TRUE(catalog.entries().empty());
    EXPECT_FALSE(sourcePane.rows().IsChecked(Row("Alpha.cdg")));
    EXPECT_FALSE(sourcePane.rows().IsChecked(Row("beta.qdx")));
    EXPECT_TRUE(TempIsEmpty());
    // One step per song for file pairs: two songs give positions 0, 1, 2 and then 0 again.
    EXPECT_EQ(view.overallMaximum, 2);
    EXPECT_EQ(view.overallPositions, (std::vector<int>{0, 1, 2, 0}));
    EXPECT_TRUE(view.startEnabled);
    EXPECT_TRUE(view.closeEnabled);
    EXPECT_FALSE(view.stopEnabled);
    EXPECT_NE(std::find(view.statuses.begin(), view.statuses.end(), "Status : Capture Completed."),
              view.statuses.end());
}

TEST_F(EncodeJobTest, NewSongsFollowTheLibrarysSongs) {
    // A library of 20 songs; new numbers 21 to 25 continue it without a question.
    WriteIndex(20);
    CheckNumberedPairs({21, 22, 23, 24, 25});
    Run();
    EXPECT_TRUE(prompt.requests.empty());
    const auto index = IndexOfTarget();
    ASSERT_EQ(index.size(), 25u);
    EXPECT_EQ(index[19], (std::pair<int, std::string>{20, "Old 20"}));
    EXPECT_EQ(index[20], (std::pair<int, std::string>{21, "New 21"}));
    EXPECT_TRUE(InTarget("00025-qdx.mp3"));
}

TEST_F(EncodeJobTest, OverlappingNumbersReplaceTheLibrarysEntriesOnOk) {
    WriteIndex(20);
    CheckNumberedPairs({18, 19, 20, 21, 22, 23, 24, 25});
    Run();
    EXPECT_EQ(prompt.texts(),
              std::vector<std::string>{"Index overlap in ENGLISH.INX(1-20), Merge Index(18-25)\n\n"
                                       "Do you wish replace it ?"});
    EXPECT_EQ(prompt.requests[0].buttons, PromptButtons::OkCancel);
    // Once the overlap is accepted, songs 18 to 20 are replaced, 17 keeps its old title and the
    // index ends at 25.
    const auto index = IndexOfTarget();
    ASSERT_EQ(index.size(), 25u);
    EXPECT_EQ(index[16].second, "Old 17");
    EXPECT_EQ(index[17].second, "New 18");
    EXPECT_EQ(index[19].second, "New 20");
}

TEST_F(EncodeJobTest, RefusedOverlapEmptiesTheCatalogueAndWritesNothing) {
    WriteIndex(20);
    const std::string index = ReadFile(target.File("English.inx"));
    CheckNumberedPairs({18, 19, 20, 21});
    prompt = ScriptedPrompt({PromptAnswer::Cancel});
    Job().Start();
    // Cancelling the overlap question leaves English.inx byte for byte and writes no song.
    EXPECT_EQ(view.fileLine, "ENGLISH.INX");
    EXPECT_EQ(view.status, "Status : Cancel by User");
    EXPECT_TRUE(catalog.entries().empty());
    EXPECT_EQ(ReadFile(target.File("English.inx")), index);
    EXPECT_FALSE(InTarget("00018-qdx.mp3"));
}

TEST_F(EncodeJobTest, WithoutTheIndexNoChecksAndOnlyTheSongList) {
    WriteIndex(2);
    const std::string index = ReadFile(target.File("English.inx"));
    // createIndex = 1 turns off the index checks and leaves English.inx as it is.
    view.createIndex = 1;
    CheckNumberedPairs({5, 6});  // would have to start at 3
    Run();
    EXPECT_EQ(Job().outcome(), JobOutcome::Completed);
    EXPECT_TRUE(prompt.requests.empty());
    EXPECT_EQ(ReadFile(target.File("English.inx")), index);
    // The song list holds only this job's songs, not the library's.
    EXPECT_EQ(ReadFile(target.File("Juke.txt")),
              "00005#New 5#Singer p10\r\n00006#New 6#Singer p11\r\n");
}

TEST_F(EncodeJobTest, RenumberingCopiesTheSongAndLogsIt) {
    WriteIndex(11);
    const std::string song = Mp3Bytes("A title longer than twenty-nine", "Singer");
    WriteFile(source.File("00007-qdx.mp3"), song);
    List();
    // A finished song numbered 7, checked as 12, is copied byte for byte into the target as 00012;
    // the source file stays.
    Check("00007-qdx.mp3", "12");
    Run();
    EXPECT_EQ(ReadFile(target.File("00012-qdx.mp3")), song);
    EXPECT_EQ(ReadFile(source.File("00007-qdx.mp3")), song);
    EXPECT_EQ(IndexOfTarget().size(), 12u);
    // The library's songs stay in the song list ahead of the new one, whose 31-character title is
    // cut to its first 30 characters.
    EXPECT_TRUE(
        ReadFile(target.File("Juke.txt"))
            .ends_with("00011#Old 11#Band\r\n00012#A title longer than twenty-nin#Singer\r\n"));
    const std::string logged = ReadFile(log.path());
    // The log line holds the one-based row number in parentheses, the source path, an arrow, the
    // target path, and then the title cut to 29 characters with the singer, ending in CRLF.
    EXPECT_NE(logged.find("(" + std::to_string(Row("00007-qdx.mp3") + 1) + ")" +
                          source.File("00007-qdx.mp3") + " -> " + target.File("00012-qdx.mp3") +
                          " (A title longer than twenty-ni : Singer)\r\n"),
              std::string::npos)
        << logged;
}

TEST_F(EncodeJobTest, OverwriteAnswers) {
    struct Case {
        std::deque<PromptAnswer> answers;
        size_t questions;
        std::vector<bool> replaced;  // songs 1-3
        JobOutcome outcome;
    };
    // All answers once for every song; No, Yes, No is asked per song and replaces song 2 only; Yes
    // then Cancel replaces song 1 and ends the job before song 3 is asked about.
    const Case cases[] = {
        {{PromptAnswer::All}, 1, {true, true, true}, JobOutcome::Completed},
        {{PromptAnswer::No, PromptAnswer::Yes, PromptAnswer::No},
         3,
         {false, true, false},
         JobOutcome::Completed},
        {{PromptAnswer::Yes, PromptAnswer::Cancel}, 2, {true, false, false}, JobOutcome::Ended},
    };
    for (const Case& c : cases) {
        // Each case resets the three target songs to "old" and removes the library files, so only
        // this run can write them.
        for (const char* song : {"00001-qdx.mp3", "00002-qdx.mp3", "00003-qdx.mp3"}) {
            WriteFile(target.File(song), "old");
        }
        fs::remove(target.File("Juke.txt"));
        fs::remove(target.File("English.inx"));
        prompt = ScriptedPrompt(c.answers);
        // The pairs are written in the first case only; later cases list them again and check the
        // rows anew.
        if (fs::is_empty(source.path())) {
            CheckNumberedPairs({1, 2, 3});
        } else {
            List();
            for (const char* name : {"p10.cdg", "p11.cdg", "p12.cdg"}) {
                Check(name);
            }
        }
        Run();
        ASSERT_EQ(prompt.requests.size(), c.questions);
        EXPECT_EQ(prompt.requests[0].text,
                  "(00001-qdx.mp3) already exists in TARGET folder. \n\nDo you want overwrite ?");
        EXPECT_EQ(prompt.requests[0].buttons, PromptButtons::YesAllNoCancel);
        for (int song = 1; song <= 3; ++song) {
            const std::string name = "0000" + std::to_string(song) + "-qdx.mp3";
            // A song counts as replaced once its content is no longer "old".
            EXPECT_EQ(ReadFile(target.File(name)) != "old", c.replaced[song - 1]) << name;
        }
        EXPECT_EQ(Job().outcome(), c.outcome);
        // The song list is written only when the job completes.
        EXPECT_EQ(InTarget("Juke.txt"), c.outcome == JobOutcome::Completed);
        if (c.outcome == JobOutcome::Ended) {
            EXPECT_EQ(view.status, "Status : Cancel by user.");
        }
    }
}

TEST_F(EncodeJobTest, AMissingPartnerEndsTheJobWithoutLibraryFiles) {
    WritePair("a", "A");
    WritePair("b", "B");
    WritePair("c", "C");
    // b lacks its .mp3 and c is only a .qdx; both get titles from their rows, as there is no tag
    // to supply one.
    fs::remove(source.File("b.mp3"));
    TempDir scratch;
    WriteFile(source.File("c.qdx"), GraphicsOf(source.File("c.cdg"), scratch));
    fs::remove(source.File("c.cdg"));
    fs::remove(source.File("c.mp3"));
    List();
    sourcePane.rows().SetText(Row("b.cdg"), PaneColumn::Title, "B");
    sourcePane.rows().SetText(Row("c.qdx"), PaneColumn::Title, "C");
    for (const char* name : {"a.cdg", "b.cdg", "c.qdx"}) {
        Check(name);
    }
    Run();
    EXPECT_EQ(prompt.texts(), std::vector<std::string>{"(b.mp3) Mp3 file not found."});
    EXPECT_EQ(view.status, "Status : (b.mp3) Mp3 file not found.");
    EXPECT_EQ(Job().outcome(), JobOutcome::Ended);
    // Song 1 from the complete pair a stays; the job ends at b and writes no library files.
    EXPECT_TRUE(InTarget("00001-qdx.mp3"));
    EXPECT_FALSE(InTarget("00002-qdx.mp3"));
    EXPECT_FALSE(InTarget("Juke.txt"));
    EXPECT_FALSE(InTarget("English.inx"));
    EXPECT_TRUE(TempIsEmpty());
    EXPECT_TRUE(view.startEnabled);

    // The next job starts afresh: only its own song enters the library files.
    prompt = ScriptedPrompt({PromptAnswer::Yes});
    List();
    Check("c.qdx");
    Run();
    ASSERT_EQ(prompt.texts().size(), 2u);
    EXPECT_EQ(prompt.texts()[1], "(c.mp3) MP3 file not found.");
}

TEST_F(EncodeJobTest, AnEmptyTitleStopsTheJob) {
    WritePair("a", "");
    List();
    Check("a.cdg");
    Run();
    // The tag's title is empty and the row gets none, so the job stops at that row.
    EXPECT_EQ(prompt.texts(),
              std::vector<std::string>{
                  "Empty Title. -> ( a.cdg )\n\nEdit title field or press Set Title."});
    EXPECT_EQ(view.status, "Status : Empty Title. -> ( a.cdg )");
}

TEST_F(EncodeJobTest, StopDuringAFileSongIsAnsweredAtItsEnd) {
    CheckNumberedPairs({1, 2});
    // A click on Stop while the first song is made.
    events.Post([this] { Job().Stop(); });
    Run();
    // The question is asked once song 1 is finished; confirming it keeps song 1 and writes neither
    // song 2 nor the song list.
    EXPECT_EQ(prompt.texts(), std::vector<std::string>{"Do you want cancel ?"});
    EXPECT_EQ(view.status, "Status : Cancel by user.");
    EXPECT_TRUE(InTarget("00001-qdx.mp3"));
    EXPECT_FALSE(InTarget("00002-qdx.mp3"));
    EXPECT_FALSE(InTarget("Juke.txt"));

    // Cancel in the question goes on.
    fs::remove(target.File("00001-qdx.mp3"));
    prompt = ScriptedPrompt({PromptAnswer::Cancel});
    List();
    Check("p10.cdg");
    Check("p11.cdg");
    events.Post([this] { Job().Stop(); });
    Run();
    EXPECT_EQ(Job().outcome(), JobOutcome::Completed);
    EXPECT_TRUE(InTarget("00002-qdx.mp3"));
}

// A raw capture of `sectors` sectors: a quiet tone, and the graphics of GraphicsSubcode.
std::string RawCapture(int sectors, int seed) {
    // GraphicsSubcode gives 96 sub-code bytes per sector, and each raw sector takes its own slice.
    const std::string subcode = GraphicsSubcode(sectors, seed);
    std::string bin;
    for (int s = 0; s < sectors; ++s) {
        bin +=
            MakeSector(static_cast<uint32_t>(s), subcode.substr(static_cast<size_t>(s) * 96, 96));
    }
    return bin;
}

bool Shown(const std::vector<std::string>& statuses, const std::string& text) {
    return std::find(statuses.begin(), statuses.end(), text) != statuses.end();
}

TEST_F(EncodeJobTest, RawCapturesAreSplitEncodedAndJoined) {
    WriteFile(source.File("Take1.bin"), RawCapture(150, 3));
    WriteFile(source.File("take2.bin"), RawCapture(40, 4));
    List();
    Check("Take1.bin");
    Check("take2.bin");
    // The .bin rows carry only titles, so the song list has empty singers.
    sourcePane.rows().SetText(Row("Take1.bin"), PaneColumn::Title, "First take");
    sourcePane.rows().SetText(Row("take2.bin"), PaneColumn::Title, "Second take");
    Run();

    EXPECT_EQ(Job().outcome(), JobOutcome::Completed);
    EXPECT_TRUE(prompt.requests.empty()) << prompt.texts().front();
    // After raw captures the graphics view is shown and graphics mode is on.
    EXPECT_TRUE(view.cdgShown);
    EXPECT_TRUE(Job().cdgMode());
    EXPECT_TRUE(Shown(view.statuses, "Status : File splitting... Please wait, 100% Complete"));
    EXPECT_TRUE(Shown(view.statuses, "Status : MP3 Encoding....Please wait, 100% Complete"));
    TempDir scratch;
    // The expected graphics are rebuilt from the same 150-sector sub-code with seed 3.
    WriteFile(scratch.File("take.cdg"), GraphicsSubcode(150, 3));
    const std::string song = ReadFile(target.File("00001-qdx.mp3"));
    EXPECT_NE(song.find(GraphicsOf(scratch.File("take.cdg"), scratch)), std::string::npos);
    EXPECT_EQ(ReadTag(target.File("00001-qdx.mp3")).title, "First take");
    EXPECT_EQ(ReadTag(target.File("00002-qdx.mp3")).title, "Second take");
    EXPECT_EQ(ReadFile(target.File("Juke.txt")), "00001#First take#\r\n00002#Second take#\r\n");
    EXPECT_TRUE(TempIsEmpty());
}

TEST_F(EncodeJobTest, StopDuringASplitEndsTheJob) {
    WriteFile(source.File("take.bin"), RawCapture(60, 1));
    List();
    Check("take.bin");
    sourcePane.rows().SetText(Row("take.bin"), PaneColumn::Title, "Take");
    events.Post([this] { Job().Stop(); });
    Run();
    // Stop during the split asks the cancel question; confirming it ends the job with target and
    // temp folders empty.
    EXPECT_EQ(prompt.texts(), std::vector<std::string>{"Do you really want to cancel ?"});
    EXPECT_EQ(view.status, "Status : Cancel by User.");
    EXPECT_EQ(Job().outcome(), JobOutcome::Ended);
    EXPECT_TRUE(fs::is_empty(target.path()));
    EXPECT_TRUE(TempIsEmpty());
}

TEST_F(EncodeJobTest, StopDuringAnEncodingEndsThatSongOnly) {
    WriteFile(source.File("a.bin"), RawCapture(300, 1));
    WriteFile(source.File("b.bin"), RawCapture(30, 2));
    List();
    for (const char* name : {"a.bin", "b.bin"}) {
        Check(name);
        sourcePane.rows().SetText(Row(name), PaneColumn::Title, name);
    }
    // pressed limits Stop to the first encoding status, the one for a.bin.
    bool pressed = false;
    view.onStatus = [&](const std::string& text) {
        if (!pressed && text.starts_with("Status : MP3 Encoding")) {
            pressed = true;
            Job().Stop();
        }
    };
    Run();
    // Confirming cancel drops only a.bin's song: its row stays checked, b.bin's song is made and
    // the job still completes.
    EXPECT_EQ(prompt.texts(), std::vector<std::string>{"Do you really want to cancel ?"});
    EXPECT_FALSE(InTarget("00001-qdx.mp3"));
    EXPECT_TRUE(InTarget("00002-qdx.mp3"));
    EXPECT_TRUE(sourcePane.rows().IsChecked(Row("a.bin")));
    EXPECT_EQ(view.status, "Status : Completed.");
    EXPECT_TRUE(TempIsEmpty());
}

}  // namespace
}  // namespace tunovex::test
