/*
 * Fills a pane row's tag fields. Graphics files borrow their partner audio file's tag, looked up
 * among the folder's already-listed entries; multiplexed songs read their own tag; other kinds get
 * an empty TagInfo.
 */
#include "core/SongFileItem.h"

#include "core/SongNames.h"
#include "core/TextCase.h"

namespace tunovex {
namespace {

void CutAtLineFeed(std::string& text) {
    const size_t lineFeed = text.find('\n');
    if (lineFeed != std::string::npos) {
        text.resize(lineFeed);
    }
}

}  // namespace

TagInfo SongTagsForPane(const ListedFile& file, SongKind kind, const FindListedFile& findInFolder) {
    TagInfo tags;
    if (kind == SongKind::CdgGraphics || kind == SongKind::GraphicsFile) {
        const std::string partner = PartnerAudioPath(file.path);
        if (const std::optional<ListedFile> audio = findInFolder(LowerName(FileNameOf(partner)))) {
            tags = ReadTag(std::string(audio->path), audio->length);
        }
        // A partner that is missing or cannot be read shows the placeholder title, returned before
        // any line-feed cutting.
        if (!tags.opened) {
            tags.title = kNoMatchingMp3Title;
            return tags;
        }
    } else if (kind == SongKind::Multiplexed) {
        tags = ReadTag(std::string(file.path), file.length);
    } else {
        return tags;
    }
    CutAtLineFeed(tags.title);
    CutAtLineFeed(tags.singer);
    return tags;
}

}  // namespace tunovex
