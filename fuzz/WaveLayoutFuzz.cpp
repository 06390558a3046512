// The WAV layout check from outside: a hostile file is read within its bounds and agrees with a
// plain walk over its chunks; a header the split writes reads back as the audio it announces.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>

#include "encode/WaveFormat.h"
#include "encode/WaveHeader.h"
#include "fuzz/support/FuzzCheck.h"
#include "fuzz/support/ScratchFolder.h"

namespace tunovex::fuzz {
namespace {

// Reads four bytes little-endian from `at` on; the caller must make sure `at + 3` lies inside the
// string.
uint32_t Le32(const std::string& b, size_t at) {
    return static_cast<uint32_t>(static_cast<uint8_t>(b[at])) |
           static_cast<uint32_t>(static_cast<uint8_t>(b[at + 1])) << 8 |
           static_cast<uint32_t>(static_cast<uint8_t>(b[at + 2])) << 16 |
           static_cast<uint32_t>(static_cast<uint8_t>(b[at + 3])) << 24;
}

uint16_t Le16(const std::string& b, size_t at) {
    return static_cast<uint16_t>(static_cast<uint8_t>(b[at]) | static_cast<uint8_t>(b[at + 1])
                                                                   << 8);
}

// RIFF as the format describes it: chunks of an id, a size and an even-padded body; the format
// chunk before the data chunk.
std::optional<WaveLayout> PlainLayout(const std::string& b) {
    // A file must hold at least the 12-byte RIFF header, with "RIFF" at 0 and "WAVE" at 8; the
    // RIFF size at offset 4 is not looked at.
    if (b.size() < 12 || b.compare(0, 4, "RIFF") != 0 || b.compare(8, 4, "WAVE") != 0) {
        return std::nullopt;
    }
    WaveLayout layout;
    bool format = false;
    // Chunks start right after the header. Offsets are 64-bit, so a 32-bit chunk size added to
    // them cannot wrap.
    uint64_t at = 12;
    for (;;) {
        // Walking off the end without meeting a data chunk refuses the file, as does an id and
        // size cut short.
        if (at + 8 > b.size()) {
            return std::nullopt;
        }
        // Example: at 12 with size 0xFFFFFFFF, the next offset is 20 + 4294967295 + 1. That lies
        // past any file this fuzzer writes, so the next pass refuses it.
        const uint64_t chunk = Le32(b, at + 4);
        const uint64_t body = at + 8;
        if (b.compare(at, 4, "fmt ") == 0) {
            // A format chunk needs 16 declared and present bytes and format tag 1 (PCM). The byte
            // rate at offset 8 of the body is read by neither walk.
            if (chunk < 16 || body + 16 > b.size() || Le16(b, body) != 1) {
                return std::nullopt;
            }
            layout.channels = Le16(b, body + 2);
            layout.sampleRate = Le32(b, body + 4);
            layout.blockAlign = Le16(b, body + 12);
            layout.bitsPerSample = Le16(b, body + 14);
            format = true;
        } else if (b.compare(at, 4, "data") == 0) {
            // A data chunk met before any format chunk makes the file invalid rather than being
            // skipped.
            if (!format) {
                return std::nullopt;
            }
            layout.dataOffset = body;
            // The data length is clipped to what the file holds. Example: the chunk claims 1000
            // bytes, the body starts at 44 and the file has 544 bytes, so dataBytes is 500.
            layout.dataBytes = std::min<uint64_t>(chunk, b.size() > body ? b.size() - body : 0);
            break;
        }
        // An odd-sized chunk is followed by one pad byte: a 3-byte chunk at 12 puts the next one
        // at 12 + 8 + 3 + 1 = 24.
        at = body + chunk + (chunk & 1);
    }
    // Only CD audio passes: 44100 Hz, two channels, 16 bits, 4-byte frames.
    if (layout.sampleRate != 44100 || layout.channels != 2 || layout.bitsPerSample != 16 ||
        layout.blockAlign != 4) {
        return std::nullopt;
    }
    return layout;
}

}  // namespace
}  // namespace tunovex::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace tunovex;
    using namespace tunovex::fuzz;
    static const ScratchFolder scratch;
    FuzzedDataProvider input(data, size);
    // With ownHeader, the file starts with the header the split would write for audioBytes, and
    // the remaining input follows as audio.
    const bool ownHeader = input.ConsumeBool();
    const uint32_t audioBytes = input.ConsumeIntegral<uint32_t>();
    std::string file;
    const WaveDataSize adjusted = AdjustWaveDataSize(audioBytes);
    if (ownHeader) {
        // Each of the four bytes of the adjusted data size is checked against 0x1A, the Ctrl-Z
        // byte named in the message.
        for (int k = 0; k < 4; ++k) {
            FUZZ_CHECK(((adjusted.dataSize >> (8 * k)) & 0xFF) != 0x1A,
                       "the data size holds a Ctrl-Z byte");
        }
        // The unsigned subtraction could wrap, so dataSize >= audioBytes is also required;
        // together they mean padCount is exactly the growth.
        FUZZ_CHECK(
            adjusted.dataSize - adjusted.padCount == audioBytes && adjusted.dataSize >= audioBytes,
            "padding does not make up the difference");
        const auto header = MakeWaveHeader(adjusted.dataSize);
        file.assign(header.begin(), header.end());
    }
    file += input.ConsumeRemainingBytesAsString();
    const std::string path = scratch.File("audio.wav");
    WriteBytes(path, file);

    WaveLayout layout;
    const Status status = ReadCdWaveLayout(path, layout);
    const std::optional<WaveLayout> plain = PlainLayout(file);
    // ReadCdWaveLayout must accept a file exactly when the plain walk does, and on success find
    // the same data offset and length.
    FUZZ_CHECK(status.ok() == plain.has_value(), "accepts what a plain reading refuses, or not");
    if (status.ok()) {
        FUZZ_CHECK(layout.dataOffset == plain->dataOffset && layout.dataBytes == plain->dataBytes,
                   "the audio lies elsewhere than a plain reading finds it");
        FUZZ_CHECK(layout.dataOffset + layout.dataBytes <= file.size(),
                   "the audio runs past the end of the file");
    } else {
        FUZZ_CHECK(!status.message().empty(), "a refusal without a reason");
    }
    if (ownHeader) {
        // A header made here must always be accepted. The data must start at kWaveHeaderSize, with
        // its length the declared size clipped to the bytes that follow the header.
        FUZZ_CHECK(status.ok() && layout.dataOffset == kWaveHeaderSize &&
                       layout.dataBytes ==
                           std::min<uint64_t>(adjusted.dataSize, file.size() - kWaveHeaderSize),
                   "a header the split writes does not read back");
    }
    return 0;
}
