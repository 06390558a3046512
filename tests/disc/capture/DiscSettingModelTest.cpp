/*
 * Tests the disc-setting side of the program: the speed and bit-rate choice tables, the track-list
 * text helpers, DiscSettingModel, DiscCaptureSession's track capture and drive path matching.
 * DiscSettingModel sits between a DiscCaptureSession over simulated drives and a DiscSettingOwner
 * standing for the window. It takes drive names and speeds from the session, pushes the drive
 * index, table of contents, speed, bit rate and CD+G state to the owner, and refuses drive and
 * tray changes while the owner reports a running job. PlainOwner records each value the model
 * sets, so tests read them back or set them (jobRunning) directly.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include "disc/CdTextPacks.h"
#include "disc/capture/DiscCaptureSession.h"
#include "disc/capture/DiscSettingModel.h"
#include "disc/capture/DiscSettingTables.h"
#include "disc/capture/DiscTrackList.h"
#include "disc/capture/DriveMapping.h"
#include "encode/OutputFile.h"
#include "encode/WaveHeader.h"
#include "tests/disc/DiscFixture.h"
#include "tests/disc/capture/CaptureFixture.h"
#include "tests/support/RecordingSplitProgress.h"

namespace tunovex::test {
namespace {

// The Encode Process window's side, as plain values.
class PlainOwner : public DiscSettingOwner {
public:
    int DriveIndex() const override { return driveIndex; }
    void SetDriveIndex(int index) override { driveIndex = index; }
    const DiscToc* Toc() const override { return toc; }
    void SetToc(const DiscToc* table) override { toc = table; }
    void SetSpeedIndex(uint8_t index) override { speedIndex = index; }
    int BitRateIndex() const override { return bitRateIndex; }
    void SetBitRate(int index, int32_t bits) override {
        bitRateIndex = index;
        bitRate = bits;
    }
    void SetCdgMode(bool on) override { cdgMode = on; }
    void ShowCdgBox(bool shown) override { cdgBoxShown = shown; }
    bool JobRunning() const override { return jobRunning; }

    // Plain fields the model writes through the overrides; tests read them back and set them
    // directly.
    int driveIndex = 0;
    const DiscToc* toc = nullptr;
    // Stays -1 until the model calls SetSpeedIndex.
    int speedIndex = -1;
    int bitRateIndex = kDefaultBitRateChoice;
    int32_t bitRate = 128000;
    bool cdgMode = false;
    bool cdgBoxShown = false;
    bool jobRunning = false;
};

// A session over simulated drives with the disc settings built on it, as the program starts.
struct SettingRig {
    // The session is started before the model is built on it, as when the program starts; the
    // CD-Text packs are handed to the capture rig with the disc descriptions.
    explicit SettingRig(const std::vector<DiscImageDescription>& discs,
                        const std::vector<uint8_t>& cdText = {})
        : capture(discs, cdText) {
        capture.session->Start();
        model = std::make_unique<DiscSettingModel>(capture.session.get(), owner,
                                                   capture.settings);
    }
    // Each drive's path is its image file, as Drives() reports it.
    std::string ImagePath(int index) {
        return capture.folder.File("disc" + std::to_string(index) + ".disc");
    }
    // Keeps only the display names, for comparing listed rows.
    std::vector<std::string> Names(const std::vector<SongFileItem>& items) {
        std::vector<std::string> names;
        for (const SongFileItem& item : items) {
            names.push_back(item.displayName);
        }
        return names;
    }

    CaptureRig capture;
    PlainOwner owner;
    std::unique_ptr<DiscSettingModel> model;
};

// Positions 0–23 hold listed speeds and position 24 stands for speed index 255; a speed index
// without a list entry maps to -1.
TEST(DiscSettingTables, TextsAndIndices) {
    EXPECT_STREQ(kSpeedChoices[0].text, "SPEED_1X ");
    EXPECT_STREQ(kSpeedChoices[8].text, "SPEED_16X");
    EXPECT_STREQ(kSpeedChoices[23].text, "SPEED_72X");
    EXPECT_EQ(SpeedListPosition(255), 24);
    EXPECT_EQ(SpeedListPosition(8), 8);
    EXPECT_EQ(SpeedListPosition(29), -1);  // a DVD speed the list does not offer
    EXPECT_STREQ(kBitRateChoices[0].text, " 32Kbps");
    EXPECT_STREQ(kBitRateChoices[kDefaultBitRateChoice].text, "128Kbps");
    EXPECT_EQ(kBitRateChoices[13].bitsPerSecond, 320000);
}

TEST(DiscTrackList, LengthsAndNames) {
    // Lengths are in frames of 75 per second: 13500 frames are 180 s, shown as 03:00:00.
    EXPECT_EQ(TrackLengthText(13500), "03:00:00");
    EXPECT_EQ(TrackLengthText(74), "00:00:74");
    // 100 minutes, 1 second and 1 frame give "100:01:01", so minutes are not limited to two
    // digits.
    EXPECT_EQ(TrackLengthText(75 * 60 * 100 + 75 + 1), "100:01:01");
    // Track numbers are zero-padded to two digits.
    EXPECT_EQ(TrackFileName(7), "track07.cda");
    EXPECT_EQ(TrackFileName(99), "track99.cda");
}

TEST(DiscTrackList, CdTextIsCutAtACharacterBoundary) {
    const std::string plain(70, 'a');
    // Text is cut to 59 bytes; the second argument selects how bytes form characters.
    EXPECT_EQ(CdTextSlotText(plain, 0x00), plain.substr(0, 59));
    EXPECT_EQ(CdTextSlotText("short", 0x80), "short");
    // 58 single bytes, then a two-byte Shift JIS character that would end at byte 60.
    const std::string jis = std::string(58, 'a') + "\x83\x41" + "b";
    // The two-byte character would occupy bytes 59 and 60, past the 59-byte limit, so the cut
    // falls before it at 58 bytes.
    EXPECT_EQ(CdTextSlotText(jis, 0x80), std::string(58, 'a'));
    EXPECT_EQ(CdTextSlotText(jis, 0x00), jis.substr(0, 59));  // Latin-1: every byte a character
    const std::string korean = std::string(57, 'a') + "\xB0\xA1\xB0\xA1";
    // 57 bytes plus one two-byte character make 59, which fits; the second would end at byte 61
    // and is dropped.
    EXPECT_EQ(CdTextSlotText(korean, 0x81), std::string(57, 'a') + "\xB0\xA1");
}

// A second model is built after the sync and the owner's bit-rate index are changed, showing that
// both are read when the model is constructed.
TEST(DiscSettingModelTest, StartsFromTheSessionAndTheOwner) {
    SettingRig rig({PlainAudioDisc(), PlainAudioDisc()});
    rig.capture.settings.sync = -12;
    rig.owner.bitRateIndex = 3;
    DiscSettingModel model(rig.capture.session.get(), rig.owner, rig.capture.settings);
    ASSERT_EQ(model.DriveNames().size(), 2u);
    EXPECT_EQ(model.DriveNames()[1], rig.capture.session->DriveName(1));
    EXPECT_EQ(model.driveSelection(), 0);
    EXPECT_EQ(model.speedPosition(), 8);  // an MMC drive's fastest read: SPEED_16X
    EXPECT_EQ(model.bitRatePosition(), 3);
    EXPECT_EQ(model.sync(), -12);
}

TEST(DiscSettingModelTest, SpeedMaxStores255AndShowsPosition24WhenShownAgain) {
    SettingRig rig({PlainAudioDisc()});
    // Position 24 stores speed index 255 in both session and owner and marks the speed as chosen.
    rig.model->ChooseSpeed(24);
    EXPECT_EQ(rig.capture.session->speedIndex(), 255);
    EXPECT_TRUE(rig.capture.session->speedChosen());
    EXPECT_EQ(rig.owner.speedIndex, 255);
    rig.model->ChooseSpeed(25);  // outside the list: nothing
    EXPECT_TRUE(rig.model->UseListedDrive(0).ok());
    // Showing the drive again maps the stored 255 back to list position 24.
    EXPECT_EQ(rig.model->speedPosition(), 24);
    rig.model->ChooseSpeed(3);
    EXPECT_TRUE(rig.model->UseListedDrive(0).ok());
    EXPECT_EQ(rig.model->speedPosition(), 3);
    EXPECT_EQ(rig.capture.session->speedIndex(), 3);
}

TEST(DiscSettingModelTest, BitRateGoesToTheOwner) {
    SettingRig rig({PlainAudioDisc()});
    // The starting position is the owner's default bit-rate choice.
    EXPECT_EQ(rig.model->bitRatePosition(), 8);
    rig.model->ChooseBitRate(13);
    EXPECT_EQ(rig.owner.bitRateIndex, 13);
    EXPECT_EQ(rig.owner.bitRate, 320000);
    // Position 14 is past the table, so the bit rate and position keep their last values.
    rig.model->ChooseBitRate(14);
    EXPECT_EQ(rig.owner.bitRate, 320000);
    EXPECT_EQ(rig.model->bitRatePosition(), 13);
}

TEST(DiscSettingModelTest, TheListedDriveIsOpenedAndItsSubcodeShown) {
    DiscImageDescription noSubcode = PlainAudioDisc();
    noSubcode.faults.noSubcode = true;
    SettingRig rig({PlainAudioDisc(), noSubcode});
    EXPECT_TRUE(rig.model->UseListedDrive(0).ok());
    // The indicator reports whether the drive's disc gives R-W sub-code.
    EXPECT_TRUE(rig.model->cdgIndicator());
    ASSERT_NE(rig.owner.toc, nullptr);
    EXPECT_EQ(rig.owner.toc->trackCount, 2);
    EXPECT_TRUE(rig.model->UseListedDrive(1).ok());
    EXPECT_EQ(rig.owner.driveIndex, 1);
    EXPECT_EQ(rig.capture.session->selectedDrive(), 1);
    EXPECT_FALSE(rig.model->cdgIndicator());
    // Without a disc the indicator keeps what the last test found.
    EXPECT_TRUE(rig.model->UseListedDrive(0).ok());
    EXPECT_TRUE(rig.model->Eject().ok());
    EXPECT_TRUE(rig.capture.drive(0).state().trayOpen);
    EXPECT_TRUE(rig.model->UseListedDrive(0).ok());
    // With the tray open there is no table of contents to give the owner.
    EXPECT_EQ(rig.owner.toc, nullptr);
    EXPECT_TRUE(rig.model->cdgIndicator());
    EXPECT_TRUE(rig.model->Load().ok());
    EXPECT_FALSE(rig.capture.drive(0).state().trayOpen);
}

TEST(DiscSettingModelTest, OkKeepsTheChosenDriveAndTakesTheSync) {
    SettingRig rig({PlainAudioDisc(), PlainAudioDisc()});
    EXPECT_TRUE(rig.model->UseListedDrive(0).ok());  // shown
    EXPECT_TRUE(rig.model->UseListedDrive(1).ok());  // chosen in the list
    // Accept writes the sync value into the shared capture settings and keeps the drive last
    // chosen in the list.
    rig.model->Accept(30);
    EXPECT_TRUE(rig.model->UseListedDrive(1).ok());  // hidden
    EXPECT_EQ(rig.owner.driveIndex, 1);
    EXPECT_EQ(rig.capture.settings.sync, 30);
}

TEST(DiscSettingModelTest, ThePaneListsTheDiscOfTheDriveItsFolderNames) {
    // Title and performer lists start with the disc's entry, then one per track; the first drive's
    // disc carries this text, as the rows at the end show.
    CdTextContent content;
    content.titles = {"DISC", "FIRST SONG", "SECOND SONG"};
    content.performers = {"BAND", "BAND", ""};
    std::vector<uint8_t> packs;
    ASSERT_TRUE(BuildCdTextPacks(content, packs).ok());
    DiscImageDescription second = OneTrackDisc(13500);
    SettingRig rig({PlainAudioDisc(), second}, packs);
    int changes = 0;
    std::vector<bool> busy;
    // The first hook records each busy on/off call and the second counts change notifications.
    rig.model->SetHooks({[&](bool on) { busy.push_back(on); }, [&] { ++changes; }});

    // The second of two drives, named through a link as /dev/cdrom names /dev/sr0.
    const std::string link = rig.capture.folder.File("cdrom");
    // A symbolic link to the image stands in for a device link.
    ASSERT_EQ(::symlink(rig.ImagePath(1).c_str(), link.c_str()), 0);
    EXPECT_TRUE(rig.model->IsDrive(link));
    rig.model->ChooseSpeed(2);
    // Listing through the link selects drive 1 in owner, session and model, reads its disc, and
    // drops the speed chosen above.
    const auto secondTracks = rig.model->ListDisc(link);
    ASSERT_TRUE(secondTracks.has_value());
    ASSERT_EQ(secondTracks->size(), 1u);
    const SongFileItem& track = (*secondTracks)[0];
    EXPECT_EQ(track.displayName, "track01.cda");
    EXPECT_EQ(track.name, "track01.cda");
    EXPECT_EQ(track.path, link + "/track01.cda");
    EXPECT_EQ(track.size, "03:00:00");
    EXPECT_EQ(track.type, "CDDA");
    EXPECT_EQ(track.title, "");  // this disc has no CD-Text
    EXPECT_FALSE(track.checked);
    EXPECT_EQ(rig.owner.driveIndex, 1);
    EXPECT_EQ(rig.capture.session->selectedDrive(), 1);
    EXPECT_EQ(rig.model->driveSelection(), 1);
    EXPECT_FALSE(rig.capture.session->speedChosen());
    // With no chosen speed, the position falls back to the drive's fastest read.
    EXPECT_EQ(rig.model->speedPosition(), 8);  // the speed the next capture uses
    EXPECT_TRUE(rig.owner.cdgBoxShown);
    EXPECT_TRUE(rig.owner.cdgMode);
    EXPECT_EQ(changes, 1);
    // One listing gives exactly one change notification, with busy raised before the disc work and
    // lowered after.
    EXPECT_EQ(busy, std::vector<bool>({true, false}));

    // A trailing slash still names the drive, and listing drive 0 moves the owner back to it.
    const auto first = rig.model->ListDisc(rig.ImagePath(0) + "/");
    ASSERT_TRUE(first.has_value());
    EXPECT_EQ(rig.Names(*first), std::vector<std::string>({"track01.cda", "track02.cda"}));
    EXPECT_EQ((*first)[0].title, "FIRST SONG");
    EXPECT_EQ((*first)[0].singer, "BAND");
    EXPECT_EQ((*first)[1].title, "SECOND SONG");
    EXPECT_EQ((*first)[1].singer, "");
    EXPECT_EQ(rig.owner.driveIndex, 0);

    // A folder that is no drive: no rows from here, and the CD+G box goes.
    EXPECT_FALSE(rig.model->ListDisc(rig.capture.folder.path()).has_value());
    EXPECT_FALSE(rig.model->IsDrive(rig.capture.folder.path()));
    EXPECT_FALSE(rig.owner.cdgBoxShown);
    // Drives() pairs each drive's path with the session's name for it.
    ASSERT_EQ(rig.model->Drives().size(), 2u);
    EXPECT_EQ(rig.model->Drives()[1].path, rig.ImagePath(1));
    EXPECT_EQ(rig.model->Drives()[1].name, rig.capture.session->DriveName(1));
}

TEST(DiscSettingModelTest, ATwoSessionDiscListsItsFirstSessionAndCopyableDataTracks) {
    DiscImageDescription copyable = PlainAudioDisc();
    copyable.sessions = {{1, 30}};
    // Added after the two audio tracks as track 3.
    copyable.tracks.push_back({3, 1, 0x6, 22, TrackMode::Mode1, ""});  // data, copy permitted
    SettingRig rig({TenPlusDataDisc(false), TwoSessionDisc(), copyable});
    // Every track of this disc is listed: 10 rows.
    EXPECT_EQ(rig.model->ListDisc(rig.ImagePath(0))->size(), 10u);
    // Track 3 is data that may not be copied, track 4 lies in the second session.
    EXPECT_EQ(rig.Names(*rig.model->ListDisc(rig.ImagePath(1))),
              std::vector<std::string>({"track01.cda", "track02.cda"}));
    EXPECT_EQ(rig.Names(*rig.model->ListDisc(rig.ImagePath(2))),
              std::vector<std::string>({"track01.cda", "track02.cda", "track03.cda"}));
}

TEST(DiscSettingModelTest, ADriveWithoutADiscListsNoTracks) {
    SettingRig rig({PlainAudioDisc()});
    // Ejecting through the session leaves the drive in place but empties its tray.
    rig.capture.session->EjectDisc();
    const auto tracks = rig.model->ListDisc(rig.ImagePath(0));
    ASSERT_TRUE(tracks.has_value());
    // A drive without a disc gives a value holding no rows, and the owner's table is cleared.
    EXPECT_TRUE(tracks->empty());
    EXPECT_EQ(rig.owner.toc, nullptr);
}

// Both an empty drive list and a null session are covered: positions are -1, every Status is ok,
// listings are empty or absent and nothing is written to the error stream.
TEST(DiscSettingModelTest, NoDrivesGiveEmptyListsAndNoDiscWork) {
    SettingRig none({});
    PlainOwner owner;
    DiscSettingSlots slots;
    DiscSettingModel withoutSession(nullptr, owner, slots);
    for (DiscSettingModel* model : {none.model.get(), &withoutSession}) {
        EXPECT_TRUE(model->DriveNames().empty());
        EXPECT_TRUE(model->Drives().empty());
        EXPECT_EQ(model->driveSelection(), -1);
        EXPECT_EQ(model->speedPosition(), -1);
        EXPECT_TRUE(model->UseListedDrive(0).ok());
        EXPECT_TRUE(model->UseListedDrive(-1).ok());
        EXPECT_TRUE(model->Eject().ok());
        EXPECT_TRUE(model->Load().ok());
        model->ChooseSpeed(24);
        model->ChooseBitRate(0);
        EXPECT_TRUE(model->RefreshDisc("/dev/sr0").empty());
        EXPECT_FALSE(model->ListDisc("/dev/sr0").has_value());
        EXPECT_FALSE(model->IsDrive("/dev/sr0"));
    }
    EXPECT_EQ(none.capture.errors.str(), "");
}

TEST(DiscSettingModelTest, ARunningJobKeepsItsDriveAndDisc) {
    SettingRig rig({PlainAudioDisc(), PlainAudioDisc()});
    ASSERT_TRUE(rig.model->ListDisc(rig.ImagePath(0)).has_value());
    const DiscToc* table = rig.owner.toc;
    // The count of commands sent to drive 0 so far, to show later that listing during the job
    // sends none.
    const size_t commands = rig.capture.drive(0).history().size();
    rig.owner.jobRunning = true;
    // Changing to another drive, ejecting and loading are all refused with Busy while the job
    // runs.
    for (const Status& refused :
         {rig.model->UseListedDrive(1), rig.model->Eject(), rig.model->Load()}) {
        EXPECT_EQ(refused.code(), StatusCode::Busy);
        EXPECT_NE(refused.message().find("An encode job is running."), std::string::npos);
    }
    EXPECT_EQ(rig.model->driveSelection(), 0);
    EXPECT_TRUE(rig.model->UseListedDrive(0).ok());  // shown or hidden: the job's drive stays
    // Listed again while the job captures: the rows of the table the job has, no disc work.
    const auto tracks = rig.model->ListDisc(rig.ImagePath(0));
    EXPECT_EQ(tracks->size(), 2u);
    // Any drive other than the job's lists no rows.
    EXPECT_TRUE(rig.model->ListDisc(rig.ImagePath(1))->empty());
    EXPECT_EQ(rig.owner.toc, table);
    EXPECT_EQ(rig.owner.driveIndex, 0);
    EXPECT_EQ(rig.capture.session->selectedDrive(), 0);
    // No command reached the drive while the job ran, and the owner keeps the same table pointer.
    EXPECT_EQ(rig.capture.drive(0).history().size(), commands);
    EXPECT_FALSE(rig.capture.drive(0).state().trayOpen);
}

// Builds a DiscCaptureSession by hand over one simulated drive loaded from a written image, then
// captures tracks into open output files.
TEST(DiscCaptureSessionTest, CapturesATrackByItsNumberIntoTheJobsFiles) {
    TempDir folder;
    WriteImage(folder.path(), "disc", PlainAudioDisc());
    ManualClock clock;
    SimulatedScsiManager manager{clock};
    std::string why;
    ASSERT_TRUE(manager.AddDrive(LoadImage(folder.File("disc.disc")), why)) << why;
    GivenScsiManagerLoader loader{&manager};
    DiscSettingSlots slots;
    CallbackPump pump;
    ScriptedPrompt prompt;
    std::ostringstream errors;
    DiscCaptureSession capture(
        {loader, clock, DiscLibraryPaths{folder.path(), {}}, slots, pump, prompt, errors});
    // Capture reads use a sector buffer handed to the session before any CaptureTrack call.
    std::vector<uint8_t> buffer(kSectorBufferSize);
    capture.SetCaptureBuffer(buffer);
    ASSERT_EQ(capture.session().driveCount(), 1);
    ASSERT_NE(capture.session().OpenDisc(), nullptr);
    EXPECT_TRUE(capture.SubcodeCapable());

    OutputFile audio;
    OutputFile records;
    ASSERT_TRUE(audio.Create(folder.File("t.wav")).ok());
    ASSERT_TRUE(records.Create(folder.File("t.rw")).ok());
    RecordingSplitProgress progress;
    // The last two job values are this file's number and the file count, shown in the status as
    // "(2/3)".
    EXPECT_EQ(capture.CaptureTrack(2, {audio, &records, 2, 3}, progress),
              DiscCapture::kCaptureDone);
    // Track 2 holds 12 sectors.
    EXPECT_EQ(audio.size(), 44 + 12 * 2352 + AdjustWaveDataSize(12 * 2352).padCount);
    ASSERT_FALSE(progress.statuses.empty());
    EXPECT_EQ(progress.statuses.back(),
              "Status : (2/3) File capturing... Please wait, 100% Complete");
    EXPECT_EQ(progress.positions.back(), 100);

    // With no records file only the audio is written; a track the disc lacks fails and is reported
    // on the error stream.
    EXPECT_EQ(capture.CaptureTrack(3, {audio, nullptr, 1, 1}, progress),
              DiscCapture::kCaptureFailed);
    EXPECT_EQ(errors.str(), "\nError: Capture: the disc in CD drive 0 has no track 3\n");
}

// DriveIndexForPath follows symbolic links and ignores repeated and trailing slashes, returning
// the matching drive's index or nullopt.
TEST(DriveMapping, MatchesTheDrivePathOrALinkToIt) {
    TempDir folder;
    WriteFile(folder.File("a.disc"), "");
    WriteFile(folder.File("b.disc"), "");
    ASSERT_EQ(::symlink(folder.File("b.disc").c_str(), folder.File("cdrom").c_str()), 0);
    const std::vector<std::string> drives = {folder.File("a.disc"), folder.File("b.disc")};
    EXPECT_EQ(DriveIndexForPath(folder.File("b.disc"), drives), 1);
    EXPECT_EQ(DriveIndexForPath(folder.File("cdrom"), drives), 1);
    // Doubled and trailing slashes still match the drive path.
    EXPECT_EQ(DriveIndexForPath(folder.path() + "//a.disc/", drives), 0);
    EXPECT_EQ(DriveIndexForPath(folder.File("c.disc"), drives), std::nullopt);
    // A folder holding drive files, or an empty path, matches no drive.
    EXPECT_EQ(DriveIndexForPath(folder.path(), drives), std::nullopt);
    EXPECT_EQ(DriveIndexForPath("", drives), std::nullopt);
    // Paths that do not exist (a drive that went away) compare as written.
    EXPECT_EQ(DriveIndexForPath("/dev/none9/", {"/dev/none8", "/dev/none9"}), 1);
}

}  // namespace
}  // namespace tunovex::test
