#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "play/CdgPicture.h"

namespace tunovex::test {

// A ".cdg" stream written pack by pack; packs left alone are empty (no graphics command).
class CdgPackWriter {
public:
    explicit CdgPackWriter(size_t packs) : bytes_(packs * 24, '\0') {}

    void Put(size_t pack, uint8_t instruction, const std::array<uint8_t, 16>& data,
             uint8_t command = 0x09);
    size_t packCount() const { return bytes_.size() / 24; }
    const std::string& bytes() const { return bytes_; }

private:
    std::string bytes_;
};

struct StreamOptions {
    uint32_t seed = 1;
    size_t instructions = 400;
    double seconds = 20;
    // Tiles whose second colour symbol carries bit 0x20 (a channel number); the conversion into
    // a graphics file leaves them out, so streams for that comparison have none.
    bool channelBits = true;
    // Scroll instructions may change the vertical offset.
    bool verticalOffsets = false;
    // Scroll Copy may move the picture across and down at once.
    bool diagonalCopies = false;
};

// Random graphics that use every instruction: colour tables, memory and border presets,
// normal and XOR tiles (some outside the grid), scroll preset and copy in both directions with
// horizontal offsets, Define Transparent Colour, an unknown instruction and packs of another
// command. A scroll always moves the picture.
std::string RandomCdgStream(const StreamOptions& options);

// The picture as 8-bit RGB triples, row by row.
std::string RgbBytes(const play::CdgPicture& picture);

// Every frame FFmpeg's CD+G decoder makes of a ".cdg" file, with its time in packs (1/300 s).
struct PeerFrame {
    uint32_t pack = 0;
    std::string rgb;
};
bool FfmpegAvailable();
std::vector<PeerFrame> FfmpegFrames(const std::string& cdgPath, std::string& error);

}  // namespace tunovex::test
