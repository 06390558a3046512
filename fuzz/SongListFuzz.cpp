// Juke.txt from outside: the parse, a write and read back, and the import into a folder's songs
// and their tags.
#include <sys/stat.h>

#include <fuzzer/FuzzedDataProvider.h>

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/CodePage.h"
#include "core/IndexFileCodec.h"
#include "core/SongListFile.h"
#include "core/SongListImport.h"
#include "core/TagBlock.h"
#include "core/TextCase.h"
#include "fuzz/support/FuzzCheck.h"
#include "fuzz/support/ScratchFolder.h"
#include "tests/support/PaneRows.h"
#include "tests/support/ScriptedPrompt.h"

namespace tunovex::fuzz {
namespace {

// Every song file in the folder starts with these 300 bytes; after a tag is written, the file must
// still begin with them and be exactly one tag block longer.
const std::string kAudio(300, '\xFB');

// Compares only key, title and singer, the three fields that CheckParse checks and that the lines
// write out.
bool SameRecord(const SongListRecord& a, const SongListRecord& b) {
    return a.key == b.key && a.title == b.title && a.singer == b.singer;
}

// Checks each parsed record against the bounds the parser must keep: each field no longer than
// kSongListMaxField, no CR or LF, and no '#' in key or title. It then writes every record back
// through SongListLine and parses the result again. The key must read back whole, while title and
// singer are compared after CText cuts them.
void CheckParse(const std::vector<SongListRecord>& records) {
    std::string written;
    for (const SongListRecord& record : records) {
        for (const std::string* field : {&record.key, &record.title, &record.singer}) {
            FUZZ_CHECK(field->size() <= kSongListMaxField, "a field is longer than its bound");
            FUZZ_CHECK(field->find_first_of("\r\n") == std::string::npos,
                       "a field holds a line end");
        }
        FUZZ_CHECK(record.key.find('#') == std::string::npos &&
                       record.title.find('#') == std::string::npos,
                   "key or title holds the separator");
        // The lines are joined in record order, so the reparse must give the same count and the
        // records in the same positions.
        written += SongListLine(record.key, record.title, record.singer);
    }
    // Lines written from the records read back as the same records (a written text ends at its
    // first zero byte).
    const std::vector<SongListRecord> again = ParseSongList(written);
    FUZZ_CHECK(again.size() == records.size(), "written lines read back as another count");
    for (size_t k = 0; k < records.size(); ++k) {
        // Example: a title "ab\0cd" is expected back as "ab", since CText cuts it at the zero; the
        // key is compared unchanged.
        const SongListRecord expected{records[k].key, std::string(CText(records[k].title)),
                                      std::string(CText(records[k].singer))};
        FUZZ_CHECK(SameRecord(again[k], expected), "a written line reads back changed");
    }
}

// A folder of every kind of song a line can name; `titled` gives some rows a title already, so
// the import asks before replacing it.
struct SongFolder {
    struct Song {
        std::string name;     // the row's file
        std::string tagFile;  // the file whose tag the import writes; empty for none
        std::string key;      // lower-cased key
    };
    // Rows "Song.CDG" and "SONG.cdg" share the key "song" and the tag file "song.mp3", so only the
    // earlier of the two is a first row for its key. "Track01.cda" and "raw.bin" have no tag file,
    // so their tag checks are skipped.
    std::vector<Song> songs = {{"00012-QDX.mp3", "00012-QDX.mp3", "00012"},
                               {"Song.CDG", "song.mp3", "song"},
                               {"clip.qdx", "CLIP.MP3", "clip"},
                               {"Track01.cda", "", "track01"},
                               {"raw.bin", "", "raw"},
                               {"SONG.cdg", "song.mp3", "song"}};
};

void CheckImport(const ScratchFolder& scratch, std::string_view text, bool titled) {
    const std::string folder = scratch.File("songs");
    ::mkdir(folder.c_str(), 0755);
    const SongFolder layout;
    std::vector<test::RowSpec> specs;
    for (const SongFolder::Song& song : layout.songs) {
        // When titled, each row starts with the title "Old"; the checks below expect that value
        // back on every row the import leaves alone.
        specs.push_back({song.name, titled ? "Old" : "", "", "", false});
        WriteBytes(folder + "/" + song.name, kAudio);
        // A tag file is written on its own only when it differs from the row's file. "song.mp3" is
        // written once for each of its two rows, with the same bytes both times.
        if (!song.tagFile.empty() && song.tagFile != song.name) {
            WriteBytes(folder + "/" + song.tagFile, kAudio);
        }
    }
    // The fuzzer's bytes become the folder's Juke.txt unchanged, so the import and ParseSongList
    // below read the same text.
    WriteBytes(folder + "/Juke.txt", text);
    SongRowModel rows = test::MakeRows(folder, specs);
    // Yes to every question: replace this title, and all the others.
    test::ScriptedPrompt prompt({PromptAnswer::Yes, PromptAnswer::Yes});
    CodePage codePage;
    const SongListImportResult result = ImportSongList(rows, prompt, codePage);
    FUZZ_CHECK(result.finished, "the import did not finish");

    // Each key's first row takes the last line that names it.
    const std::vector<SongListRecord> records = ParseSongList(text);
    // textRead must equal the number of records ParseSongList finds in the same text.
    FUZZ_CHECK(result.textRead == static_cast<int>(records.size()), "lines miscounted");
    std::map<std::string, const SongListRecord*> last;
    for (const SongListRecord& record : records) {
        // Keys go through the code page and are lower-cased, so they can match the song keys. Each
        // later record for a key overwrites the map entry: if "SONG" comes before "song", the map
        // keeps the second record.
        last[LowerName(codePage.ToUtf8(record.key))] = &record;
    }
    std::map<std::string, bool> keySeen;
    for (size_t k = 0; k < layout.songs.size(); ++k) {
        const SongFolder::Song& song = layout.songs[k];
        const SongFileItem& item = rows.items()[k];
        const auto line = last.find(song.key);
        // keySeen marks the key on its first row. That is why "SONG.cdg", the second row keyed
        // "song", must keep its old title even when a line names "song".
        const bool first = !keySeen[song.key];
        keySeen[song.key] = true;
        // A row that no line names, or that is not the first row for its key, must show the title
        // it started with.
        if (line == last.end() || !first) {
            FUZZ_CHECK(item.title == (titled ? "Old" : ""), "a row no line names was changed");
            continue;
        }
        FUZZ_CHECK(item.title == line->second->title && item.singer == line->second->singer,
                   "a row does not show its last line");
        // Rows without a tag file are checked only for what they show, not for a written tag.
        if (song.tagFile.empty()) {
            continue;
        }
        const std::string tagPath = folder + "/" + song.tagFile;
        const TagInfo tag = ReadTag(tagPath);
        FUZZ_CHECK(tag.found, "no tag was written");
        // The tag holds at most 29 bytes of each text, cut at a zero byte, so the expectation
        // applies the same limit and cut.
        FUZZ_CHECK(tag.title == CText(std::string_view(line->second->title).substr(0, 29)) &&
                       tag.singer == CText(std::string_view(line->second->singer).substr(0, 29)),
                   "the tag does not hold the line's title and singer");
        const std::string bytes = ReadBytes(tagPath);
        // The tag block is added after the 300 bytes of audio, so the file grows by exactly
        // TagBlock::kSize and its front stays byte for byte the same.
        FUZZ_CHECK(bytes.size() == kAudio.size() + TagBlock::kSize &&
                       bytes.compare(0, kAudio.size(), kAudio) == 0,
                   "the audio in front of the tag changed");
    }
}

}  // namespace
}  // namespace tunovex::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace tunovex;
    using namespace tunovex::fuzz;
    // One scratch folder serves every run of the process; it is emptied first, so no files from a
    // previous input reach this one.
    static const ScratchFolder scratch;
    scratch.Empty();
    FuzzedDataProvider input(data, size);
    // The first byte decides whether rows start titled; all the remaining bytes are the song list
    // text, and the same text goes through both checks.
    const bool titled = input.ConsumeBool();
    const std::string text = input.ConsumeRemainingBytesAsString();
    CheckParse(ParseSongList(text));
    CheckImport(scratch, text, titled);
    return 0;
}
