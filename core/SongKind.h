#pragma once

#include <string_view>

namespace tunovex {

// What a file is, decided from its name alone.
enum class SongKind {
    CdTrack,       // ".cda": a disc's audio track as its file system shows it
    RawCapture,    // ".bin": raw 2448-byte sectors with subcode
    CdgGraphics,   // ".cdg": CD+G subcode packs
    GraphicsFile,  // ".qdx": our scrambled graphics stream
    Multiplexed,   // "-qdx.mp3": audio, graphics and tags in one file
    Other,
};

SongKind KindOfName(std::string_view fileName);
// The same for a name that is already lower-cased.
SongKind KindOfLowerName(std::string_view lowerName);

// A song for the panes and numbering: any kind but Other, and a CD track only while its
// directory lies on a CD-ROM drive.
bool IsSongName(std::string_view fileName, bool onCdRomDrive);

// The one-word name the command-line tool prints.
std::string_view KindWord(SongKind kind);

}  // namespace tunovex
