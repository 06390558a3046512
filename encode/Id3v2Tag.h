#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace tunovex {

// ID3 version 2.3 in front of an MP3 file: a 10-byte tag header whose size counts the frames
// after it, then frames of a 10-byte header and their content.
inline constexpr size_t kId3v2HeaderSize = 10;
inline constexpr size_t kId3v2FrameHeaderSize = 10;
// The largest size four synchsafe bytes (seven bits each) hold.
inline constexpr uint32_t kMaxSynchsafeSize = 0x0FFFFFFF;

// Seven bits per byte, most significant first. `value` must not exceed kMaxSynchsafeSize.
std::array<uint8_t, 4> SynchsafeBytes(uint32_t value);
uint32_t SynchsafeValue(std::span<const uint8_t, 4> bytes);

// "ID3", version 3.0, no flags, and the frames' total size.
std::array<uint8_t, kId3v2HeaderSize> Id3v2TagHeader(uint32_t framesSize);

// Frame ID, content size (plain 32-bit big-endian) and flags.
void AppendFrameHeader(std::vector<uint8_t>& out, std::string_view id, uint32_t size,
                       uint16_t flags);

// Where the audio of an MP3 file starts: right after the ID3v2 tag it begins with, or 0. A tag
// that reaches the end of the file (or a header that is cut short or not synchsafe) does not
// count, so the whole file is then taken as audio.
size_t Id3v2AudioStart(std::span<const uint8_t> file);
// The same from the file's first bytes (at least the 10 of a tag header) and its size.
uint64_t Id3v2AudioStart(std::span<const uint8_t> head, uint64_t fileSize);

}  // namespace tunovex
