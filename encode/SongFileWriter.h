#pragma once

#include "core/SongNames.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/Status.h"
#include "encode/BlockCodec.h"
#include "encode/KeyTemplate.h"
#include "encode/SongFileFrames.h"

namespace tunovex {

class AppLog;
class LibraryCatalog;
class Prompt;
class SongRowModel;

enum class SongFileMode {
    Nothing = 0,            // no song file; the log line alone
    TextFramesOnly = 1,     // the text frames, no key block and no graphics
    WithGraphics = 2,       // all frames; the graphics file is BASE.qdx beside the source MP3
    WithGivenGraphics = 5,  // all frames; the caller names the graphics file
};

// What the writer takes from the source pane: the row, its Format text (the index number, or
// empty for none) and the pane's directory, which the log line names.
struct SongFileSource {
    int32_t row = 0;
    std::string indexText;
    std::string paneDirectory;
};

SongFileSource SongFileSourceOfRow(const SongRowModel& pane, size_t row);

struct SongFileRequest {
    SongFileSource source;
    std::string mp3Path;
    SongFileMode mode = SongFileMode::WithGraphics;
    std::string keyFilePath;
    std::string targetDirectory;
    std::string graphicsPath;  // WithGivenGraphics only
};

// What the last WriteSongFile call made.
struct SongFileResult {
    std::string outputPath;  // "NNNNN-qdx.mp3" or "BASE-qdx.mp3" in the target directory
    bool written = false;
    bool keyFrame = false;
    bool graphicsFrame = false;
};

// Joins an MP3 file and its graphics file into one song file: an ID3v2.3 tag of text frames,
// the key block and the graphics file, then the source's audio with its ID3v1 tag block (an
// ID3v2 tag in front of the source is dropped). The song is added to the catalogue once its
// file is in place, and every call that could read the source appends a log line.
class SongFileWriter {
public:
    SongFileWriter(LibraryCatalog& catalog, AppLog& log, Prompt& prompt,
                   KeyStamp stamp = BuildKeyStamp());

    // NotFound or IoError when the source MP3 cannot be read (nothing is written or logged);
    // InvalidInput for an index text that is not a number from 1 to 49999, after the user was
    // told and the refusal logged (the status carries the text shown); IoError when the song
    // file cannot be written, after "File Create Error !" was shown. A missing key file
    // ("Key-Generator file not found !"), a key block that fails its checksums and a missing
    // graphics file leave their frames out and still succeed.
    Status WriteSongFile(const SongFileRequest& request);

    const SongFileResult& result() const { return result_; }

private:
    std::optional<std::vector<uint8_t>> BuildKeyBlock(const std::string& keyFilePath,
                                                      const std::string& baseName,
                                                      const std::string& outputPath);
    Status ReportCreateError(int errorNumber);
    Status RefuseIndexNumber(const SongFileRequest& request, const std::string& baseName);

    LibraryCatalog& catalog_;
    AppLog& log_;
    Prompt& prompt_;
    KeyStamp stamp_;
    BlockCodec codec_;
    SongFileResult result_;
};

// The index number of a Format text, read as a decimal number the way the encode job reads it
// (leading blanks, then digits up to the first other character); 0 when it holds none.
int64_t IndexNumberOfText(std::string_view text);

}  // namespace tunovex
