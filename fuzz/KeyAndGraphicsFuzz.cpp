// The song file writer's other inputs from outside: a hostile key file and a hostile graphics
// file. A key file that does not decode leaves its frame out; any graphics file is carried
// byte for byte and the player reads from the song file what it reads from the graphics file.
#include <sys/stat.h>

#include <fuzzer/FuzzedDataProvider.h>

#include <ctime>
#include <optional>
#include <string>
#include <vector>

#include "core/AppLog.h"
#include "core/LibraryCatalog.h"
#include "core/SongNames.h"
#include "encode/BlockCodec.h"
#include "encode/KeyTemplate.h"
#include "encode/SongFileWriter.h"
#include "fuzz/support/FuzzCheck.h"
#include "fuzz/support/ScratchFolder.h"
#include "fuzz/support/SongFileCheck.h"
#include "play/SongGraphics.h"
#include "tests/support/ScriptedPrompt.h"

namespace tunovex::fuzz {
namespace {

// The key text the writer must put in the song: the decoded template, rewritten, when that
// encodes again within the codec's capacity.
std::optional<std::string> ExpectedKeyText(const std::string& keyFile, const std::string& output,
                                           const KeyStamp& stamp) {
    if (keyFile.size() > BlockCodec::kCapacity) {
        return std::nullopt;
    }
    BlockCodec codec;
    std::vector<uint8_t> plain;
    if (!codec.Decode({reinterpret_cast<const uint8_t*>(keyFile.data()), keyFile.size()}, plain)
             .ok()) {
        return std::nullopt;
    }
    const std::string text = RewriteKeyTemplate(
        std::string_view(reinterpret_cast<const char*>(plain.data()), plain.size()), "song", output,
        stamp);
    std::vector<uint8_t> block;
    if (!codec.Encode({reinterpret_cast<const uint8_t*>(text.data()), text.size()}, block).ok()) {
        return std::nullopt;
    }
    return text;
}

}  // namespace
}  // namespace tunovex::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace tunovex;
    using namespace tunovex::fuzz;
    static const ScratchFolder scratch;
    static const KeyStamp stamp{"Apr  2 2007", "19:12:11"};
    scratch.Empty();
    FuzzedDataProvider input(data, size);
    const std::string keyFile = input.ConsumeRandomLengthString(1100);
    const std::string graphics = input.ConsumeRemainingBytesAsString();
    std::string source(1000, '\xFA');
    source += "TAG";
    source.resize(source.size() + 125, 'x');

    const std::string target = scratch.File("target");
    ::mkdir(target.c_str(), 0755);
    WriteBytes(scratch.File("song.mp3"), source);
    WriteBytes(scratch.File("graphics.bin"), graphics);
    WriteBytes(scratch.File("key-qdx.bin"), keyFile);

    test::ScriptedPrompt prompt;
    LibraryCatalog catalog(prompt);
    AppLog log(scratch.path() + "/", [] { return std::tm{}; });
    SongFileWriter writer(catalog, log, prompt, stamp);
    SongFileRequest request;
    request.source = {0, "", scratch.path()};
    request.mp3Path = scratch.File("song.mp3");
    request.mode = SongFileMode::WithGivenGraphics;
    request.keyFilePath = scratch.File("key-qdx.bin");
    request.graphicsPath = scratch.File("graphics.bin");
    request.targetDirectory = target;
    FUZZ_CHECK(writer.WriteSongFile(request).ok() && writer.result().written,
               "no song file was written");
    const std::string output = JoinPath(target, "song-qdx.mp3");
    const std::optional<std::string> keyText = ExpectedKeyText(keyFile, output, stamp);
    FUZZ_CHECK(writer.result().keyFrame == keyText.has_value(),
               "key frame kept or dropped wrongly");
    CheckSongFile(output, {source, "song", keyText, graphics});

    // The player reads the graphics file itself as it reads it from the song.
    play::SongGraphics fromFile;
    play::SongGraphics parsed;
    const Status read = play::ReadGraphicsFile(scratch.File("graphics.bin"), fromFile);
    const Status direct = play::ParseGraphicsFile(
        {reinterpret_cast<const uint8_t*>(graphics.data()), graphics.size()}, "graphics", parsed);
    FUZZ_CHECK(read.code() == direct.code() &&
                   fromFile.instructions.size() == parsed.instructions.size() &&
                   fromFile.lengthSectors == parsed.lengthSectors,
               "the graphics file reads differently from its bytes");
    return 0;
}
