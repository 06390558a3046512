/*
 * Numbers song rows through their Format text and fills empty titles from file names. NumberSongs
 * walks the rows once with a running counter. It uses LeadingDecimal to read numbers already
 * present and TakesIndexNumber to pick the rows that may get one. TitlesFromNames sets the Title
 * of checked untitled rows. For graphics and multiplexed kinds, it also writes the title into the
 * audio file's tag and the matching item.
 */
#include "core/SongNumbering.h"

#include <cstring>
#include <limits>
#include <unordered_map>

#include "core/FolderNameIndex.h"
#include "core/SongKind.h"
#include "core/SongNames.h"
#include "core/TagBlock.h"
#include "core/TextCase.h"

namespace tunovex {

int64_t LeadingDecimal(std::string_view text) {
    constexpr int64_t kLimit = std::numeric_limits<int32_t>::max();
    size_t at = 0;
    // Blanks are space plus the characters from tab to carriage return, the set isspace uses in
    // the C locale.
    while (at < text.size() && (text[at] == ' ' || (text[at] >= '\t' && text[at] <= '\r'))) {
        ++at;
    }
    bool negative = false;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
        negative = text[at] == '-';
        ++at;
    }
    int64_t value = 0;
    for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at) {
        // Clamping every step at 2147483648 stops overflow however many digits follow. A positive
        // result is then capped at 2147483647, while "-9999999999" gives -2147483648.
        value = std::min<int64_t>(value * 10 + (text[at] - '0'), kLimit + 1);
    }
    return negative ? -value : std::min(value, kLimit);
}

bool TakesIndexNumber(const SongRowModel& rows, size_t row) {
    return !rows.IsPlaceholder(row) &&
           IsSongName(rows.Text(row, PaneColumn::File), rows.onCdRomDrive());
}

void NumberSongs(SongRowModel& rows, NumberingMode mode, int64_t start) {
    int64_t next = start;
    for (size_t row = 0; row < rows.rowCount(); ++row) {
        switch (mode) {
            case NumberingMode::Clear:
                rows.SetText(row, PaneColumn::Format, {});
                break;
            case NumberingMode::Auto:
                // Only checked song rows are numbered, and the counter advances only on them.
                // Start 5 over three checked songs gives 5, 6, 7.
                if (rows.IsChecked(row) && TakesIndexNumber(rows, row)) {
                    rows.SetText(row, PaneColumn::Format, std::to_string(next++));
                }
                break;
            case NumberingMode::KeepAndFill: {
                const std::string& format = rows.Text(row, PaneColumn::Format);
                if (!rows.IsChecked(row)) {
                    if (format.empty()) {
                        break;
                    }
                    // An unchecked row whose text reads as 0, such as "abc", loses that text. One
                    // with a nonzero number becomes checked and keeps it.
                    if (LeadingDecimal(format) == 0) {
                        rows.SetText(row, PaneColumn::Format, {});
                        break;
                    }
                    rows.SetChecked(row, true);
                }
                const int64_t kept = LeadingDecimal(rows.Text(row, PaneColumn::Format));
                if (kept != 0) {
                    // Only a clash with the counter itself is avoided; the encode job checks
                    // the rest.
                    if (kept == next) {
                        ++next;
                    }
                } else if (TakesIndexNumber(rows, row)) {
                    rows.SetText(row, PaneColumn::Format, std::to_string(next++));
                }
                break;
            }
        }
    }
}

void TitlesFromNames(SongRowModel& rows, Prompt& prompt, const CodePage& codePage) {
    if (rows.rowCount() == 0) {
        return;
    }
    int named = 0;
    // Indexed once, so that a row costs its own tag write and no pass over items or folder.
    const std::unordered_map<std::string, size_t> itemOfName = rows.ItemsByName();
    const FolderNameIndex folder(rows.directory());
    for (size_t row = 0; row < rows.rowCount(); ++row) {
        // named counts every checked untitled row, including rows of kind Other that get nothing.
        if (!rows.IsChecked(row) || !rows.Text(row, PaneColumn::Title).empty()) {
            continue;
        }
        ++named;
        const std::string name = rows.Text(row, PaneColumn::File);
        const std::string base = BaseName(name);
        const std::string title = codePage.FromUtf8(base);
        switch (KindOfName(name)) {
            case SongKind::CdTrack:
            case SongKind::RawCapture:
                rows.SetText(row, PaneColumn::Title, title);
                break;
            case SongKind::CdgGraphics:
            case SongKind::GraphicsFile:
            case SongKind::Multiplexed: {
                rows.SetText(row, PaneColumn::Title, title);
                // The partner audio of a graphics file; for "x-qdx.mp3" the song file itself.
                const std::string audio = folder.Resolve(base + ".mp3");
                // The tag gets the row's current Singer text, so the singer shown is kept
                // alongside the new title.
                const std::string singer = rows.Text(row, PaneColumn::Singer);
                const Status written = WriteTag(audio, title, singer);
                if (!written.ok()) {
                    prompt.Ask({"File TAG Update Error", written.message(), PromptIcon::Error,
                                PromptButtons::Ok});
                    // After a failed write the row already shows the new title, but the item keeps
                    // its old one.
                    break;
                }
                // The item is looked up by the lower-cased file name of the resolved path. If no
                // item has that name, only the row changes.
                const auto item = itemOfName.find(LowerName(FileNameOf(audio)));
                if (item != itemOfName.end()) {
                    rows.items()[item->second].title = title;
                    rows.items()[item->second].singer = singer;
                }
                break;
            }
            case SongKind::Other:
                break;
        }
    }
    if (named == 0) {
        prompt.Ask({"<< Set Default Title >>\n\n No match file or No check box !", kWindowCaption,
                    PromptIcon::Warning, PromptButtons::Ok});
    }
}

}  // namespace tunovex
