/*
 * Builds synthetic CD+G byte streams for tests and reads back what FFmpeg's decoder makes of a
 * file, so the two can be compared. CdgPackWriter holds a zero-filled buffer of 24-byte packs that
 * RandomCdgStream fills. RandomCdgStream draws every choice from one mt19937 seeded from
 * StreamOptions, so equal options give equal bytes. RgbBytes flattens a CdgPicture into the same
 * row-by-row rgb24 layout that FfmpegFrames cuts out of ffmpeg's raw video output, which lets a
 * test compare them with a plain string compare. FfmpegAvailable only checks that the fixed binary
 * path exists, and callers use it to skip before FfmpegFrames runs anything.
 */
#include "tests/play/CdgStreams.h"

#include <sys/stat.h>

#include <random>
#include <set>
#include <sstream>

#include "tests/support/RunProcess.h"

namespace tunovex::test {
namespace {

// A fixed path with no PATH lookup; FfmpegAvailable stats it and FfmpegFrames runs it.
constexpr const char* kFfmpeg = "/usr/bin/ffmpeg";

// Eight random colours of 4-bit red, green and blue, two bytes each: the first holds red in bits
// 5..2 and green's top two bits in bits 1..0, the second green's low two bits in bits 5..4 and
// blue in bits 3..0. Red 9, green 6, blue 3 give 9<<2|6>>2 = 37 and (6&3)<<4|3 = 35, both within
// the six bits Put keeps.
std::array<uint8_t, 16> ColourTable(std::mt19937& random) {
    std::array<uint8_t, 16> data{};
    std::uniform_int_distribution<int> nibble(0, 15);
    for (size_t i = 0; i < 8; ++i) {
        const int red = nibble(random);
        const int green = nibble(random);
        const int blue = nibble(random);
        data[2 * i] = static_cast<uint8_t>(red << 2 | green >> 2);
        data[2 * i + 1] = static_cast<uint8_t>((green & 3) << 4 | blue);
    }
    return data;
}

}  // namespace

// The pack starts at byte pack*24. Byte 0 takes the command and byte 1 the instruction, and bytes
// 4..19 take the data. Bytes 2, 3 and 20..23 keep the zeros from the constructor. The offset is
// not checked, so pack must be below packCount(). A second Put to the same pack overwrites the
// first.
void CdgPackWriter::Put(size_t pack, uint8_t instruction, const std::array<uint8_t, 16>& data,
                        uint8_t command) {
    char* p = bytes_.data() + pack * 24;
    p[0] = static_cast<char>(command);
    p[1] = static_cast<char>(instruction);
    for (size_t i = 0; i < data.size(); ++i) {
        // Only the low six bits of each data byte are stored, so callers may pass wider values;
        // 0x45 is stored as 0x05.
        p[4 + i] = static_cast<char>(data[i] & 0x3F);
    }
}

std::string RandomCdgStream(const StreamOptions& options) {
    std::mt19937 random(options.seed);
    // 300 packs a second, rounded down to a multiple of 4 so the stream ends on a whole sector. 20
    // s gives 6000 packs, and 20.01 s gives 6003, which becomes 6000.
    const auto packs = static_cast<size_t>(options.seconds * 300) / 4 * 4;
    CdgPackWriter writer(packs);
    std::set<size_t> at;
    // Random instructions start at pack 8, so they never overwrite the setup in packs 0..4. The
    // loop below stops only when it has drawn `instructions` distinct packs, so that count must
    // not exceed packs - 8.
    std::uniform_int_distribution<size_t> anyPack(8, packs - 1);
    // The set drops repeats, and the loop over it below visits packs in ascending order, which the
    // scroll offset tracking relies on.
    while (at.size() < options.instructions) {
        at.insert(anyPack(random));
    }
    // roll(n) is uniform over 0..n-1.
    const auto roll = [&random](int n) {
        return std::uniform_int_distribution<int>(0, n - 1)(random);
    };
    const auto symbol = [&roll] { return static_cast<uint8_t>(roll(64)); };

    // Setup comes first: both halves of the colour table (30 and 31), a memory preset with repeat
    // 0 and then 1, and a border preset.
    writer.Put(0, 30, ColourTable(random));
    writer.Put(1, 31, ColourTable(random));
    const auto background = static_cast<uint8_t>(roll(16));
    writer.Put(2, 1, {background, 0});
    writer.Put(3, 1, {background, 1});  // a repeat right after its first
    writer.Put(4, 2, {static_cast<uint8_t>(roll(16))});

    // These are the offsets set by the last scroll, which decide whether the next scroll moves
    // anything.
    int hOffset = 0;
    int vOffset = 0;
    for (const size_t pack : at) {
        const int kind = roll(100);
        std::array<uint8_t, 16> data{};
        if (kind < 60) {  // tiles, a third of them XOR
            uint8_t colour1 = static_cast<uint8_t>(roll(16));
            // Bit 0x10 may always appear in the second colour byte; bit 0x20 only appears when
            // channelBits is set.
            if (options.channelBits) {
                colour1 |= static_cast<uint8_t>(roll(4) << 4);
            } else {
                colour1 |= static_cast<uint8_t>(roll(2) << 4);
            }
            // The first colour byte gets random bits 0x10/0x20 above its colour. Rows 0..19 and
            // columns 0..51 let some tiles fall past the 18 by 50 tile screen. The remaining
            // twelve bytes are the tile's pixel rows.
            data = {static_cast<uint8_t>(roll(16) | roll(4) << 4), colour1,
                    static_cast<uint8_t>(roll(20)), static_cast<uint8_t>(roll(52))};
            for (size_t i = 4; i < 16; ++i) {
                data[i] = symbol();
            }
            // About a third of the tiles use instruction 38 (XOR) and the rest use 6.
            writer.Put(pack, roll(3) == 0 ? 38 : 6, data);
        } else if (kind < 70) {
            // A colour table reload takes 10% of the draws.
            writer.Put(pack, roll(2) == 0 ? 30 : 31, ColourTable(random));
        } else if (kind < 86) {  // scrolls
            // The command indexes step[], giving no move, one tile forward or one tile back; the
            // symbols become offsets clamped to 5 and 11.
            int hCommand = roll(3);
            const int vCommand = roll(3);
            const int hSymbol = roll(8);  // 6 and 7 stand for 5
            const int vSymbol = options.verticalOffsets ? roll(16) : 0;
            const int step[] = {0, 1, -1};
            const int h = std::min(hSymbol, 5);
            const int v = std::min(vSymbol, 11);
            // The picture moves across by step*6 + h - hOffset pixels, and down likewise with 12.
            // If both are zero, hCommand 1 gives 6 + h - hOffset, which lies between 1 and 11
            // because both offsets lie between 0 and 5. For example, h = hOffset = 3 with no
            // vertical change becomes a move of 6.
            if (step[hCommand] * 6 + h - hOffset == 0 && step[vCommand] * 12 + v - vOffset == 0) {
                hCommand = 1;
            }
            // These are computed after the change above, so at least one of them is true.
            const bool across = step[hCommand] * 6 + h - hOffset != 0;
            const bool down = step[vCommand] * 12 + v - vOffset != 0;
            // They are kept for the next scroll, which comes later in pack order.
            hOffset = h;
            vOffset = v;
            // Byte 0 is the fill colour, and bytes 1 and 2 hold the command in bits 5..4 and the
            // unclamped symbol below it.
            data = {static_cast<uint8_t>(roll(16)), static_cast<uint8_t>(hCommand << 4 | hSymbol),
                    static_cast<uint8_t>(vCommand << 4 | vSymbol)};
            // A copy moves one way at a time unless the options allow both.
            const bool copy = roll(2) == 0 && (options.diagonalCopies || !(across && down));
            // Instruction 24 is scroll copy and 20 is scroll preset.
            writer.Put(pack, copy ? 24 : 20, data);
        } else if (kind < 90) {
            // A memory preset with repeat 0.
            writer.Put(pack, 1, {static_cast<uint8_t>(roll(16)), 0});
        } else if (kind < 94) {
            writer.Put(pack, 2, {static_cast<uint8_t>(roll(16))});
        } else if (kind < 96) {
            // Instruction 28 is Define Transparent Colour.
            writer.Put(pack, 28, {static_cast<uint8_t>(roll(16))});
        } else if (kind < 98) {
            // Instruction 3, with three random symbols.
            writer.Put(pack, 3, {symbol(), symbol(), symbol()});
        } else {
            // A tile instruction under command 0x08 rather than Put's default 0x09, the only such
            // pack in the stream.
            writer.Put(pack, 6, {1, 2, 3, 4, 63, 63, 63}, 0x08);
        }
    }
    // Packs that no draw picked stay all zero.
    return writer.bytes();
}

std::string RgbBytes(const play::CdgPicture& picture) {
    std::string rgb;
    rgb.reserve(play::CdgPicture::kWidth * play::CdgPicture::kHeight * 3);
    for (int y = 0; y < play::CdgPicture::kHeight; ++y) {
        for (int x = 0; x < play::CdgPicture::kWidth; ++x) {
            const uint32_t pixel = picture.Pixel(x, y);
            rgb.push_back(static_cast<char>(pixel >> 16));
            rgb.push_back(static_cast<char>(pixel >> 8));
            rgb.push_back(static_cast<char>(pixel));
        }
    }
    return rgb;
}

// This checks only that the path exists.
bool FfmpegAvailable() {
    struct stat info {};
    return ::stat(kFfmpeg, &info) == 0;
}

// It runs ffmpeg twice on the same file. framemd5 gives one text line per frame with its pts, and
// rawvideo gives all pictures back to back; the two are paired by index. A non-zero exit from
// either run, or picture counts that differ from the line count, returns an empty vector with
// `error` set.
std::vector<PeerFrame> FfmpegFrames(const std::string& cdgPath, std::string& error) {
    // Every decoded frame as it comes (no frame rate conversion), once for the times and once
    // for the pixels.
    const ProcessResult times = RunProcess(
        kFfmpeg, {"-v", "error", "-i", cdgPath, "-fps_mode", "passthrough", "-f", "framemd5", "-"});
    const ProcessResult pixels =
        RunProcess(kFfmpeg, {"-v", "error", "-i", cdgPath, "-fps_mode", "passthrough", "-f",
                             "rawvideo", "-pix_fmt", "rgb24", "-"});
    if (times.exitCode != 0 || pixels.exitCode != 0) {
        // Both stderr texts go into the error, because either run may have failed.
        error = times.err + pixels.err;
        return {};
    }
    std::vector<PeerFrame> frames;
    std::istringstream lines(times.out);
    std::string line;
    // 300*216*3 = 194400 bytes per rgb24 picture.
    constexpr size_t kFrameBytes = 300 * 216 * 3;
    while (std::getline(lines, line)) {
        // framemd5 starts its output with header lines marked '#'.
        if (line.empty() || line[0] == '#') {
            continue;
        }
        // stream, dts, pts, duration, size, hash
        std::istringstream fields(line);
        std::string stream, dts, pts;
        // Only the first three comma fields are read, and pts is the third.
        std::getline(fields, stream, ',');
        std::getline(fields, dts, ',');
        std::getline(fields, pts, ',');
        const size_t index = frames.size();
        // Picture i needs bytes up to (i+1)*194400, so this is checked before substr.
        if ((index + 1) * kFrameBytes > pixels.out.size()) {
            error = "fewer pictures than frame times";
            return {};
        }
        // The pts becomes the frame's time in packs; stoul throws if the field is not a number.
        frames.push_back({static_cast<uint32_t>(std::stoul(pts)),
                          pixels.out.substr(index * kFrameBytes, kFrameBytes)});
    }
    // The byte count must be an exact multiple that matches the line count; leftover pictures mean
    // more frames than times.
    if (frames.size() * kFrameBytes != pixels.out.size()) {
        error = "more pictures than frame times";
        return {};
    }
    return frames;
}

}  // namespace tunovex::test
