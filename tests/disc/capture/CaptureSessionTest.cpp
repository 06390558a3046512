/*
 * Exercises CCaptureSession over simulated drives: listing drives, opening a disc's table of
 * contents, capturing a track into WAV and sub-code record files, progress and cancel, speed
 * choice, CD-Text and tray moves. Each test builds a CaptureRig, calls Start, usually OpenDisc,
 * then the action under test. It then checks the drive history, the owner's progress records, the
 * output files and the error stream. CaptureFiles hands the output files to the owner before a
 * capture and commits them afterwards. ExpectedWave and ExpectedRecords rebuild from the disc
 * image what capturing a sector range should write.
 */
#include <gtest/gtest.h>

#include "disc/CdTextPacks.h"
#include "encode/OutputFile.h"
#include "encode/SubcodeConverter.h"
#include "encode/WaveHeader.h"
#include "tests/disc/DiscFixture.h"
#include "tests/disc/capture/CaptureFixture.h"

namespace tunovex::test {
namespace {

using Bytes = std::vector<uint8_t>;

// The owner's two files for one capture, committed when the test reads them.
struct CaptureFiles {
    explicit CaptureFiles(CaptureRig& rig, bool withRecords = true) {
        // The files are created in the rig's folder and given to the owner, from which the capture
        // takes them through AudioFile and RecordFile.
        EXPECT_TRUE(audio.Create(rig.folder.File("track.wav")).ok());
        rig.owner.audio = &audio;
        if (withRecords) {
            EXPECT_TRUE(records.Create(rig.folder.File("track.rw")).ok());
            rig.owner.records = &records;
        }
    }
    std::pair<std::string, std::string> Commit(CaptureRig& rig) {
        EXPECT_TRUE(audio.Commit().ok());
        std::string rw;
        // The record file is read only if it was opened, so a capture without one gives an empty
        // string.
        if (records.isOpen()) {
            EXPECT_TRUE(records.Commit().ok());
            rw = ReadFile(rig.folder.File("track.rw"));
        }
        return {ReadFile(rig.folder.File("track.wav")), rw};
    }
    OutputFile audio;
    OutputFile records;
};

// What a whole capture of sectors [first, first + count) of a disc must give.
std::string ExpectedWave(const DiscImageDescription& disc, int32_t first, int32_t count) {
    // The header carries the data size that AdjustWaveDataSize gives for count sectors of 2352
    // bytes.
    const auto header = MakeWaveHeader(AdjustWaveDataSize(count * 2352).dataSize);
    std::string wave(header.begin(), header.end());
    for (int32_t lba = first; lba < first + count; ++lba) {
        const Bytes sector = ImageSector(disc, lba);
        // Only the first 2352 bytes of each image sector go into the WAV; the 96 sub-code bytes
        // after them go to the records.
        wave.append(sector.begin(), sector.begin() + 2352);
    }
    // The padding AdjustWaveDataSize asks for is added as zero bytes after the audio; for 393
    // sectors that is 256.
    wave.append(AdjustWaveDataSize(count * 2352).padCount, '\0');
    return wave;
}

std::string ExpectedRecords(const DiscImageDescription& disc, int32_t first, int32_t count,
                            const std::string& folder) {
    // The converter is fed each image sector's 96 sub-code bytes in order. It writes its records
    // to expected.rw in the same folder, which is then read back.
    SubcodeConverter converter([] { return 0; });
    OutputFile out;
    EXPECT_TRUE(out.Create(folder + "/expected.rw").ok());
    for (int32_t lba = first; lba < first + count; ++lba) {
        const Bytes sector = ImageSector(disc, lba);
        converter.ConvertSubcodeBlock(std::span<const uint8_t>(sector).subspan(2352).first<96>(),
                                      out);
    }
    EXPECT_TRUE(out.Commit().ok());
    return ReadFile(folder + "/expected.rw");
}

TEST(CaptureSessionTest, StartListsTheCdDrivesUnderTheirNames) {
    DiscImageDescription named = OneTrackDisc(10);
    named.vendor = "TESTVEND";
    named.product = "FIXTURE DRIVE";
    named.revision = "2.5";
    DiscImageDescription disk = OneTrackDisc(10);
    disk.deviceType = 0;  // a hard disk is no CD drive
    // Three drives at targets 0 to 2. The hard disk at target 1 is skipped, so the third
    // description becomes drive 1 under the default identity.
    CaptureRig rig({named, disk, OneTrackDisc(10)});
    rig.session->Start();
    EXPECT_EQ(rig.session->adapterCount(), 1);
    ASSERT_EQ(rig.session->driveCount(), 2);
    EXPECT_EQ(rig.session->DriveName(0), "TESTVEND FIXTURE DRIVE 2.5");
    EXPECT_EQ(rig.session->DriveName(1), "TUNOVEX SIMULATED CD 1.00");
    // An index past the listed drives gives an empty name.
    EXPECT_EQ(rig.session->DriveName(2), "");
    EXPECT_EQ(rig.errors.str(), "");
}

TEST(CaptureSessionTest, KeepsTheFirstSixDrivesAndSaysSo) {
    // Of eight drives, only targets 0 to 5 are kept. Each one left out gets its own line on the
    // error stream with its identity and address.
    CaptureRig rig(std::vector<DiscImageDescription>(8, OneTrackDisc(10)));
    rig.session->Start();
    EXPECT_EQ(rig.session->driveCount(), 6);
    const std::string errors = rig.errors.str();
    EXPECT_NE(errors.find("\"TUNOVEX SIMULATED CD 1.00\" at 0:6:0 is left out"), std::string::npos)
        << errors;
    EXPECT_NE(errors.find("at 0:7:0 is left out"), std::string::npos) << errors;
    // The last kept drive can still be selected and opened.
    rig.session->SelectDrive(5);
    EXPECT_NE(rig.session->OpenDisc(), nullptr);
}

TEST(CaptureSessionTest, WithoutAManagerEveryCallIsRefusedOnTheErrorStream) {
    CaptureRig rig({});
    // A loader that yields no manager, so Start can list no drive.
    GivenScsiManagerLoader none(nullptr);
    CCaptureSession session(CaptureSessionServices{none, rig.clock, DiscLibraryPaths{}, rig.owner,
                                                   rig.settings, rig.pump, rig.prompt, rig.errors});
    session.SetCaptureBuffer(rig.buffer);
    session.Start();
    EXPECT_EQ(session.driveCount(), 0);
    EXPECT_EQ(rig.errors.str(),
              "\nError: Unable to initialize the ASPI manager\nASPI manager was not found on "
              "system\n");
    // The stream is emptied so the next check sees only the per-call refusals.
    rig.errors.str("");
    EXPECT_EQ(session.OpenDisc(), nullptr);
    EXPECT_EQ(session.TestSubcodeRead(), 0);
    EXPECT_EQ(session.CaptureTrack(0), 0);
    session.EjectDisc();
    session.LoadTray();
    session.ResetSpeed();
    // Each drive call after the failed Start prints "no CD drive 0" under its own label;
    // ResetSpeed prints nothing.
    EXPECT_EQ(rig.errors.str(),
              "\nError: Open disc: no CD drive 0\n"
              "\nError: Sub-code test: no CD drive 0\n"
              "\nError: Capture: no CD drive 0\n"
              "\nError: Eject: no CD drive 0\n"
              "\nError: Load: no CD drive 0\n");
}

TEST(CaptureSessionTest, NoDriveIsTouchedAfterShutdown) {
    CaptureRig rig({OneTrackDisc(30)});
    rig.session->Start();
    ASSERT_NE(rig.session->OpenDisc(), nullptr);
    // After Shutdown, the cleared history stays empty, so no command reaches the drive. Refusals
    // say the library is stopped, and names listed by Start stay readable.
    rig.session->Shutdown();
    rig.drive().ClearHistory();
    EXPECT_EQ(rig.session->OpenDisc(), nullptr);
    EXPECT_EQ(rig.session->CaptureTrack(0), 0);
    EXPECT_EQ(rig.session->TestSubcodeRead(), 0);
    rig.session->EjectDisc();
    EXPECT_TRUE(rig.drive().history().empty());
    EXPECT_NE(rig.errors.str().find("Capture: no CD drive 0 (the disc library is stopped)"),
              std::string::npos);
    EXPECT_EQ(rig.session->DriveName(0), "TUNOVEX SIMULATED CD 1.00");
}

class TwoSessionTest : public ::testing::TestWithParam<bool> {};

TEST_P(TwoSessionTest, CountsTheFirstSessionOnly) {
    CaptureRig rig({TenPlusDataDisc(GetParam())});
    rig.session->Start();
    const DiscToc* toc = rig.session->OpenDisc();
    ASSERT_NE(toc, nullptr) << rig.errors.str();
    EXPECT_EQ(toc->trackCount, 10);
    EXPECT_EQ(toc->tracks[9].start, 90);
    EXPECT_EQ(toc->tracks[9].length, 10) << "the tenth ends at the first lead-out";
    EXPECT_EQ(toc->tracks[10].number, 11) << "later entries stay in the table";
    // Toc(0) hands out the same table OpenDisc returned for drive 0.
    EXPECT_EQ(rig.session->Toc(0), toc);
}

// Runs once with the full-TOC times in binary and once in BCD, and names each case after its
// encoding.
INSTANTIATE_TEST_SUITE_P(FullTocTimes, TwoSessionTest, ::testing::Values(false, true),
                         [](const auto& p) { return p.param ? "Bcd" : "Binary"; });

TEST(CaptureSessionTest, OneSessionIsNeverTrimmed) {
    // Dropping the last session and its track leaves a one-session disc, whose table stays whole.
    DiscImageDescription disc = TwoSessionDisc();
    disc.sessions.pop_back();
    disc.tracks.pop_back();
    CaptureRig rig({disc});
    rig.session->Start();
    const DiscToc* toc = rig.session->OpenDisc();
    ASSERT_NE(toc, nullptr);
    EXPECT_EQ(toc->trackCount, 3);
    EXPECT_EQ(toc->tracks[2].length, 5);
}

TEST(CaptureSessionTest, ReadsATrackIn26SectorRequestsWithProgressAsItGrows) {
    // 1000 sectors in requests of 26: 38 full requests cover 988 sectors, and the last asks for
    // 12.
    const DiscImageDescription disc = OneTrackDisc(1000);
    CaptureRig rig({disc});
    rig.session->Start();
    ASSERT_NE(rig.session->OpenDisc(), nullptr);
    // OpenDisc tests sub-code reading. This drive passes, so each request also asks for R-W data.
    EXPECT_TRUE(rig.session->subcodeCapable());
    // The history is cleared so ReadCdCounts sees only the capture's reads.
    rig.drive().ClearHistory();
    // Song index 2 of 5 is shown in the status as (3/5).
    rig.owner.current = 2;
    rig.owner.count = 5;
    CaptureFiles files(rig);
    EXPECT_EQ(rig.session->CaptureTrack(0), 1);

    std::vector<uint32_t> expected(38, 26);
    expected.push_back(12);
    EXPECT_EQ(rig.ReadCdCounts(), expected);
    const auto [wave, records] = files.Commit(rig);
    EXPECT_TRUE(wave == ExpectedWave(disc, 0, 1000));
    EXPECT_TRUE(records == ExpectedRecords(disc, 0, 1000, rig.folder.path()));
    // The session's record counter equals one per 16 bytes of the record file.
    EXPECT_EQ(rig.session->subcodeState().recordCounter, records.size() / 16);
    // The pump runs once per request, 39 times.
    EXPECT_EQ(rig.pump.rounds, 39);

    // One initial position of 0, then one per request, since every 26-sector step of 1000 raises
    // the whole percentage. The first gives 26 * 100 / 1000 = 2.6, shown as 2.
    ASSERT_EQ(rig.owner.positions.size(), 40u);
    EXPECT_EQ(rig.owner.positions.front(), 0);
    EXPECT_EQ(rig.owner.positions[1], 2);
    EXPECT_EQ(rig.owner.positions.back(), 100);
    EXPECT_TRUE(std::is_sorted(rig.owner.positions.begin(), rig.owner.positions.end()));
    EXPECT_EQ(rig.owner.statuses.size(), 39u);
    EXPECT_EQ(rig.owner.statuses.back(),
              "Status : (3/5) File capturing... Please wait, 100% Complete");
    EXPECT_EQ(rig.drive().state().readSpeed, 2823) << "the drive's highest speed, index 8";
    EXPECT_EQ(rig.errors.str(), "");
}

TEST(CaptureSessionTest, ShowsProgressOnlyWhenTheWholePercentageGrows) {
    CaptureRig rig({OneTrackDisc(5000)});
    rig.session->Start();
    ASSERT_NE(rig.session->OpenDisc(), nullptr);
    CaptureFiles files(rig, false);
    EXPECT_EQ(rig.session->CaptureTrack(0), 1);
    // 5000 sectors take 192 requests of 26 and one of 8, hence 193 rounds. Each step adds only
    // 0.52 percent, so statuses appear only when the whole percentage grows: once each from 0 to
    // 100. Positions again have one extra entry for the initial 0.
    EXPECT_EQ(rig.pump.rounds, 193);
    EXPECT_EQ(rig.owner.statuses.size(), 101u) << "0% to 100%, each once";
    EXPECT_EQ(rig.owner.positions.size(), 102u);
}

TEST(CaptureSessionTest, CapturesAtTheChosenSpeed) {
    CaptureRig rig({OneTrackDisc(30)});
    rig.session->Start();
    // ResetSpeed drops any chosen speed and returns the index to 8.
    rig.session->ResetSpeed();
    EXPECT_FALSE(rig.session->speedChosen());
    EXPECT_EQ(rig.session->speedIndex(), 8);
    ASSERT_NE(rig.session->OpenDisc(), nullptr);
    for (const auto& [index, rate] :
         {std::pair<uint8_t, uint16_t>{2, 706}, {255, 0xFFFF}, {0, 177}}) {
        rig.session->ChooseSpeed(index);
        // A new pair of output files for each of the three captures.
        CaptureFiles files(rig, false);
        EXPECT_EQ(rig.session->CaptureTrack(0), 1);
        EXPECT_EQ(rig.drive().state().readSpeed, rate) << int{index};
    }
}

class CancelTest : public ::testing::TestWithParam<PromptAnswer> {};

TEST_P(CancelTest, StopIsConfirmedAfterTheRequest) {
    // 393 sectors: the WAV size needs 256 bytes of padding.
    const DiscImageDescription disc = OneTrackDisc(393);
    CaptureRig rig({disc});
    rig.session->Start();
    ASSERT_NE(rig.session->OpenDisc(), nullptr);
    // Stop is requested only on round 3, after the third request, and is cleared on every other
    // round.
    rig.pump.onPump = [&rig](int round) { rig.owner.stopRequested = round == 3; };
    // The single scripted answer decides whether the capture stops.
    rig.prompt = ScriptedPrompt({GetParam()});
    CaptureFiles files(rig);
    EXPECT_EQ(rig.session->CaptureTrack(0), 1);

    ASSERT_EQ(rig.prompt.requests.size(), 1u);
    const PromptRequest& question = rig.prompt.requests[0];
    EXPECT_EQ(question.text, "Do you really want to cancel ?");
    EXPECT_EQ(question.caption, "Tunovex");
    EXPECT_EQ(question.buttons, PromptButtons::OkCancel);
    EXPECT_EQ(question.icon, PromptIcon::Warning);
    const std::string whole = ExpectedWave(disc, 0, 393);
    EXPECT_EQ(whole.size(), 44u + 393 * 2352 + 256);
    const std::string wave = files.Commit(rig).first;
    // Cancel clears the stop request and captures to the end. Ok stops after three requests,
    // leaving the full-size header and 78 sectors with no padding.
    if (GetParam() == PromptAnswer::Cancel) {
        EXPECT_FALSE(rig.owner.stopRequested);
        EXPECT_TRUE(wave == whole);
    } else {
        EXPECT_EQ(rig.pump.rounds, 3);
        EXPECT_TRUE(wave == whole.substr(0, 44 + 3 * 26 * 2352)) << "no padding";
    }
}

INSTANTIATE_TEST_SUITE_P(Answers, CancelTest,
                         ::testing::Values(PromptAnswer::Cancel, PromptAnswer::Ok),
                         [](const auto& p) {
                             return p.param == PromptAnswer::Ok ? "Ok" : "Cancel";
                         });

TEST(CaptureSessionTest, ADriveNotReadyAtTheSubcodeTestCountsAsCapable) {
    CaptureRig rig({OneTrackDisc(10)});
    rig.session->Start();
    // The disc is removed after Start, so TestSubcodeRead meets a drive that is not ready.
    rig.drive().state().faults.noDisc = true;
    // A not-ready answer counts as capable and prints nothing.
    EXPECT_EQ(rig.session->TestSubcodeRead(), 1);
    EXPECT_EQ(rig.errors.str(), "");
}

TEST(CaptureSessionTest, ADriveWithoutSubcodeCaptures2352ByteSectorsAndNoRecords) {
    DiscImageDescription disc = OneTrackDisc(30);
    // The image's own fault refuses every R-W sub-channel read from the start.
    disc.faults.noSubcode = true;
    CaptureRig rig({disc});
    rig.session->Start();
    ASSERT_NE(rig.session->OpenDisc(), nullptr);
    EXPECT_FALSE(rig.session->subcodeCapable());
    // The refused single-sector test read during OpenDisc is printed with the range 0 to 0.
    EXPECT_NE(rig.errors.str().find("Unable to read DATA sectors 0 to 0 on device 0:0:0"),
              std::string::npos)
        << rig.errors.str();
    rig.drive().ClearHistory();
    CaptureFiles files(rig);  // a record file given anyway stays empty
    EXPECT_EQ(rig.session->CaptureTrack(0), 1);
    // Without sub-code, the 30 sectors still go in requests of 26 and 4.
    EXPECT_EQ(rig.ReadCdCounts(), (std::vector<uint32_t>{26, 4}));
    for (const SimCommandRecord& command : rig.drive().history()) {
        if (command.cdb[0] == 0xBE) {
            EXPECT_EQ(command.cdb[10], 0) << "no sub-channel";
        }
    }
    const auto [wave, records] = files.Commit(rig);
    EXPECT_TRUE(wave == ExpectedWave(disc, 0, 30));
    EXPECT_EQ(records, "");
    // packCounter stays 0, since no sub-code is converted.
    EXPECT_EQ(rig.session->subcodeState().packCounter, 0u);
}

TEST(CaptureSessionTest, AMediumErrorStopsTheCaptureWithTheErrorPrinted) {
    DiscImageDescription disc = OneTrackDisc(100);
    // Requests cover 0 to 25, 26 to 51 and 52 to 77; the third contains LBA 60 and fails.
    disc.faults.mediumErrorLba = 60;
    CaptureRig rig({disc});
    rig.session->Start();
    ASSERT_NE(rig.session->OpenDisc(), nullptr);
    CaptureFiles files(rig);
    EXPECT_EQ(rig.session->CaptureTrack(0), 0);
    // The failed request's range is printed, then its six outcome bytes in hexadecimal in the
    // order Outcome uses, and CaptureTrack returns 0.
    EXPECT_EQ(rig.errors.str(),
              "\nError: Unable to read DATA sectors 52 to 77 on device 0:0:0\n"
              "Read/Write error or bad medium detected (04h 00h 02h 03h 11h 00h)\n");
    const std::string wave = files.Commit(rig).first;
    EXPECT_TRUE(wave == ExpectedWave(disc, 0, 100).substr(0, 44 + 52 * 2352))
        << "the full header, the sectors read, no padding";
}

TEST(CaptureSessionTest, ADriveNotReadyCapturesNothing) {
    CaptureRig rig({OneTrackDisc(30)});
    rig.session->Start();
    ASSERT_NE(rig.session->OpenDisc(), nullptr);
    // The disc is removed after OpenDisc. CaptureTrack still returns 1 but writes no byte, not
    // even the WAV header.
    rig.drive().state().faults.noDisc = true;
    CaptureFiles files(rig);
    EXPECT_EQ(rig.session->CaptureTrack(0), 1);
    const auto [wave, records] = files.Commit(rig);
    EXPECT_EQ(wave, "");
    EXPECT_EQ(records, "");
}

TEST(CaptureSessionTest, CapturesOnlyWhatTheTableHolds) {
    CaptureRig rig({OneTrackDisc(30)});
    rig.session->Start();
    CaptureFiles files(rig);
    EXPECT_EQ(rig.session->CaptureTrack(0), 0) << "no disc opened yet";
    ASSERT_NE(rig.session->OpenDisc(), nullptr);
    rig.drive().ClearHistory();
    // Entries 1 and -1 lie outside a one-track table, and drive 1 does not exist. Each call is
    // refused, and the errors appear in call order.
    EXPECT_EQ(rig.session->CaptureTrack(1), 0);
    EXPECT_EQ(rig.session->CaptureTrack(-1), 0);
    rig.session->SelectDrive(1);
    EXPECT_EQ(rig.session->CaptureTrack(0), 0);
    rig.session->SelectDrive(0);
    // 2447 bytes is one short of a 2352-byte sector plus its 96 sub-code bytes, so the capture is
    // refused.
    rig.session->SetCaptureBuffer(std::span<uint8_t>(rig.buffer).first(2447));
    EXPECT_EQ(rig.session->CaptureTrack(0), 0);
    // None of the refusals sent a command to the drive.
    EXPECT_TRUE(rig.drive().history().empty());
    EXPECT_EQ(rig.errors.str(),
              "\nError: Capture: no disc was opened in CD drive 0\n"
              "\nError: Capture: the disc has no track entry 1 (1 tracks)\n"
              "\nError: Capture: the disc has no track entry -1 (1 tracks)\n"
              "\nError: Capture: no CD drive 1\n"
              "\nError: Capture: the sector buffer holds less than one sector\n");
    EXPECT_EQ(files.Commit(rig).first, "");
}

TEST(CaptureSessionTest, CdTextFillsTheDiscSettings) {
    CdTextContent content;
    const std::string longTitle(70, 'L');
    content.titles = {"THE DISC", "FIRST SONG", longTitle};
    content.performers = {"THE BAND", "THE BAND", "GUEST"};
    std::vector<uint8_t> packs;
    ASSERT_TRUE(BuildCdTextPacks(content, packs).ok());
    DiscImageDescription twoTracks = PlainAudioDisc();
    CaptureRig rig({twoTracks, OneTrackDisc(10)}, packs);
    // A title left over in a slot this disc does not use is cleared by OpenDisc.
    rig.settings.cdText[7].title = "FROM AN OLDER DISC";
    rig.session->Start();
    ASSERT_NE(rig.session->OpenDisc(), nullptr);
    // Flag 2 follows a CD-Text read. Slot 0 holds the disc, and slots 1 onward hold its tracks.
    EXPECT_EQ(rig.settings.cdTextFlag, 2);
    EXPECT_EQ(rig.settings.cdText[0].title, "THE DISC");
    EXPECT_EQ(rig.settings.cdText[0].performer, "THE BAND");
    EXPECT_EQ(rig.settings.cdText[1].title, "FIRST SONG");
    EXPECT_EQ(rig.settings.cdText[1].performer, "THE BAND");
    // Titles are cut to 59 characters.
    EXPECT_EQ(rig.settings.cdText[2].title, longTitle.substr(0, 59));
    EXPECT_EQ(rig.settings.cdText[2].performer, "GUEST");
    EXPECT_EQ(rig.settings.cdText[7].title, "");

    rig.session->SelectDrive(1);  // a disc without CD-Text: the flag drops, the texts stay
    ASSERT_NE(rig.session->OpenDisc(), nullptr);
    EXPECT_EQ(rig.settings.cdTextFlag, 0);
    EXPECT_EQ(rig.settings.cdText[1].title, "FIRST SONG");
}

TEST(CaptureSessionTest, CdTextThatCannotBeParsedIsPrintedAndLeavesNoFlag) {
    std::vector<uint8_t> packs = FixtureCdText();
    packs[18] = 0x20;  // the second pack: an unknown type, so its CRC fails too
    CaptureRig rig({PlainAudioDisc()}, packs);
    // A flag set earlier is reset to 0 when the packs fail to parse.
    rig.settings.cdTextFlag = 5;
    rig.session->Start();
    ASSERT_NE(rig.session->OpenDisc(), nullptr);
    EXPECT_EQ(rig.settings.cdTextFlag, 0);
    EXPECT_EQ(rig.errors.str(), "\nError: CD-TEXT file is invalid or corrupt\n");
}

TEST(CaptureSessionTest, EjectAndLoadMoveTheTrayAndANotReadyDriveKeepsTheOldTable) {
    CaptureRig rig({OneTrackDisc(30)});
    rig.session->Start();
    const DiscToc* toc = rig.session->OpenDisc();
    ASSERT_NE(toc, nullptr);
    // Eject opens the tray. OpenDisc then fails without printing, and Toc(0) keeps the previous
    // table.
    rig.session->EjectDisc();
    EXPECT_TRUE(rig.drive().state().trayOpen);
    EXPECT_EQ(rig.session->OpenDisc(), nullptr);
    EXPECT_EQ(rig.session->Toc(0), toc);
    rig.session->LoadTray();
    EXPECT_FALSE(rig.drive().state().trayOpen);
    // Load closes the tray, and the disc opens again.
    EXPECT_NE(rig.session->OpenDisc(), nullptr);
    EXPECT_EQ(rig.errors.str(), "");
}

}  // namespace
}  // namespace tunovex::test
