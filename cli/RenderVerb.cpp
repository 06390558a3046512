/*
 * Renders a song's CD+G graphics to PNG, either one picture at a chosen time or a numbered series
 * of frames covering the whole song. Arguments are parsed into a RenderRequest, the song's
 * graphics are read and handed to a CdgRenderer, and each picture the renderer returns for a
 * sector is written with WritePng. Times are kept in sectors at 75 per second. For a frame series,
 * the song's length also takes its audio into account when the audio is found.
 */
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <ostream>

#include "cli/CliVerbs.h"
#include "play/CdgRenderer.h"
#include "play/Mp3Decoder.h"
#include "play/PngWriter.h"
#include "play/SongGraphics.h"
#include "play/SongMedia.h"

namespace tunovex::cli {
namespace {

constexpr const char* kUsage =
    "render SONG [--at SECONDS] OUT.png | render SONG --frames DIR [--fps N]";
// Upper bound for --fps and equal to the sector rate, so at this rate successive frames fall on
// successive sectors.
constexpr int kMaxFramesPerSecond = 75;

struct RenderRequest {
    std::string song;
    std::string output;  // OUT.png, or DIR with --frames
    bool frames = false;
    double seconds = 0;
    int fps = 25;
};

// Accepts only text that strtod consumes entirely, giving a finite value from 0 to 86400 seconds;
// an empty string, trailing characters, NaN, infinity or a negative value give nullopt. For
// example "2.5" gives 2.5, while "2.5s" fails because end stops at the 's'.
std::optional<double> ParseSeconds(const std::string& text) {
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    if (text.empty() || end != text.c_str() + text.size() || !std::isfinite(value) || value < 0 ||
        value > 86400) {
        return std::nullopt;
    }
    return value;
}

// Collects options and positionals in one pass, then checks the combination. With --frames it
// needs exactly one positional (the song) and no --at; without it, exactly two (song and output)
// and no --fps. A repeated option keeps its last value. Any nullopt makes the caller print the
// usage line; the two value errors print their own message first.
std::optional<RenderRequest> ParseRequest(const Arguments& args, CliStreams& io) {
    RenderRequest request;
    std::vector<std::string> positional;
    std::optional<std::string> at;
    std::optional<std::string> fps;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // All three options take a value; a missing or empty one is a usage error.
        if (arg == "--at" || arg == "--frames" || arg == "--fps") {
            if (i + 1 >= args.size() || args[i + 1].empty()) {
                return std::nullopt;
            }
            const std::string& value = args[++i];
            if (arg == "--at") {
                at = value;
            } else if (arg == "--fps") {
                fps = value;
            } else {
                request.frames = true;
                request.output = value;
            }
        } else if (!arg.empty() && arg[0] != '-') {
            positional.push_back(arg);
        } else {
            // Anything else starting with '-', and an empty argument, is rejected.
            return std::nullopt;
        }
    }
    // The first positional is always the song; only the single-picture form takes the output path
    // as a second positional.
    const size_t wanted = request.frames ? 1 : 2;
    if (positional.size() != wanted || (request.frames && at) || (!request.frames && fps)) {
        return std::nullopt;
    }
    request.song = positional[0];
    if (!request.frames) {
        request.output = positional[1];
    }
    if (at) {
        const std::optional<double> seconds = ParseSeconds(*at);
        if (!seconds) {
            io.err << "tunovex-cli: the time is a number of seconds from 0\n";
            return std::nullopt;
        }
        request.seconds = *seconds;
    }
    if (fps) {
        // from_chars writes straight into request.fps and the range check follows. A partial parse
        // such as "25x" fails because end stops short of the text's end.
        const auto [end, error] =
            std::from_chars(fps->data(), fps->data() + fps->size(), request.fps);
        if (error != std::errc() || end != fps->data() + fps->size() || request.fps < 1 ||
            request.fps > kMaxFramesPerSecond) {
            io.err << "tunovex-cli: the frame rate is a whole number from 1 to "
                   << kMaxFramesPerSecond << '\n';
            return std::nullopt;
        }
    }
    return request;
}

// The song runs as long as the longer of its graphics and its audio.
uint32_t SongLengthSectors(const std::string& song, const play::SongGraphics& graphics) {
    // Starts from the graphics length. The audio is consulted only when media is found with an
    // audio path and the decoder opens; otherwise the graphics length is returned alone.
    uint32_t length = graphics.lengthSectors;
    play::SongMedia media;
    if (play::FindSongMedia(song, media).ok() && !media.audioPath.empty()) {
        play::Mp3Decoder decoder;
        if (decoder.Open(media.audioPath).ok()) {
            // Converts decoded sample frames to sectors at 75 a second, rounding down: 441000
            // frames at 44100 Hz give 750 sectors.
            const int64_t sectors = decoder.lengthFrames() * 75 / decoder.rate();
            length = std::max<uint32_t>(length, static_cast<uint32_t>(sectors));
        }
    }
    return length;
}

// Creates the output directory and any parents first, then writes 000000.png, 000001.png and so
// on. The first write failure stops the run and leaves the earlier frames in place.
int RenderFrames(const RenderRequest& request, const play::SongGraphics& graphics,
                 play::CdgRenderer& renderer, CliStreams& io) {
    std::error_code error;
    std::filesystem::create_directories(request.output, error);
    if (error) {
        io.err << "tunovex-cli: cannot create " << request.output << ": " << error.message()
               << '\n';
        return kExitFailed;
    }
    const uint64_t length = SongLengthSectors(request.song, graphics);
    // The frame count is the song length times fps over 75, rounded up: 750 sectors at 25 fps give
    // (18750 + 74) / 75 = 250 frames.
    const uint64_t frames = (length * static_cast<uint64_t>(request.fps) + 74) / 75;
    // At least one frame is written, even for a song of zero length.
    for (uint64_t n = 0; n < std::max<uint64_t>(frames, 1); ++n) {
        // Frame n shows the sector at n/fps seconds, rounded down: at 25 fps frame 4 uses sector
        // 12.
        const auto sector = static_cast<uint32_t>(n * 75 / static_cast<uint64_t>(request.fps));
        const play::CdgPicture& picture = renderer.RenderAt(sector);
        char name[32];
        // Six-digit zero-padded names sort in frame order; the leading slash joins the name to the
        // directory.
        std::snprintf(name, sizeof name, "/%06llu.png", static_cast<unsigned long long>(n));
        const Status written = play::WritePng(request.output + name, play::CdgPicture::kWidth,
                                              play::CdgPicture::kHeight, picture.pixels());
        if (!written.ok()) {
            io.err << "tunovex-cli: " << written.message() << '\n';
            return kExitFailed;
        }
    }
    // Reports the same count the loop used.
    io.out << std::max<uint64_t>(frames, 1) << " frames\n";
    return kExitOk;
}

}  // namespace

