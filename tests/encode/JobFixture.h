#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/AppLog.h"
#include "core/CodePage.h"
#include "core/LibraryCatalog.h"
#include "core/SongRowModel.h"
#include "encode/BlockCodec.h"
#include "encode/BlockingEventQueue.h"
#include "encode/CdgFileConverter.h"
#include "encode/DiscSettings.h"
#include "encode/EncodeJob.h"
#include "encode/GraphicsFile.h"
#include "encode/LoadMp3Encoder.h"
#include "encode/RawSector.h"
#include "encode/SubcodeConverter.h"
#include "tests/support/FakeDiscCapture.h"
#include "tests/support/FakeShell.h"
#include "tests/support/RecordingJobView.h"
#include "tests/support/RecordingSplitProgress.h"
#include "tests/support/ScriptedPrompt.h"
#include "tests/support/SubcodeFixture.h"
#include "tests/support/TempDir.h"
#include "ui/SongPane.h"
#include "ui/SongPaneJobPanes.h"

namespace tunovex::test {

// A file ending in an ID3v1 tag block with the given title and singer.
inline std::string WithTag(const std::string& bytes, const std::string& title,
                           const std::string& singer) {
    std::string block(128, '\0');
    std::memcpy(block.data(), "TAG", 3);
    std::memcpy(block.data() + 3, title.data(), std::min<size_t>(title.size(), 30));
    std::memcpy(block.data() + 33, singer.data(), std::min<size_t>(singer.size(), 30));
    return bytes + block;
}

// Sector after sector of graphics: a memory preset, a tile block, a pack that is no graphics
// and a border preset, told apart by `seed`.
inline std::string GraphicsBlock(int sector, int seed) {
    const auto value = static_cast<uint8_t>((sector + seed) & 0x0F);
    return MakeBlock(MakePack(0x09, 1, {value, 0}),
                     MakePack(0x09, 6, {1, 2, value, static_cast<uint8_t>(sector & 0x1F)}),
                     EmptyPack(), MakePack(0x09, 2, {value}));
}

inline std::string GraphicsSubcode(int sectors, int seed) {
    std::string subcode;
    for (int s = 0; s < sectors; ++s) {
        subcode += GraphicsBlock(s, seed);
    }
    return subcode;
}

inline std::string Mp3Bytes(const std::string& title, const std::string& singer) {
    std::string audio(3000, '\x55');
    audio[0] = '\xFF';
    audio[1] = '\xFB';
    return WithTag(audio, title, singer);
}

// The graphics file a ".cdg" gives, made beside it in `scratch`.
inline std::string GraphicsOf(const std::string& cdgPath, const TempDir& scratch) {
    RecordingSplitProgress progress;
    ScriptedPrompt quiet;
    SubcodeConverter converter([] { return 0; });
    const std::string records =
        scratch.File(std::filesystem::path(cdgPath).stem().string() + ".rw");
    EXPECT_TRUE(CdgFileConverter(converter, progress, quiet).ConvertCdgFile(cdgPath, records).ok());
    EXPECT_TRUE(WriteGraphicsFile(records).ok());
    return ReadFile(GraphicsFilePath(records));
}

// A job over two real folders, the encoder over libmp3lame, a capture session without a drive,
// and the window's controls recorded: what the window and the command-line tool put together.
class JobFixture : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directories(TempDirectory());
        std::vector<uint8_t> key;
        const std::string text = "Extenstion type: mp3+qdx\r\nInput Name:\r\nOutput Name:\r\n";
        ASSERT_TRUE(BlockCodec()
                        .Encode({reinterpret_cast<const uint8_t*>(text.data()), text.size()}, key)
                        .ok());
        WriteFile(KeyFile(), std::string(key.begin(), key.end()));
        sourcePane.SetDirectory(source.path());
        targetPane.SetDirectory(target.path());
        Status loaded;
        encoder = LoadMp3Encoder(events, loaded);
        ASSERT_NE(encoder, nullptr) << loaded.message();
    }

    std::string TempDirectory() const { return program.File("temp"); }
    std::string KeyFile() const { return program.File("key-qdx.bin"); }

    EncodeJob& Job() {
        if (!job) {
            job = std::make_unique<EncodeJob>(
                EncodeJobServices{panes, view, prompt, events, *encoder, catalog, log, settings,
                                  &capture, TempDirectory(), KeyFile(), sectorBuffer});
        }
        return *job;
    }

    void List() {
        ASSERT_TRUE(sourcePane.ListDirectory());
        targetPane.ListDirectory();
    }

    // The row whose File text is `name`.
    size_t Row(const std::string& name) {
        const SongRowModel& rows = sourcePane.rows();
        for (size_t row = 0; row < rows.rowCount(); ++row) {
            if (rows.Text(row, PaneColumn::File) == name) {
                return row;
            }
        }
        ADD_FAILURE() << name << " is not listed";
        return 0;
    }

    // Checks the row named `name` and gives it `format` as its Format text.
    void Check(const std::string& name, const std::string& format = {}) {
        const size_t row = Row(name);
        sourcePane.rows().SetChecked(row, true);
        sourcePane.rows().SetText(row, PaneColumn::Format, format);
    }

    // Start, then the encoder's events until the job is over.
    void Run() {
        Job().Start();
        events.RunUntil([this] { return !job->running(); });
    }

    // An ENGLISH.INX of `count` songs, "Old 1" ... in the target folder.
    void WriteIndex(int count) {
        LibraryCatalog old(prompt);
        for (int number = 1; number <= count; ++number) {
            LibraryEntry entry;
            entry.indexNumber = number;
            entry.indexKey = number;
            entry.fileName = std::to_string(number);
            entry.title = "Old " + std::to_string(number);
            entry.singer = "Band";
            old.AddEntry(entry);
        }
        ASSERT_TRUE(old.WriteIndexFile(target.path()).ok());
    }

    // The index numbers and titles of the target's ENGLISH.INX, ascending by number.
    std::vector<std::pair<int, std::string>> IndexOfTarget() {
        LibraryCatalog read(prompt);
        read.ReadIndexFile(target.path());
        std::vector<std::pair<int, std::string>> songs;
        for (const LibraryEntry& entry : read.entries()) {
            songs.emplace_back(entry.indexNumber, entry.title);
        }
        return songs;
    }

    bool InTarget(const std::string& name) const {
        return std::filesystem::exists(target.File(name));
    }

    bool TempIsEmpty() const { return std::filesystem::is_empty(TempDirectory()); }

    TempDir program;
    TempDir source;
    TempDir target;
    FakeShell shell;
    ScriptedPrompt prompt;
    CodePage codePage;
    SharedColumnOrder order;
    SongPane sourcePane{shell, prompt, codePage, order};
    SongPane targetPane{shell, prompt, codePage, order};
    SongPaneJobPanes panes{sourcePane, targetPane};
    RecordingJobView view;
    BlockingEventQueue events;
    std::unique_ptr<Mp3Encoder> encoder;
    LibraryCatalog catalog{prompt};
    AppLog log{program.path() + "/"};
    FixedDiscSettings settings;
    std::vector<uint8_t> sectorBuffer = std::vector<uint8_t>(kSectorBufferSize);
    FakeDiscCapture capture{prompt, events, [this] { return settings.sync; }};
    std::unique_ptr<EncodeJob> job;
};

}  // namespace tunovex::test
