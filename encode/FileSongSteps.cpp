/*
 * Carries out the three encode steps that need no encoding, each for one source row: a CD+G song
 * is converted to a record stream and then a graphics file, a graphics-file song is used as it
 * stands, and a song file is copied under its new number. Each step first calls the context's
 * BeginSong and passes on any answer other than Done. The first two then find the row's partner
 * .mp3 and hand both files to the song file writer, while the renumbered copy makes its own
 * catalog entry. A finished song unchecks its row and returns the context's end-of-song answer,
 * and a failure after BeginSong returns EndJob.
 */
#include "encode/FileSongSteps.h"

#include <unistd.h>

#include <vector>

#include "core/AppLog.h"
#include "core/LibraryCatalog.h"
#include "core/NameResolver.h"
#include "core/SongNames.h"
#include "core/SongNumbering.h"
#include "core/SongRowModel.h"
#include "core/TagBlock.h"
#include "core/TextCase.h"
#include "encode/CdgFileConverter.h"
#include "encode/GraphicsFile.h"
#include "encode/InputFile.h"
#include "encode/JobText.h"
#include "encode/OutputFile.h"

namespace tunovex {
namespace {

// One mebibyte (1 << 20 bytes) per read in CopyWholeFile.
constexpr size_t kCopyChunk = 1 << 20;

// Copies a whole file through a temporary file beside the target, so a failed copy never leaves
// half a song, and a song copied onto itself stays whole.
Status CopyWholeFile(const std::string& from, const std::string& to) {
    InputFile source;
    if (Status opened = source.Open(from); !opened.ok()) {
        return opened;
    }
    OutputFile target;
    if (Status created = target.Create(to); !created.ok()) {
        return created;
    }
    // One buffer is reused for every pass, and each write takes only the `got` bytes actually
    // read.
    std::vector<uint8_t> buffer(kCopyChunk);
    uint64_t copied = 0;
    // The loop stops once the count of copied bytes reaches the size taken when the source was
    // opened.
    while (copied < source.size()) {
        size_t got = 0;
        if (Status read = source.Read(buffer, got); !read.ok()) {
            return read;
        }
        // A read of zero bytes before that size means the source ended early, so the copy returns
        // here without reaching Commit.
        if (got == 0) {
            return Status::Failure(StatusCode::IoError, "Cannot read " + from + ": it got shorter");
        }
        target.Write(std::span<const uint8_t>(buffer).first(got));
        copied += got;
    }
    // The source is closed before Commit, and Commit's status becomes the result of the copy.
    source.Close();
    return target.Commit();
}

}  // namespace

// The writer is built from the catalog, log and prompt of the context's services; context_ is a
// reference, so the context must outlive these steps.
FileSongSteps::FileSongSteps(JobContext& context)
    : context_(context),
      writer_(context.services.catalog, context.services.log, context.services.prompt) {}

// Looks for the file's base name plus ".mp3" in the source folder through ResolveExistingName,
// then tests that the result can be read with access(R_OK). The message shows the lowercased base
// name in place of %s.
std::string FileSongSteps::PartnerAudio(size_t row, const char* missingFormat) {
    const std::string file = context_.FileText(row);
    const std::string path =
        ResolveExistingName(context_.state.sourceDirectory, BaseName(file) + ".mp3");
    if (::access(path.c_str(), R_OK) != 0) {
        const std::string text = PrintfText(missingFormat, LowerName(BaseName(file)).c_str());
        // The same text goes to both the message and the status line.
        context_.Refuse(text, text);
        return {};
    }
    return path;
}

StepResult FileSongSteps::WriteSong(size_t row, const std::string& mp3Path,
                                    const std::string& graphicsPath) {
    // The row's source fields come from the pane model, and their folder is set to the source
    // pane's folder.
    SongFileSource source = SongFileSourceOfRow(context_.rows(), row);
    source.paneDirectory = context_.state.sourceDirectory;
    // The writer gets the row's source, the audio, the mode, the key file path, the target folder
    // and the graphics path in one argument.
    const Status written = writer_.WriteSongFile({source, mp3Path, SongFileMode::WithGivenGraphics,
                                                  context_.services.keyFilePath,
                                                  context_.state.targetDirectory, graphicsPath});
    // The temp folder is emptied whether or not the write succeeded, which also removes the .qdx
    // that CdgSong made there.
    context_.EmptyTempDirectory();
    if (!written.ok()) {
        // The writer has shown its message; the status line keeps the song's name.
        context_.ShowStatus(StatusLine(
            PrintfText("File Create Error ! --> ( %s )", context_.FileText(row).c_str())));
        return StepResult::EndJob;
    }
    // Only a written song is unchecked, so rows still checked after a job ended were not written.
    context_.UncheckRow(row);
    return context_.EndOfSongAnswer();
}

StepResult FileSongSteps::CdgSong(size_t row) {
    const std::string file = context_.FileText(row);
    const std::string base = LowerName(BaseName(file));
    std::string outputName;
    // BeginSong fills outputName; an answer other than Done is returned unchanged.
    const StepResult begun = context_.BeginSong(row, IndexMissingFor(base + ".cdg"), outputName);
    if (begun != StepResult::Done) {
        return begun;
    }
    context_.ShowStatus("Status : File convertting... Please wait");
    // The record stream goes to the temp folder as base + ".rw"; WriteGraphicsFile then writes the
    // .qdx beside it, which GraphicsFilePath names again for WriteSong.
    const std::string recordPath = context_.TempPath(base + ".rw");
    CdgFileConverter converter(context_.converter, context_, context_.services.prompt);
    if (!converter.ConvertCdgFile(JoinPath(context_.state.sourceDirectory, file), recordPath)
             .ok()) {
        context_.ShowStatus(StatusLine(PrintfText("File convert error --> ( %s )", file.c_str())));
        return StepResult::EndJob;
    }
    const Status graphics = WriteGraphicsFile(recordPath);
    // The .rw is removed before the result is checked, so it is gone on either outcome, while the
    // .qdx stays for WriteSong.
    RemoveFile(recordPath);
    if (!graphics.ok()) {
        context_.Refuse(graphics.message(),
                        PrintfText("File convert error --> ( %s )", file.c_str()));
        context_.EmptyTempDirectory();
        return StepResult::EndJob;
    }
    const std::string partner = PartnerAudio(row, "(%s.mp3) Mp3 file not found.");
    // An empty path means PartnerAudio has already told the user; the temp folder, still holding
    // the .qdx, is emptied.
    if (partner.empty()) {
        context_.EmptyTempDirectory();
        return StepResult::EndJob;
    }
    return WriteSong(row, partner, GraphicsFilePath(recordPath));
}

StepResult FileSongSteps::GraphicsSong(size_t row) {
    const std::string file = context_.FileText(row);
    std::string outputName;
    const StepResult begun =
        context_.BeginSong(row, IndexMissingFor(LowerName(BaseName(file)) + ".qdx"), outputName);
    if (begun != StepResult::Done) {
        return begun;
    }
    context_.ShowStatus("Status : File convertting... Please wait");
    // The .qdx is used in place from the source folder, so this step puts nothing into the temp
    // folder.
    const std::string partner = PartnerAudio(row, "(%s.mp3) MP3 file not found.");
    if (partner.empty()) {
        return StepResult::EndJob;
    }
    return WriteSong(row, partner, JoinPath(context_.state.sourceDirectory, file));
}

StepResult FileSongSteps::RenumberedSong(size_t row) {
    const std::string file = context_.FileText(row);
    std::string outputName;
    const StepResult begun =
        context_.BeginSong(row, IndexMissingFor(LowerName(BaseName(file)) + ".mp3"), outputName);
    if (begun != StepResult::Done) {
        return begun;
    }
    context_.ShowStatus("Status : File convertting... Please wait");
    const std::string sourcePath = JoinPath(context_.state.sourceDirectory, file);
    // The copy is named after BeginSong's output name with "-qdx.mp3" appended; for example, "abc"
    // gives "abc-qdx.mp3" in the target folder.
    const std::string targetPath =
        JoinPath(context_.state.targetDirectory, outputName + "-qdx.mp3");
    if (const Status copied = CopyWholeFile(sourcePath, targetPath); !copied.ok()) {
        // Without its file the song must not enter the library.
        context_.Tell("File Create Error !\n\n" + copied.message(), PromptIcon::Error);
        context_.ShowStatus(StatusLine(PrintfText("File Create Error ! --> ( %s )", file.c_str())));
        return StepResult::EndJob;
    }
    // The tag is read from the source file, and its title and singer fill the catalog entry.
    const TagInfo tag = ReadTag(sourcePath);
    LibraryEntry entry;
    entry.row = static_cast<int32_t>(row);
    // The index number and the key are both the leading number of the row's Format text; for
    // example, a Format text of "42" gives 42.
    entry.indexNumber = static_cast<int32_t>(LeadingDecimal(context_.FormatText(row)));
    entry.indexKey = entry.indexNumber;
    entry.fileName = outputName;
    entry.title = tag.title;
    entry.singer = tag.singer;
    context_.services.catalog.AddEntry(std::move(entry));
    context_.UncheckRow(row);
    // The answer is taken first, but the log line is written whatever it is; %.29s cuts the title
    // and singer to 29 characters, and the row is logged counting from 1.
    const StepResult answer = context_.EndOfSongAnswer();
    context_.services.log.Append("(%d)%s -> %s (%.29s : %.29s)", static_cast<int>(row) + 1,
                                 sourcePath.c_str(), targetPath.c_str(), tag.title.c_str(),
                                 tag.singer.c_str());
    return answer;
}

}  // namespace tunovex
