// A ".cdg" file from outside, converted to records and to a graphics file: the graphics file
// holds the records scrambled block by block, and the player shows the same picture at every
// sector from the ".cdg" and from the graphics file (leaving out what the conversion does not
// carry: tiles of a sub-channel and transparency).
#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "encode/CdgFileConverter.h"
#include "encode/CdgInstructions.h"
#include "encode/GraphicsFile.h"
#include "encode/GraphicsRecord.h"
#include "encode/SplitProgress.h"
#include "encode/SubcodeConverter.h"
#include "fuzz/support/FuzzCheck.h"
#include "fuzz/support/ScratchFolder.h"
#include "play/CdgScreen.h"
#include "play/SongGraphics.h"
#include "tests/support/ScriptedPrompt.h"

namespace tunovex::fuzz {
namespace {

// Whether the conversion makes a record of the instruction.
bool Carried(const play::CdgInstruction& in) {
    // Presets, colour tables and scrolls always become records; the two tile kinds are carried
    // only while bit 0x20 of their second data byte is clear; every other instruction is left out,
    // so the player's reading of the ".cdg" is filtered through this before it is compared with
    // the graphics file.
    switch (in.instruction) {
        case cdg::kMemoryPreset:
        case cdg::kBorderPreset:
        case cdg::kColourTableLow:
        case cdg::kColourTableHigh:
        case cdg::kScrollPreset:
        case cdg::kScrollCopy:
            return true;
        case cdg::kTileNormal:
        case cdg::kTileXor:
            return (in.data[1] & 0x20) == 0;
        default:
            return false;
    }
}

// Two screens show the same picture when all 16 colour-table entries match and their pixel buffers
// are equal; comparing pixels alone would miss a changed colour table.
bool SamePicture(const play::CdgScreen& a, const play::CdgScreen& b) {
    for (int n = 0; n < 16; ++n) {
        if (a.Colour(n) != b.Colour(n)) {
            return false;
        }
    }
    return a.pixels() == b.pixels();
}

}  // namespace
}  // namespace tunovex::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace tunovex;
    using namespace tunovex::fuzz;
    // The folder lives across runs, so it is emptied on each one; otherwise a "song.rw" or
    // "song.qdx" left by an earlier input could be read in place of a missing one.
    static const ScratchFolder scratch;
    scratch.Empty();
    // The fuzzer's bytes are the ".cdg" exactly as given, so any length and any content must
    // convert.
    const std::string cdg(reinterpret_cast<const char*>(data), size);
    WriteBytes(scratch.File("song.cdg"), cdg);

    SubcodeConverter converter([] { return 0; });
    // A silent progress and a scripted prompt let the conversion run without a user.
    SilentProgress<> progress;
    test::ScriptedPrompt prompt;
    CdgFileConverter conversion(converter, progress, prompt);
    FUZZ_CHECK(conversion.ConvertCdgFile(scratch.File("song.cdg"), scratch.File("song.rw")).ok(),
               "the conversion failed");
    // The graphics file is made from the records file, and is read back below as "song.qdx" in the
    // same folder.
    FUZZ_CHECK(WriteGraphicsFile(scratch.File("song.rw")).ok(), "the graphics file failed");
    const std::string records = ReadBytes(scratch.File("song.rw"));
    const std::string graphics = ReadBytes(scratch.File("song.qdx"));
    // The records file holds exactly as many fixed-size records as the converter's counter says it
    // wrote.
    FUZZ_CHECK(records.size() == converter.state().recordCounter * GraphicsRecord::kSize,
               "records miscounted");

    // Header, the records scrambled, trailer.
    FUZZ_CHECK(graphics.size() == kGraphicsHeaderSize + records.size() + kGraphicsTrailerSize &&
                   graphics.compare(0, 6, "ZOKAMC") == 0,
               "the graphics file has the wrong shape");
    // Block k sits at the header size plus k record sizes, and is unscrambled with k as its index;
    // for k = 2 it starts at kGraphicsHeaderSize + 2 * GraphicsRecord::kSize and must match the
    // third record byte for byte.
    for (size_t k = 0; k * GraphicsRecord::kSize < records.size(); ++k) {
        std::array<uint8_t, GraphicsRecord::kSize> block;
        const size_t at = kGraphicsHeaderSize + k * GraphicsRecord::kSize;
        std::copy_n(graphics.begin() + static_cast<ptrdiff_t>(at), block.size(), block.begin());
        UnscrambleGraphicsBlock(block, static_cast<uint32_t>(k));
        FUZZ_CHECK(std::string_view(reinterpret_cast<const char*>(block.data()), block.size()) ==
                       std::string_view(records).substr(k * GraphicsRecord::kSize, block.size()),
                   "a block does not unscramble to its record");
    }

    play::SongGraphics fromCdg;
    play::SongGraphics fromQdx;
    // Both files must be readable, and the graphics file must read without a warning.
    FUZZ_CHECK(play::ReadCdgFile(scratch.File("song.cdg"), fromCdg).ok() &&
                   play::ReadGraphicsFile(scratch.File("song.qdx"), fromQdx).ok() &&
                   fromQdx.warning.empty(),
               "the player cannot read the files");
    std::vector<play::CdgInstruction> carried;
    for (const play::CdgInstruction& in : fromCdg.instructions) {
        if (Carried(in)) {
            carried.push_back(in);
        }
    }
    FUZZ_CHECK(carried.size() == fromQdx.instructions.size(),
               "the graphics file carries another number of instructions");
    play::CdgScreen cdgScreen;
    play::CdgScreen qdxScreen;
    // The screens are compared after every instruction, not only at the end, so an instruction
    // that is wrong but later overdrawn is still caught, and each must keep its sector.
    for (size_t k = 0; k < carried.size(); ++k) {
        FUZZ_CHECK(carried[k].sector == fromQdx.instructions[k].sector,
                   "an instruction moved to another sector");
        cdgScreen.Apply(carried[k]);
        qdxScreen.Apply(fromQdx.instructions[k]);
        FUZZ_CHECK(SamePicture(cdgScreen, qdxScreen),
                   "the graphics file shows another picture than the .cdg");
    }
    return 0;
}
