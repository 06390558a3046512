/*
 * Works out where a song's graphics and audio come from, judging by the file's name, then fills in
 * the title and singer from the audio's tag block. A ".cdg" or ".qdx" file is paired with its
 * partner audio path. A missing partner is not an error: it is recorded as an audio problem, so
 * the song can still be shown. A multiplexed file serves as both graphics and audio. Any other
 * kind is refused before the file's existence is checked.
 */
#include "play/SongMedia.h"

#include <sys/stat.h>

#include "core/NameResolver.h"
#include "core/SongKind.h"
#include "core/SongNames.h"
#include "core/TagBlock.h"

namespace tunovex::play {
namespace {

// stat follows links; a path it cannot read, or one that names a directory or device, counts as
// absent.
bool IsRegularFile(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

}  // namespace

Status FindSongMedia(const std::string& songPath, SongMedia& media) {
    // Reset first, so no field from an earlier call survives a refusal or a missing partner.
    media = {};
    const std::string name(FileNameOf(songPath));
    switch (KindOfName(name)) {
        case SongKind::CdgGraphics:
        case SongKind::GraphicsFile: {
            media.graphicsPath = songPath;
            const std::string partner = ResolveExistingPath(PartnerAudioPath(songPath));
            if (IsRegularFile(partner)) {
                media.audioPath = partner;
            } else {
                media.audioProblem =
                    "its audio " + std::string(FileNameOf(partner)) + " is missing";
            }
            break;
        }
        case SongKind::Multiplexed:
            media.graphicsPath = songPath;
            media.audioPath = songPath;
            break;
        default:
            return {StatusCode::Unsupported,
                    name + " is not a song the player plays (.cdg, .qdx or -qdx.mp3)"};
    }
    // Checked after the kind, so an unsupported name is reported as unsupported even when it is
    // also missing.
    if (!IsRegularFile(songPath)) {
        return {StatusCode::NotFound, "Cannot open " + songPath + ": the file is missing"};
    }
    // Only an audio file carries the tag block; without a partner, the title and singer stay
    // empty.
    if (!media.audioPath.empty()) {
        const TagInfo tag = ReadTag(media.audioPath);
        media.title = tag.title;
        media.singer = tag.singer;
    }
    return Status::Success();
}

}  // namespace tunovex::play
