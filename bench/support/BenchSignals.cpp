/*
 * Generates synthetic benchmark inputs: sub-code packs that cycle through a fixed instruction
 * list, a stereo chord as 16-bit samples, and small song files with an optional 128-byte tag
 * block. One linear congruential generator supplies the noise for packs and audio, so the output
 * depends only on the seed or the carried state.
 */
#include "bench/support/BenchSignals.h"

#include <algorithm>
#include <cmath>

namespace tunovex::bench {
namespace {

constexpr size_t kPackSize = 24;
constexpr uint8_t kDiscInstructions[] = {6, 38, 6, 38, 1, 2, 30, 31, 20, 28, 0, 6};
constexpr uint8_t kCdgFileInstructions[] = {6, 38, 6, 0, 6, 38, 1, 2, 30, 31, 0, 6};

// A linear congruential step modulo 2^32 through unsigned wrap-around; callers keep only its top
// bits.
uint32_t NextNoise(uint32_t& state) {
    state = state * 1664525u + 1013904223u;
    return state;
}

// Copies at most `width` bytes, so a longer text is cut to its field and a shorter one leaves the
// block's existing zero bytes as padding.
void PutField(std::string& block, size_t at, size_t width, const std::string& text) {
    std::copy_n(text.begin(), std::min(width, text.size()), block.begin() + at);
}

}  // namespace

const SubcodeMix kDiscSubcode{kDiscInstructions, false};
const SubcodeMix kRecordedDiscSubcode{kDiscInstructions, true};
const SubcodeMix kCdgFileSubcode{kCdgFileInstructions, true};

void FillSubcode(uint8_t* packs, size_t packCount, uint32_t firstPack, uint32_t& noise,
                 const SubcodeMix& mix) {
    for (size_t k = 0; k < packCount; ++k) {
        uint8_t* p = packs + k * kPackSize;
        // Chosen by the pack's place in the whole stream, so consecutive calls continue the cycle:
        // with 12 instructions, firstPack 10 and k 3 give entry 13 % 12 = 1.
        const uint8_t instruction =
            mix.instructions[(firstPack + static_cast<uint32_t>(k)) % mix.instructions.size()];
        p[0] = instruction == 0 ? 0 : 0x09;
        p[1] = instruction;
        for (size_t i = 2; i < kPackSize; ++i) {
            // Each remaining byte is the generator's top byte masked to six bits, 0 to 63.
            p[i] = static_cast<uint8_t>((NextNoise(noise) >> 24) & 0x3F);
        }
        if (mix.everyTileRecorded) {
            p[5] &= 0x1F;
        }
    }
}

void FillChord(uint8_t* audio, uint32_t frames, uint32_t seed, uint32_t keyShift) {
    uint32_t noise = seed;
    for (uint32_t i = 0; i < frames; ++i) {
        const double t = double(i) / 44100;
        // i / 22050 counts half seconds at 44100 frames a second; frame 44100 with keyShift 0
        // gives step 2, a root of 110·2^(2/12), about 123.5 Hz.
        const double root = 110.0 * std::pow(2.0, double((i / 22050 + keyShift) % 12) / 12);
        const double n = (double(NextNoise(noise) >> 16) / 65536.0 - 0.5) * 0.05;
        const double left =
            0.3 * std::sin(2 * M_PI * root * t) + 0.2 * std::sin(2 * M_PI * root * 1.5 * t) + n;
        const double right = 0.3 * std::sin(2 * M_PI * root * 1.25 * t) +
                             0.2 * std::sin(2 * M_PI * root * 2 * t) - n;
        uint8_t* frame = audio + size_t{i} * 4;
        int k = 0;
        for (const double s : {left, right}) {
            const auto v = static_cast<int16_t>(std::lround(s * 32767 * 0.8));
            frame[k++] = static_cast<uint8_t>(v & 0xFF);
            frame[k++] = static_cast<uint8_t>((v >> 8) & 0xFF);
        }
    }
}

std::string TagBlock(const std::string& title, const std::string& singer,
                     const std::string& comment) {
    std::string block(128, '\0');
    PutField(block, 0, 3, "TAG");
    PutField(block, 3, 30, title);
    PutField(block, 33, 30, singer);
    PutField(block, 97, 30, comment);
    return block;
}

std::string LibrarySongBytes(int number, bool tagged) {
    std::string bytes(2048, '\x55');
    if (tagged) {
        bytes += TagBlock("Title number " + std::to_string(number % 700),
                          "Singer " + std::to_string(number % 90), "Karaoke multiplex");
    }
    return bytes;
}

}  // namespace tunovex::bench
