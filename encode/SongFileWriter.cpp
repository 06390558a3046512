/*
 * Writes a song file from a source MP3, reading only the source's head and its trailing tag block.
 * It builds new ID3v2 frames from the tag's texts, an optional key block and optional graphics. It
 * then writes the tag header, the frames and the source's audio into an OutputFile that Commit
 * renames into place. result_ is reset on each call and holds the output path and which frames
 * were written; ReportCreateError and the log line read it. A committed file is added to the
 * LibraryCatalog, and Nothing mode, a finished file and a failed create or commit each log one
 * line.
 */
#include "encode/SongFileWriter.h"

#include <array>
#include <cstdio>
#include <cstring>
#include <utility>

#include "core/AppLog.h"
#include "core/AtomicFile.h"
#include "core/LibraryCatalog.h"
#include "core/NameResolver.h"
#include "core/Prompt.h"
#include "core/SongNames.h"
#include "core/SongRowModel.h"
#include "core/TagBlock.h"
#include "encode/Id3v2Tag.h"
#include "encode/InputFile.h"
#include "encode/OutputFile.h"

namespace tunovex {
namespace {

constexpr size_t kAlbumOffset = 63;
constexpr size_t kCommentOffset = 97;

// Reads at most kTextFieldWidth bytes from `offset` and stops early at a zero byte, so a field
// with no terminator is cut at the field width.
std::string TagField(const TagBlock& tag, size_t offset) {
    const char* begin = tag.bytes().data() + offset;
    size_t length = 0;
    while (length < TagBlock::kTextFieldWidth && begin[length] != '\0') {
        ++length;
    }
    return std::string(begin, length);
}

// Returns empty texts when the file is shorter than a tag block or its last kSize bytes lack the
// marker.
SongTexts TextsOfTagBlock(std::span<const uint8_t> file) {
    if (file.size() < TagBlock::kSize) {
        return {};
    }
    const TagBlock tag = TagBlock::FromBytes(
        reinterpret_cast<const char*>(file.data() + file.size() - TagBlock::kSize));
    if (!tag.HasMarker()) {
        return {};
    }
    return {tag.Title(), tag.Singer(), TagField(tag, kAlbumOffset), TagField(tag, kCommentOffset)};
}

// The directory part of a path; "." for a bare file name.
std::string DirectoryPart(std::string_view path) {
    // A bare name has no directory part, so it is mapped to the current directory.
    if (path.find(kPathSeparator) == std::string_view::npos) {
        return ".";
    }
    return std::string(DirectoryOf(path));
}

// The view points into `text`, so it is valid only while that string lives unchanged.
std::span<const uint8_t> Bytes(const std::string& text) {
    return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

}  // namespace

SongFileSource SongFileSourceOfRow(const SongRowModel& pane, size_t row) {
    return {static_cast<int32_t>(row), pane.Text(row, PaneColumn::Format), pane.directory()};
}

int64_t IndexNumberOfText(std::string_view text) {
    size_t at = 0;
    // Leading spaces and tabs are skipped, the first non-digit after them ends the number, and
    // text without digits gives 0.
    while (at < text.size() && (text[at] == ' ' || text[at] == '\t')) {
        ++at;
    }
    int64_t value = 0;
    for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at) {
        // Anything this long is out of range anyway; stop before it could overflow.
        if (value < 1000000000) {
            value = value * 10 + (text[at] - '0');
        }
    }
    return value;
}

SongFileWriter::SongFileWriter(LibraryCatalog& catalog, AppLog& log, Prompt& prompt, KeyStamp stamp)
    : catalog_(catalog), log_(log), prompt_(prompt), stamp_(std::move(stamp)) {}

Status SongFileWriter::ReportCreateError(int errorNumber) {
    // result_.outputPath must already be set when this is called, since the returned message names
    // it.
    const std::string reason = std::strerror(errorNumber);
    prompt_.Ask(
        {"File Create Error !\n\n" + reason, kWindowCaption, PromptIcon::Error, PromptButtons::Ok});
    return Status::Failure(StatusCode::IoError,
                           "Cannot write " + result_.outputPath + ": " + reason);
}

Status SongFileWriter::RefuseIndexNumber(const SongFileRequest& request,
                                         const std::string& baseName) {
    const std::string text =
        "Index number out of range (1 to 49999) : " + request.source.indexText +
        "\n\nNo song file written for " + baseName + ".mp3";
    prompt_.Ask({text, kWindowCaption, PromptIcon::Warning, PromptButtons::Ok});
    // The row is logged one-based.
    log_.Append("(%d)%s%c%s -> index number out of range (1 to 49999) : %s", request.source.row + 1,
                request.source.paneDirectory.c_str(), kPathSeparator, baseName.c_str(),
                request.source.indexText.c_str());
    return Status::Failure(StatusCode::InvalidInput, text);
}

std::optional<std::vector<uint8_t>> SongFileWriter::BuildKeyBlock(const std::string& keyFilePath,
                                                                  const std::string& baseName,
                                                                  const std::string& outputPath) {
    std::string stored;
    const Status read = ReadWholeFile(CollapseSeparators(keyFilePath), stored);
    // Only a missing key file is reported to the user; a read failure, a file past the codec's
    // capacity or a failed decode drops the key frame without a message.
    if (read.code() == StatusCode::NotFound) {
        prompt_.Ask({"Key-Generator file not found !", kWindowCaption, PromptIcon::Warning,
                     PromptButtons::Ok});
        return std::nullopt;
    }
    if (!read.ok() || stored.size() > BlockCodec::kCapacity) {
        return std::nullopt;
    }
    std::vector<uint8_t> keyTemplate;
    if (!codec_.Decode(Bytes(stored), keyTemplate).ok()) {
        return std::nullopt;
    }
    // The decoded template is rewritten with the base name, output path and stamp before it is
    // encoded again.
    const std::string text = RewriteKeyTemplate(
        std::string_view(reinterpret_cast<const char*>(keyTemplate.data()), keyTemplate.size()),
        baseName, outputPath, stamp_);
    // A key text past the codec's capacity (a very long output path) is left out like any
    // block the codec refuses.
    std::vector<uint8_t> block;
    if (!codec_.Encode(Bytes(text), block).ok()) {
        return std::nullopt;
    }
    return block;
}

Status SongFileWriter::WriteSongFile(const SongFileRequest& request) {
    // Cleared first, so a failure never reports the path or frame flags of the previous song.
    result_ = {};
    // Only the source's head and tag block are read here; its audio goes from file to file.
    InputFile source;
    if (Status opened = source.Open(request.mp3Path); !opened.ok()) {
        // Any open failure other than NotFound is returned as an IoError with the same message.
        return opened.code() == StatusCode::NotFound
                   ? opened
                   : Status::Failure(StatusCode::IoError, opened.message());
    }
    const uint64_t sourceSize = source.size();
    std::array<uint8_t, kId3v2HeaderSize> head{};
    std::array<uint8_t, TagBlock::kSize> tail{};
    size_t headBytes = 0;
    size_t tailBytes = 0;
    if (Status read = source.ReadAt(0, head, headBytes); !read.ok()) {
        return read;
    }
    // A source shorter than a tag block gets no tail read; TextsOfTagBlock then sees an empty span
    // and returns empty texts.
    if (sourceSize >= TagBlock::kSize) {
        if (Status read = source.ReadAt(sourceSize - TagBlock::kSize, tail, tailBytes);
            !read.ok()) {
            return read;
        }
    }
    const SongTexts texts = TextsOfTagBlock(std::span<const uint8_t>(tail).first(tailBytes));
    const std::string directory = DirectoryPart(request.mp3Path);
    const std::string baseName = BaseName(FileNameOf(request.mp3Path));
    // The offset from which the source's bytes are copied after the new tag, computed from its
    // head bytes and size.
    const uint64_t audioStart =
        Id3v2AudioStart(std::span<const uint8_t>(head).first(headBytes), sourceSize);

    // Captures by reference, so the line shows result_.outputPath as it is at the call; that path
    // is still empty in Nothing mode.
    const auto appendLogLine = [&] {
        log_.Append("(%d)%s%c%s -> %s (%s : %s)", request.source.row + 1,
                    request.source.paneDirectory.c_str(), kPathSeparator, baseName.c_str(),
                    result_.outputPath.c_str(), texts.title.c_str(), texts.singer.c_str());
    };
    if (request.mode == SongFileMode::Nothing) {
        appendLogLine();
        return Status::Success();
    }

    // Without index text, the index number stays 0, the catalog name stays the base name, and the
    // output takes the multiplexed name.
    int32_t indexNumber = 0;
    std::string entryName = baseName;
    if (!request.source.indexText.empty()) {
        const int64_t number = IndexNumberOfText(request.source.indexText);
        if (!IsValidIndexNumber(number)) {
            return RefuseIndexNumber(request, baseName);
        }
        indexNumber = static_cast<int32_t>(number);
        char name[16];
        // For example, 42 gives the catalog name "00042"; the output file's name comes from
        // IndexNumberName.
        std::snprintf(name, sizeof name, "%05d", indexNumber);
        entryName = name;
        result_.outputPath = JoinPath(request.targetDirectory, IndexNumberName(indexNumber));
    } else {
        result_.outputPath = JoinPath(request.targetDirectory, MultiplexedNameForBase(baseName));
    }

    std::vector<uint8_t> frames;
    AppendTextFrames(frames, texts, baseName);
    if (request.mode == SongFileMode::WithGraphics ||
        request.mode == SongFileMode::WithGivenGraphics) {
        // A key block that cannot be built only drops the key frame; the song file is still
        // written.
        if (const auto block = BuildKeyBlock(request.keyFilePath, baseName, result_.outputPath)) {
            AppendKeyBlockFrame(frames, *block);
            result_.keyFrame = true;
        }
        // WithGraphics looks for "<base>.qdx" beside the source, while WithGivenGraphics uses the
        // path in the request.
        const std::string graphicsPath =
            CollapseSeparators(request.mode == SongFileMode::WithGraphics
                                   ? ResolveExistingName(directory, baseName + ".qdx")
                                   : request.graphicsPath);
        std::string graphics;
        const Status read = ReadWholeFile(graphicsPath, graphics);
        // A missing graphics file is simply left out, without a message.
        if (read.ok()) {
            if (graphics.size() > kMaxSynchsafeSize) {
                return Status::Failure(StatusCode::InvalidInput,
                                       "The graphics file is too large: " + graphicsPath);
            }
            // Appended last because its layout takes the size of every frame before it.
            AppendGraphicsFrame(frames, Bytes(graphics), baseName);
            result_.graphicsFrame = true;
        } else if (read.code() != StatusCode::NotFound) {
            // A graphics file that is there but cannot be read must not give a song file
            // without its graphics as if it had none.
            prompt_.Ask({read.message(), kWindowCaption, PromptIcon::Error, PromptButtons::Ok});
            return read;
        }
    }
    // The whole frame block must fit the tag header's size field; this is checked before any
    // output is created.
    if (frames.size() > kMaxSynchsafeSize) {
        return Status::Failure(StatusCode::InvalidInput,
                               "The tag of " + result_.outputPath + " would be too large");
    }

    OutputFile output;
    if (Status created = output.Create(result_.outputPath); !created.ok()) {
        const Status failure = ReportCreateError(output.errorNumber());
        appendLogLine();
        return failure;
    }
    // The file holds the tag header, then the frames, then the source's bytes from audioStart to
    // its end.
    output.Write(Id3v2TagHeader(static_cast<uint32_t>(frames.size())));
    output.Write(frames);
    output.CopyFrom(source.fd(), audioStart, sourceSize - audioStart);
    // Write and CopyFrom keep their first failure, which Commit returns, so this one check covers
    // all three writes.
    if (Status committed = output.Commit(); !committed.ok()) {
        const Status failure = ReportCreateError(output.errorNumber());
        appendLogLine();
        return failure;
    }
    result_.written = true;

    LibraryEntry entry;
    entry.row = request.source.row;
    entry.indexNumber = indexNumber;
    // Both fields hold the same number, which is 0 for a song without index text.
    entry.indexKey = indexNumber;
    entry.fileName = entryName;
    entry.title = texts.title;
    entry.singer = texts.singer;
    // The entry is added only after the file has been committed.
    catalog_.AddEntry(std::move(entry));
    appendLogLine();
    return Status::Success();
}

}  // namespace tunovex
