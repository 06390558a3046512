/*
 * Builds the fixed inputs the song-file fuzzing works with: a key file made by encoding the key
 * template with BlockCodec, and a graphics file. For the graphics file it writes eight records,
 * one for each type from 0 to 7, to a .rw file in a temporary folder and converts it with
 * WriteGraphicsFile.
 */
#include "fuzz/support/SongFileFixture.h"

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "encode/BlockCodec.h"
#include "encode/GraphicsFile.h"
#include "encode/GraphicsRecord.h"
#include "fuzz/support/ScratchFolder.h"

namespace tunovex::fuzz {

std::string FuzzKeyFile() {
    const std::string_view text = kFuzzKeyTemplate;
    BlockCodec codec;
    std::vector<uint8_t> block;
    codec.Encode({reinterpret_cast<const uint8_t*>(text.data()), text.size()}, block);
    return std::string(block.begin(), block.end());
}

std::string FuzzGraphicsFile() {
    std::string records;
    for (uint8_t type = 0; type < 8; ++type) {
        GraphicsRecord record;
        for (size_t i = 1; i < 14; ++i) {
            // Bytes 1 to 13 follow a pattern of the type and the index, so no two records are
            // alike.
            record.bytes[i] = static_cast<uint8_t>(type * 31 + i * 7);
        }
        record.bytes[0] = type;
        record.SetTimeStamp(static_cast<uint16_t>(type * 3));
        records.append(record.bytes.begin(), record.bytes.end());
    }
    // The folder is removed on return, after the .qdx output has been read into the string; a
    // missing output gives an empty string.
    const ScratchFolder folder;
    WriteBytes(folder.File("song.rw"), records);
    WriteGraphicsFile(folder.File("song.rw"));
    return ReadBytes(folder.File("song.qdx"));
}

}  // namespace tunovex::fuzz
