#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tunovex {

// The frames of a song file's tag, in the order they are written.
inline constexpr const char* kEncodedByText = "ZOKA Raridozeva Inc.";
inline constexpr const char* kMakerAddress = "http://www.tunovex.example";
inline constexpr const char* kSongYearText = "2006";
inline constexpr const char* kKeyBlockOwner = "(KeyGenerator)";
// Frame flag: players drop the frame once they alter the audio.
inline constexpr uint16_t kDiscardWhenAltered = 0x4000;
// The graphics bytes, and the audio after them, start on multiples of this in the song file.
inline constexpr size_t kGraphicsAlignment = 512;

// Texts of the source MP3's tag block, each up to its first zero byte.
struct SongTexts {
    std::string title;
    std::string singer;
    std::string album;
    std::string comment;
};

// The track number text of a base name: the digits from its first '1'-'9' to the next
// non-digit, or "1" when it has no such digit ("00012" gives "12", "track05b" gives "5").
std::string TrackText(std::string_view baseName);

// A text frame as its ID asks: "T..." frames hold an encoding byte and the text, "WXXX" an
// empty description before it, "COMM" a language and an empty short description. No terminating
// zero follows the text.
void AppendTextFrame(std::vector<uint8_t>& frames, std::string_view id, uint16_t flags,
                     std::string_view text);

// The twelve text frames, from "TENC" to "TIT2".
void AppendTextFrames(std::vector<uint8_t>& frames, const SongTexts& texts,
                      std::string_view baseName);

// "PRIV": the owner "(KeyGenerator)" without its zero, then the encoded key block.
void AppendKeyBlockFrame(std::vector<uint8_t>& frames, std::span<const uint8_t> keyBlock);

// How the graphics frame lays out a graphics file of `graphicsSize` bytes when `before` bytes
// of frames precede it.
struct GraphicsFrameLayout {
    std::string owner;  // "(ZOKA.QDX) file_size:...h,file_name:BASE.qdx,file_type:mp3+qdx,"
    size_t fill = 0;    // '~' bytes after the owner text, 1 to 512
    size_t pad = 0;     // zero bytes after the graphics, 0 to 511
    uint64_t size = 0;  // frame content size
};
GraphicsFrameLayout LayOutGraphicsFrame(size_t before, size_t graphicsSize,
                                        std::string_view baseName);

// "PRIV": the owner text, the fill of '~', a zero ending the owner, the graphics file and its
// pad, so that the graphics bytes start on a 512-byte boundary of the song file (the tag
// header counted). The caller keeps the frame size within 32 bits.
void AppendGraphicsFrame(std::vector<uint8_t>& frames, std::span<const uint8_t> graphics,
                         std::string_view baseName);

}  // namespace tunovex
