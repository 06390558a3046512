/*
 * Implements the `mux` verb. It builds a SongFileRequest from an MP3 path, a target directory and
 * optional flag-value pairs, checks that the input files exist, and has SongFileWriter create the
 * song file. On success it prints the output path. The catalog and writer report through a
 * CliPrompt on the error stream. The prompt's message count and last text decide whether the verb
 * still prints a failure itself.
 */
#include <sys/stat.h>

#include <charconv>
#include <ostream>

#include "cli/CliPrompt.h"
#include "cli/CliVerbs.h"
#include "core/AppLog.h"
#include "core/LibraryCatalog.h"
#include "core/ProgramPaths.h"
#include "core/SongNames.h"
#include "encode/SongFileWriter.h"

namespace tunovex::cli {
namespace {

constexpr const char* kUsage = "mux MP3 TARGETDIR [--graphics QDX] [--index N] [--key KEYFILE]";

bool IsRegularFile(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

}  // namespace

int RunMuxVerb(const Arguments& args, CliStreams& io) {
    // After MP3 and TARGETDIR the options come in flag-value pairs, so the count must be even. For
    // example, `a.mp3 out --index` (three arguments) is refused before parsing.
    if (args.size() < 2 || args.size() % 2 != 0 || args[0].empty() || args[1].empty()) {
        return Usage(io, kUsage);
    }
    const ProgramPaths paths = ProgramPaths::ForRunningExecutable();
    SongFileRequest request;
    request.mp3Path = args[0];
    request.targetDirectory = args[1];
    // WithGraphics is the default mode; --graphics switches to WithGivenGraphics with the named
    // file.
    request.mode = SongFileMode::WithGraphics;
    request.keyFilePath = paths.keyFilePath();
    // The log names the MP3's folder as the source folder.
    request.source.paneDirectory =
        args[0].find(kPathSeparator) == std::string::npos ? "." : std::string(DirectoryOf(args[0]));
    // Because the count is even, i + 1 is always in range. A repeated flag overwrites the earlier
    // value.
    for (size_t i = 2; i < args.size(); i += 2) {
        const std::string& value = args[i + 1];
        // An empty value for --graphics or --key falls through to the usage error.
        if (args[i] == "--graphics" && !value.empty()) {
            request.mode = SongFileMode::WithGivenGraphics;
            request.graphicsPath = value;
        } else if (args[i] == "--index") {
            int32_t number = 0;
            const auto [end, error] =
                std::from_chars(value.data(), value.data() + value.size(), number);
            if (error != std::errc() || end != value.data() + value.size() ||
                !IsValidIndexNumber(number)) {
                io.err << "tunovex-cli: the index number is a whole number from 1 to 49999\n";
                return Usage(io, kUsage);
            }
            // The index is stored as typed: '00042' stays '00042' after being checked as 42.
            request.source.indexText = value;
        } else if (args[i] == "--key" && !value.empty()) {
            request.keyFilePath = value;
        } else {
            return Usage(io, kUsage);
        }
    }
    // Both inputs are checked before any catalog, log or writer is made.
    if (!IsRegularFile(request.mp3Path)) {
        io.err << "tunovex-cli: (" << BaseName(FileNameOf(request.mp3Path))
               << ".mp3) MP3 file not found.\n";
        return kExitFailed;
    }
    if (request.mode == SongFileMode::WithGivenGraphics && !IsRegularFile(request.graphicsPath)) {
        io.err << "tunovex-cli: graphics file not found: " << request.graphicsPath << '\n';
        return kExitFailed;
    }

    CliPrompt prompt(io.err);
    LibraryCatalog catalog(prompt);
    AppLog log(paths.programDirectory());
    SongFileWriter writer(catalog, log, prompt);
    const Status written = writer.WriteSongFile(request);
    if (!written.ok()) {
        // The writer has shown its own message for a song file it could not create, and for an
        // index number it refuses.
        const bool shown = prompt.messageCount() > 0 && (written.code() == StatusCode::IoError ||
                                                         written.message() == prompt.lastText());
        // At least one prompt message must exist. Then an IoError, or a status whose text equals
        // the last message, counts as already shown and is not printed twice.
        if (!shown) {
            io.err << "tunovex-cli: " << written.message() << '\n';
        }
        return kExitFailed;
    }
    // A song file without a graphics frame still exits with kExitOk, after this note.
    if (!writer.result().graphicsFrame) {
        io.err << "tunovex-cli: no graphics file; the song file carries no graphics\n";
    }
    io.out << writer.result().outputPath << '\n';
    return kExitOk;
}

}  // namespace tunovex::cli
