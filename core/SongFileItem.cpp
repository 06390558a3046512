#include "core/SongFileItem.h"

#include "core/NameResolver.h"
#include "core/SongNames.h"

namespace tunovex {
namespace {

void CutAtLineFeed(std::string& text) {
    const size_t lineFeed = text.find('\n');
    if (lineFeed != std::string::npos) {
        text.resize(lineFeed);
    }
}

}  // namespace

TagInfo SongTagsForPane(const std::string& path, SongKind kind) {
    TagInfo tags;
    if (kind == SongKind::CdgGraphics || kind == SongKind::GraphicsFile) {
        const std::string partner = ResolveExistingPath(PartnerAudioPath(path));
        tags = ReadTag(partner);
        if (!tags.opened) {
            tags.title = kNoMatchingMp3Title;
            return tags;
        }
    } else if (kind == SongKind::Multiplexed) {
        tags = ReadTag(path);
    } else {
        return tags;
    }
    CutAtLineFeed(tags.title);
    CutAtLineFeed(tags.singer);
    return tags;
}

}  // namespace tunovex