// Entry point of the render verb. A parse failure prints the usage line. A graphics read failure
// prints its message and fails. A warning from the read is printed, and rendering continues.
int RunRenderVerb(const Arguments& args, CliStreams& io) {
    const std::optional<RenderRequest> request = ParseRequest(args, io);
    if (!request) {
        return Usage(io, kUsage);
    }
    play::SongGraphics graphics;
    if (Status read = play::ReadSongGraphics(request->song, graphics); !read.ok()) {
        io.err << "tunovex-cli: " << read.message() << '\n';
        return kExitFailed;
    }
    if (!graphics.warning.empty()) {
        io.err << "tunovex-cli: " << graphics.warning << '\n';
    }
    // Only the instruction list is moved into the renderer; graphics is still passed on afterwards
    // for its lengthSectors field, which the move does not touch.
    play::CdgRenderer renderer(std::move(graphics.instructions));
    if (request->frames) {
        return RenderFrames(*request, graphics, renderer, io);
    }
    // The tiny offset catches a product with 75 that floating-point rounding leaves just below a
    // whole number and puts it on that whole sector. For example, 2 seconds gives sector 150.
    const auto sector = static_cast<uint32_t>(std::floor(request->seconds * 75 + 1e-9));
    const play::CdgPicture& picture = renderer.RenderAt(sector);
    const Status written = play::WritePng(request->output, play::CdgPicture::kWidth,
                                          play::CdgPicture::kHeight, picture.pixels());
    if (!written.ok()) {
        io.err << "tunovex-cli: " << written.message() << '\n';
        return kExitFailed;
    }
    io.out << request->output << '\n';
    return kExitOk;
}

}  // namespace tunovex::cli
