/*
 * Builds a demo library one song at a time, all through a single Generator. Each song is
 * synthesised into a temporary WAV, encoded to MP3 and tagged, then drawn as CD+G graphics. The
 * graphics pass through a temporary subcode record file into a graphics file, and the song is
 * packed into a numbered song file. After the last song, the catalog that the song file writer
 * filled is written out as the index file and the song list. One MP3 encoder, loaded before the
 * first song, and one event queue serve every song; the first failing step ends the run with its
 * status, and files written so far stay on disk.
 */
#include "tools/demo/DemoLibrary.h"

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <ostream>

#include "core/AppLog.h"
#include "core/AtomicFile.h"
#include "core/LibraryCatalog.h"
#include "core/SongListFile.h"
#include "core/SongNames.h"
#include "core/TagBlock.h"
#include "encode/BlockingEventQueue.h"
#include "encode/CdgFileConverter.h"
#include "encode/GraphicsFile.h"
#include "encode/LoadMp3Encoder.h"
#include "encode/SongFileWriter.h"
#include "encode/SplitProgress.h"
#include "encode/SubcodeConverter.h"
#include "tools/demo/DemoSongs.h"
#include "tools/demo/KaraokeScreens.h"
#include "tools/demo/MelodySynth.h"

namespace tunovex::demo {
namespace {

constexpr size_t kAlbumOffset = 63;
constexpr size_t kYearOffset = 93;
constexpr size_t kCommentOffset = 97;
constexpr size_t kGenreOffset = 127;
constexpr uint8_t kGenreOther = 12;

// Receives the encoder's callbacks for one encode: progress is ignored, and OnComplete raises the
// flag that Encode's event loop waits on.
class EncodeWaiter : public Mp3EncoderEvents {
public:
    void OnProgress(int32_t) override {}
    void OnComplete() override { complete = true; }
    bool complete = false;
};

// The tag block of a demo MP3: title, singer, album, year and a comment that marks it as a
// multiplex karaoke song.
std::string DemoTagBlock(const DemoSong& song) {
    TagBlock tag = TagBlock::Blank();
    tag.SetTitle(song.title);
    tag.SetSinger(song.singer);
    // Title and singer go through TagBlock; the other fields are patched into a copy of its bytes,
    // and memcpy copies only the text itself, so the rest of each field keeps what Blank() put
    // there.
    std::array<char, TagBlock::kSize> bytes = tag.bytes();
    const auto put = [&bytes](size_t offset, std::string_view text) {
        std::memcpy(bytes.data() + offset, text.data(), text.size());
    };
    put(kAlbumOffset, "Tunovex Demo Songs");
    put(kYearOffset, "2024");
    put(kCommentOffset, "Karaoke multiplex demo");
    bytes[kGenreOffset] = static_cast<char>(kGenreOther);
    return std::string(bytes.data(), bytes.size());
}

// Runs one encode to the end before returning: attach the waiter, check the encoder can read the
// WAV (a total of zero or less means it cannot), start, then pump events until completion. The
// events are detached on both return paths because the waiter is a local that dies with this call.
Status Encode(Mp3Encoder& encoder, BlockingEventQueue& events, const std::string& wav,
              const std::string& mp3) {
    EncodeWaiter waiter;
    encoder.SetEvents(&waiter);
    encoder.SetFiles(wav, mp3);
    encoder.SetBitRate(Mp3Encoder::kDefaultBitRate);
    if (encoder.GetTotal() <= 0) {
        encoder.SetEvents(nullptr);
        return Status::Failure(StatusCode::InvalidInput, "The encoder cannot read " + wav);
    }
    encoder.StartEncoding();
    events.RunUntil([&] { return waiter.complete; });
    encoder.SetEvents(nullptr);
    return encoder.CompletionStatus();
}

// Reads the whole MP3 and replaces the file with the audio plus the tag block; calling it twice on
// one file would leave two blocks at the end.
Status AppendTagBlock(const std::string& path, const DemoSong& song) {
    std::string audio;
    if (Status read = ReadWholeFile(path, audio); !read.ok()) {
        return read;
    }
    return ReplaceFileContents(path, audio + DemoTagBlock(song));
}

// Holds what all songs share: catalog_, which writer_ fills per song file and Run writes out at
// the end, the one encoder and its event queue, and the subcode converter. catalog_ is declared
// before writer_, so it is constructed first and can be passed to writer_.
class Generator {
public:
    Generator(const DemoLibraryOptions& options, Prompt& prompt, AppLog& log,
              std::ostream& progress)
        : options_(options),
          prompt_(prompt),
          progress_(progress),
          catalog_(prompt),
          writer_(catalog_, log, prompt),
          subcode_([] { return 0; }) {}

