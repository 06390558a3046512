// The CD+G renderer's input from outside: a ".cdg", a ".qdx" or a song file is read as the
// player reads it, and the picture at any sectors, jumped to in any order, is the picture that
// plainly applying every earlier instruction from the start gives.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "encode/GraphicsFile.h"
#include "encode/Id3v2Tag.h"
#include "fuzz/support/FuzzCheck.h"
#include "fuzz/support/ScratchFolder.h"
#include "play/CdgPicture.h"
#include "play/CdgRenderer.h"
#include "play/CdgScreen.h"
#include "play/SongGraphics.h"

namespace tunovex::fuzz {
namespace {

using Picture = std::vector<uint32_t>;

// Each pixel holds a colour-table index, which is turned into a 32-bit true colour through the
// screen's current table, so a table change alone changes the picture.
Picture PictureOf(const play::CdgScreen& screen) {
    Picture picture(play::CdgScreen::kWidth * play::CdgScreen::kHeight);
    for (size_t k = 0; k < picture.size(); ++k) {
        picture[k] = play::CdgPicture::TrueColour(screen.Colour(screen.pixels()[k]));
    }
    return picture;
}

// The fixed bytes are given with their length because they contain NUL bytes that would otherwise
// end the string; the records' length follows as four bytes, lowest first, so 300 bytes of records
// give 0x2C, 0x01, 0, 0.
std::string GraphicsFileOf(const std::string& records) {
    std::string file("ZOKAMC\x00\x01\x00\x00\x00\x00", 12);
    for (int k = 0; k < 4; ++k) {
        file += static_cast<char>(records.size() >> (8 * k));
    }
    return file + records + std::string("\x00ZOKAUSA999999\xFF\xFF", 16);
}

// A song file whose tag holds the graphics file in its private frame.
std::string SongFileOf(const std::string& graphics) {
    const std::string owner = "(ZOKA.QDX) file_name:song.qdx,";
    std::string frame = "PRIV";
    // The frame size counts the owner text, its terminating NUL and the graphics file, and is
    // written below most significant byte first.
    const uint32_t size = static_cast<uint32_t>(owner.size() + 1 + graphics.size());
    for (int shift = 24; shift >= 0; shift -= 8) {
        frame += static_cast<char>(size >> shift);
    }
    // The two zero bytes are the frame's flags, which come after the four-byte id and the
    // four-byte size.
    frame += std::string(2, '\0') + owner + '\0' + graphics;
    const auto header = Id3v2TagHeader(static_cast<uint32_t>(frame.size()));
    // The tag header announces the frame's size, and 400 bytes follow the tag as the song's audio
    // part.
    return std::string(header.begin(), header.end()) + frame + std::string(400, '\xFB');
}

}  // namespace
}  // namespace tunovex::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace tunovex;
    using namespace tunovex::fuzz;
    static const ScratchFolder scratch;
    scratch.Empty();
    FuzzedDataProvider input(data, size);
    // Kind 0 writes the payload as a ".cdg", kind 1 wraps it in a graphics file, kind 2 writes one
    // copy of the raw piece under an mp3 name, and kind 3 puts a graphics file inside a song
    // file's tag.
    const int kind = input.ConsumeIntegralInRange(0, 3);
    // Repeating the piece one to eight times lets short inputs make long instruction streams.
    const int copies = input.ConsumeIntegralInRange(1, 8);
    std::vector<uint16_t> jumps(input.ConsumeIntegralInRange<size_t>(1, 12));
    for (uint16_t& jump : jumps) {
        jump = input.ConsumeIntegral<uint16_t>();
    }
    std::string payload;
    const std::string piece = input.ConsumeRemainingBytesAsString();
    for (int k = 0; k < copies; ++k) {
        payload += piece;
    }
    static const char* const kNames[] = {"song.cdg", "song.qdx", "song-qdx.mp3", "00001-QDX.MP3"};
    const std::string path = scratch.File(kNames[kind]);
    WriteBytes(path, kind == 0   ? payload
                     : kind == 1 ? GraphicsFileOf(payload)
                     : kind == 2 ? piece
                                 : SongFileOf(GraphicsFileOf(payload)));

    play::SongGraphics graphics;
    const Status read = play::ReadSongGraphics(path, graphics);
    // Only the raw bytes under an mp3 name may be refused, and a refusal must give its reason.
    if (!read.ok()) {
        FUZZ_CHECK(kind == 2 && !read.message().empty(), "a well-formed file was refused");
        return 0;
    }
    // Sectors may repeat but never go back; the forward pass that builds the expected pictures
    // below depends on this.
    for (size_t k = 1; k < graphics.instructions.size(); ++k) {
        FUZZ_CHECK(graphics.instructions[k - 1].sector <= graphics.instructions[k].sector,
                   "instructions out of sector order");
    }

    // Sectors to show, spread over the song and a little past its end.
    const uint32_t span = graphics.lengthSectors + 2;
    // Each jump is reduced modulo the song's length plus two, so sectors run up to one past the
    // end; with lengthSectors 10 the span is 12 and a jump of 30 becomes sector 6.
    std::vector<uint32_t> sectors;
    for (const uint16_t jump : jumps) {
        sectors.push_back(jump % span);
    }
    std::vector<uint32_t> ascending = sectors;
    std::sort(ascending.begin(), ascending.end());
    std::map<uint32_t, Picture> expected;
    play::CdgScreen screen;
    size_t next = 0;
    // One forward pass over the sorted sectors applies every instruction whose sector is strictly
    // below the target, so an instruction at sector s is not yet in the picture shown at s; a
    // sector that repeats maps to the same picture twice.
    for (const uint32_t sector : ascending) {
        while (next < graphics.instructions.size() && graphics.instructions[next].sector < sector) {
            screen.Apply(graphics.instructions[next++]);
        }
        expected[sector] = PictureOf(screen);
    }

    play::CdgRenderer renderer(graphics.instructions);
    // The renderer is asked in the drawn order, not the sorted one, so it must jump backwards as
    // well as forwards; every sector asked for has an entry in the map.
    for (const uint32_t sector : sectors) {
        const play::CdgPicture& picture = renderer.RenderAt(sector);
        const Picture& wanted = expected[sector];
        FUZZ_CHECK(std::equal(wanted.begin(), wanted.end(), picture.pixels()),
                   "the picture after a jump differs from the plain one");
    }
    return 0;
}
