/*
 * Classifies a file by the suffix of its lower-cased name, and turns a kind into the word the
 * command-line tool prints. IsSongName builds on the same classification but counts a CD track
 * only on a CD-ROM drive.
 */
#include "core/SongKind.h"

#include "core/TextCase.h"

namespace tunovex {

SongKind KindOfName(std::string_view fileName) {
    return KindOfLowerName(LowerName(fileName));
}

SongKind KindOfLowerName(std::string_view name) {
    if (name.ends_with(".cda")) {
        return SongKind::CdTrack;
    }
    if (name.ends_with(".bin")) {
        return SongKind::RawCapture;
    }
    if (name.ends_with(".cdg")) {
        return SongKind::CdgGraphics;
    }
    if (name.ends_with(".qdx")) {
        return SongKind::GraphicsFile;
    }
    // A ".mp3" name counts only when it ends in "-qdx.mp3". A plain "x.mp3" falls through to
    // Other, so the partner audio of a graphics file is not a song of its own.
    if (name.ends_with("-qdx.mp3")) {
        return SongKind::Multiplexed;
    }
    return SongKind::Other;
}

bool IsSongName(std::string_view fileName, bool onCdRomDrive) {
    const SongKind kind = KindOfName(fileName);
    if (kind == SongKind::CdTrack) {
        return onCdRomDrive;
    }
    return kind != SongKind::Other;
}

std::string_view KindWord(SongKind kind) {
    switch (kind) {
        case SongKind::CdTrack:
            return "cd-track";
        case SongKind::RawCapture:
            return "raw-capture";
        case SongKind::CdgGraphics:
            return "cdg";
        case SongKind::GraphicsFile:
            return "graphics";
        case SongKind::Multiplexed:
            return "multiplexed";
        case SongKind::Other:
            break;
    }
    return "other";
}

}  // namespace tunovex
