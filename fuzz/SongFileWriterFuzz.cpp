// The song file writer on a hostile MP3 (and a hostile index text): the song file is whole, its
// tag is what the source's tag block says, its audio is the source's, and nothing else is left.
#include <sys/stat.h>

#include <fuzzer/FuzzedDataProvider.h>

#include <ctime>
#include <string>

#include "core/AppLog.h"
#include "core/LibraryCatalog.h"
#include "core/SongNames.h"
#include "encode/KeyTemplate.h"
#include "encode/SongFileWriter.h"
#include "fuzz/support/FuzzCheck.h"
#include "fuzz/support/ScratchFolder.h"
#include "fuzz/support/SongFileCheck.h"
#include "fuzz/support/SongFileFixture.h"
#include "tests/support/ScriptedPrompt.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace tunovex;
    using namespace tunovex::fuzz;
    static const ScratchFolder scratch;
    // The key file and graphics file are fixed fixtures built once; only the index text and the
    // MP3 bytes come from the input.
    static const std::string keyFile = FuzzKeyFile();
    static const std::string graphics = FuzzGraphicsFile();
    // A fixed stamp lets the expected key text be rebuilt with RewriteKeyTemplate after the write.
    static const KeyStamp stamp{"Apr  2 2007", "19:12:11"};
    // Emptied on every run so ListTree and the catalogue see only this run's files.
    scratch.Empty();
    FuzzedDataProvider input(data, size);
    // About half the inputs give an index text of up to 8 characters; the rest leave it empty.
    const std::string indexText = input.ConsumeBool() ? input.ConsumeRandomLengthString(8) : "";
    const std::string source = input.ConsumeRemainingBytesAsString();

    const std::string sources = scratch.File("source");
    const std::string target = scratch.File("target");
    ::mkdir(sources.c_str(), 0755);
    ::mkdir(target.c_str(), 0755);
    WriteBytes(sources + "/track07.mp3", source);
    // The graphics sit beside the MP3 under the same base name; the request sets no graphicsPath,
    // yet the checks below require the graphics frame and bytes.
    WriteBytes(sources + "/track07.qdx", graphics);
    WriteBytes(scratch.File("key-qdx.bin"), keyFile);

    test::ScriptedPrompt prompt;
    LibraryCatalog catalog(prompt);
    AppLog log(scratch.path() + "/", [] { return std::tm{}; });
    SongFileWriter writer(catalog, log, prompt, stamp);
    SongFileRequest request;
    request.source = {3, indexText, sources};
    request.mp3Path = sources + "/track07.mp3";
    request.mode = SongFileMode::WithGraphics;
    request.keyFilePath = scratch.File("key-qdx.bin");
    request.targetDirectory = target;
    const Status status = writer.WriteSongFile(request);

    // An index text that does not give a valid number must be refused with InvalidInput, with no
    // catalogue entry and an empty target folder.
    const int64_t number = IndexNumberOfText(indexText);
    if (!indexText.empty() && !IsValidIndexNumber(number)) {
        FUZZ_CHECK(status.code() == StatusCode::InvalidInput && catalog.entries().empty() &&
                       ListTree(target).empty(),
                   "an index number out of range was not refused");
        return 0;
    }
    // Without an index text the output is named after the MP3 with "-qdx"; with one,
    // IndexNumberName gives the name.
    const std::string name =
        indexText.empty() ? "track07-qdx.mp3" : IndexNumberName(static_cast<int32_t>(number));
    FUZZ_CHECK(status.ok() && writer.result().written && writer.result().keyFrame &&
                   writer.result().graphicsFrame,
               "the song file was not written whole");
    FUZZ_CHECK(ListTree(target) == std::vector<std::string>{name},
               "the target holds something besides the song file");
    // Any question the writer asked would be recorded in prompt.requests.
    FUZZ_CHECK(prompt.requests.empty(), "the writer asked something");
    const std::string output = JoinPath(target, name);
    CheckSongFile(
        output, {source, "track07", RewriteKeyTemplate(kFuzzKeyTemplate, "track07", output, stamp),
                 graphics});
    // The catalogue entry is named by the first five characters of the index name, or "track07"
    // when no index text was given, in which case its index number must be 0.
    const std::string entryName = indexText.empty() ? "track07" : name.substr(0, 5);
    FUZZ_CHECK(catalog.entries().size() == 1 && catalog.entries()[0].fileName == entryName &&
                   catalog.entries()[0].indexNumber == (indexText.empty() ? 0 : number),
               "the catalogue did not get the song");
    return 0;
}
