/*
 * Builds the bytes of a song file's ID3v2 frames into one growing vector: twelve text frames, an
 * optional key-block frame and a graphics frame. Each Append function writes a frame header
 * through AppendFrameHeader and then the frame body. LayOutGraphicsFrame works out the graphics
 * frame's fill and pad from how many frame bytes precede it, so the graphics frame must be
 * appended after every other frame for its bytes, and the audio after them, to land on 512-byte
 * boundaries.
 */
#include "encode/SongFileFrames.h"

#include <cstdio>

#include "encode/Id3v2Tag.h"

namespace tunovex {
namespace {

void AppendText(std::vector<uint8_t>& out, std::string_view text) {
    out.insert(out.end(), text.begin(), text.end());
}

}  // namespace

std::string TrackText(std::string_view baseName) {
    // '0' is left out of the set so leading zeros are skipped; "00012" finds '1' at index 3 and
    // the digit run gives "12".
    const size_t first = baseName.find_first_of("123456789");
    if (first == std::string_view::npos) {
        return "1";
    }
    size_t end = first;
    while (end < baseName.size() && baseName[end] >= '0' && baseName[end] <= '9') {
        ++end;
    }
    return std::string(baseName.substr(first, end - first));
}

void AppendTextFrame(std::vector<uint8_t>& frames, std::string_view id, uint16_t flags,
                     std::string_view text) {
    // A lone zero byte selects ISO-8859-1; WXXX adds one more zero for an empty description, and
    // COMM adds the language code and an empty short description.
    std::string_view lead("\0", 1);  // ISO-8859-1
    if (id == "WXXX") {
        lead = std::string_view("\0\0", 2);
    } else if (id == "COMM") {
        lead = std::string_view("\0eng\0", 5);
    }
    // The frame's content size counts the lead bytes plus the text.
    AppendFrameHeader(frames, id, static_cast<uint32_t>(lead.size() + text.size()), flags);
    AppendText(frames, lead);
    AppendText(frames, text);
}

void AppendTextFrames(std::vector<uint8_t>& frames, const SongTexts& texts,
                      std::string_view baseName) {
    AppendTextFrame(frames, "TENC", kDiscardWhenAltered, kEncodedByText);
    AppendTextFrame(frames, "WXXX", 0, kMakerAddress);
    AppendTextFrame(frames, "TCOP", 0, "");
    AppendTextFrame(frames, "TOPE", 0, texts.singer);
    AppendTextFrame(frames, "TCOM", 0, "");
    AppendTextFrame(frames, "TCON", 0, "");
    AppendTextFrame(frames, "TYER", 0, kSongYearText);
    AppendTextFrame(frames, "TALB", 0, texts.album);
    AppendTextFrame(frames, "TPE1", 0, texts.singer);
    AppendTextFrame(frames, "TRCK", 0, TrackText(baseName));
    AppendTextFrame(frames, "COMM", 0, texts.comment);
    AppendTextFrame(frames, "TIT2", 0, texts.title);
}

void AppendKeyBlockFrame(std::vector<uint8_t>& frames, std::span<const uint8_t> keyBlock) {
    const std::string_view owner = kKeyBlockOwner;
    AppendFrameHeader(frames, "PRIV", static_cast<uint32_t>(owner.size() + keyBlock.size()), 0);
    AppendText(frames, owner);
    frames.insert(frames.end(), keyBlock.begin(), keyBlock.end());
}

GraphicsFrameLayout LayOutGraphicsFrame(size_t before, size_t graphicsSize,
                                        std::string_view baseName) {
    GraphicsFrameLayout layout;
    // For example, 1000 graphics bytes give a pad of (512 - 488) % 512 = 24, so graphics plus pad
    // make 1024 and the size text reads "00000400".
    layout.pad = (kGraphicsAlignment - graphicsSize % kGraphicsAlignment) % kGraphicsAlignment;
    char size[16];
    std::snprintf(size, sizeof size, "%08X",
                  static_cast<unsigned>(static_cast<uint64_t>(graphicsSize) + layout.pad));
    layout.owner = std::string("(ZOKA.QDX) file_size:") + size +
                   "h,file_name:" + std::string(baseName) + ".qdx,file_type:mp3+qdx,";
    const size_t ownerWithZero = layout.owner.size() + 1;
    // The 20 are the tag header and this frame's header.
    layout.fill = kGraphicsAlignment - (before + ownerWithZero + 20) % kGraphicsAlignment;
    layout.size = uint64_t{graphicsSize} + layout.pad + layout.fill + ownerWithZero;
    return layout;
}

void AppendGraphicsFrame(std::vector<uint8_t>& frames, std::span<const uint8_t> graphics,
                         std::string_view baseName) {
    const GraphicsFrameLayout layout =
        LayOutGraphicsFrame(frames.size(), graphics.size(), baseName);
    AppendFrameHeader(frames, "PRIV", static_cast<uint32_t>(layout.size), 0);
    AppendText(frames, layout.owner);
    // The single zero pushed after the fill ends the owner text, so the '~' bytes become part of
    // the owner.
    frames.insert(frames.end(), layout.fill, '~');
    frames.push_back(0);
    frames.insert(frames.end(), graphics.begin(), graphics.end());
    frames.insert(frames.end(), layout.pad, 0);
}

}  // namespace tunovex
