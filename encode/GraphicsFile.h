#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "core/Status.h"
#include "encode/GraphicsRecord.h"

namespace tunovex {

// The graphics file (".qdx"): a 16-byte header ("ZOKAMC", 256, 0, record bytes), the records
// scrambled block by block, and a 16-byte trailer.
inline constexpr size_t kGraphicsHeaderSize = 16;
inline constexpr size_t kGraphicsTrailerSize = 16;

// The record stream path with its suffix (from the file name's last ".") replaced by ".qdx", or
// ".qdx" appended when the file name has no ".".
std::string GraphicsFilePath(const std::string& recordStreamPath);

// Block `index` of the file, as stored and back.
void ScrambleGraphicsBlock(std::span<uint8_t, GraphicsRecord::kSize> block, uint32_t index);
void UnscrambleGraphicsBlock(std::span<uint8_t, GraphicsRecord::kSize> block, uint32_t index);

// Writes the graphics file of a record stream file beside it; a record stream whose length is
// not a multiple of 16 has its last block completed with zero bytes. Does nothing for an empty
// path.
Status WriteGraphicsFile(const std::string& recordStreamPath);

}  // namespace tunovex