    Status Run() {
        const std::span<const DemoSong> songs = DemoSongs();
        // The count picks a prefix of the fixed song table; with eight songs, 0 or 9 fail before
        // any directory is created.
        if (options_.songCount < 1 || static_cast<size_t>(options_.songCount) > songs.size()) {
            return Status::Failure(StatusCode::InvalidInput,
                                   "The demo has 1 to " + std::to_string(songs.size()) + " songs");
        }
        std::error_code error;
        // The error_code overload does not throw, and a directory that already exists is not an
        // error.
        std::filesystem::create_directories(options_.outputDirectory, error);
        if (error) {
            return Status::Failure(
                StatusCode::IoError,
                "Cannot create " + options_.outputDirectory + ": " + error.message());
        }
        Status loaded;
        // Loaded once and reused for every song; on failure `loaded` carries the reason that goes
        // into the message.
        encoder_ = LoadMp3Encoder(events_, loaded);
        if (!encoder_) {
            return Status::Failure(StatusCode::Unsupported,
                                   "The MP3 encoder cannot be loaded: " + loaded.message());
        }
        // k counts from zero and becomes both the catalog slot and, plus one, the song file number
        // in MakeSong.
        for (int k = 0; k < options_.songCount; ++k) {
            if (Status made = MakeSong(songs[static_cast<size_t>(k)], k); !made.ok()) {
                return made;
            }
        }
        // The index and the song list come only after every song succeeded, built from what
        // writer_ put into catalog_.
        if (Status index = catalog_.WriteIndexFile(options_.outputDirectory); !index.ok()) {
            return index;
        }
        if (Status list = WriteSongList(catalog_, options_.outputDirectory); !list.ok()) {
            return list;
        }
        progress_ << JoinPath(options_.outputDirectory, LibraryCatalog::kIndexFileName) << '\n'
                  << JoinPath(options_.outputDirectory, kSongListFileName) << '\n';
        return Status::Success();
    }

private:
    std::string Path(std::string_view name) const {
        return JoinPath(options_.outputDirectory, name);
    }

    // The steps run in a fixed order because each reads the file written by the one before: WAV,
    // MP3, tag, .cdg, records, graphics file, song file.
    Status MakeSong(const DemoSong& song, int k) {
        const std::string base = song.fileBase;
        const std::string mp3 = Path(base + ".mp3");
        const std::string cdg = Path(base + ".cdg");
        const std::string records = Path(base + ".rw");
        const std::string wav = Path(base + ".wav");
        // The timeline follows the tempo: at 96 beats a minute a beat is 0.625 s, and the 29 beats
        // last 18.125 s. Audio and graphics both use this same length.
        const SongTimeline timeline = TimelineOf(song);

        Status status =
            WriteWaveFile(wav, RenderNotes(ComposeMelody(song, timeline), timeline.length()));
        if (status.ok()) {
            status = Encode(*encoder_, events_, wav, mp3);
        }
        ::unlink(wav.c_str());
        // The temporary WAV has already been removed, whether or not encoding worked; the tag
        // block is appended only to a finished MP3.
        if (status.ok()) {
            status = AppendTagBlock(mp3, song);
        }
        if (!status.ok()) {
            return status;
        }
        progress_ << mp3 << '\n';

        const CdgStream screens = DrawKaraokeScreens(song, timeline);
        // Any instruction that found no free pack fails the song rather than writing incomplete
        // graphics.
        if (screens.dropped() > 0) {
            return Status::Failure(StatusCode::InvalidInput,
                                   "The graphics of " + base + " do not fit the song");
        }
        if (Status written = ReplaceFileContents(cdg, screens.bytes()); !written.ok()) {
            return written;
        }
        progress_ << cdg << '\n';

        // The .cdg is converted into the records file, and the graphics file is made from that;
        // the records file is removed on success and failure alike.
        CdgFileConverter converter(subcode_, quiet_, prompt_);
        status = converter.ConvertCdgFile(cdg, records);
        if (status.ok()) {
            status = WriteGraphicsFile(records);
        }
        ::unlink(records.c_str());
        if (!status.ok()) {
            return status;
        }
        const std::string graphics = GraphicsFilePath(records);
        progress_ << graphics << '\n';

        SongFileRequest request;
        // The catalog slot is k and the number text is k+1, so the third song (k = 2) is numbered
        // "3".
        request.source = {k, std::to_string(k + 1), options_.outputDirectory};
        request.mp3Path = mp3;
        request.mode = SongFileMode::WithGivenGraphics;
        request.keyFilePath = options_.keyFilePath;
        request.targetDirectory = options_.outputDirectory;
        request.graphicsPath = graphics;
        if (Status written = writer_.WriteSongFile(request); !written.ok()) {
            return written;
        }
        progress_ << writer_.result().outputPath << '\n';
        return Status::Success();
    }

    // Held by reference, so the options must outlive the Generator; MakeDemoLibrary keeps them for
    // the whole run.
    const DemoLibraryOptions& options_;
    Prompt& prompt_;
    std::ostream& progress_;
    LibraryCatalog catalog_;
    SongFileWriter writer_;
    SubcodeConverter subcode_;
    SilentProgress<> quiet_;
    BlockingEventQueue events_;
    std::unique_ptr<Mp3Encoder> encoder_;
};

}  // namespace

// A fresh Generator per call, so nothing carries over from one library to the next.
Status MakeDemoLibrary(const DemoLibraryOptions& options, Prompt& prompt, AppLog& log,
                       std::ostream& progress) {
    Generator generator(options, prompt, log, progress);
    return generator.Run();
}

}  // namespace tunovex::demo
