/*
 * Runs one file pane's logic apart from its widget. ListDirectory reads a directory, or a disc's
 * tracks, into the SongRowModel's items, and FillFromItems builds rows from those items. Sorts,
 * cell edits and renames then work on the rows, and write back to an item where the row has one. A
 * name sort reorders the items and refills the rows. A column sort reorders only the rows, with
 * its direction kept in the SharedColumnOrder that both panes share. Failures are shown through
 * Prompt and also returned as a Status.
 */
#include "ui/SongPane.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <numeric>

#include "core/ExchangeSort.h"
#include "core/NameResolver.h"
#include "core/SongKind.h"
#include "core/SongNames.h"
#include "core/TagBlock.h"
#include "core/TextCase.h"
#include "ui/DirectoryListing.h"
#include "ui/FileOperations.h"
#include "ui/PaneText.h"

namespace tunovex {
namespace {

// ASCII-only upper-casing: every byte outside 'a'..'z', including bytes of 0x80 and above, comes
// back unchanged, so code-page letters keep their byte order.
unsigned char UpperByte(char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte >= 'a' && byte <= 'z' ? static_cast<unsigned char>(byte - ('a' - 'A')) : byte;
}

// Names compared upper-cased as byte strings, without building the upper-cased copies.
bool UpperLess(std::string_view a, std::string_view b) {
    // Only the common prefix is compared byte by byte; when it matches, the shorter name sorts
    // first ("ab" before "ABC"), and names that differ only in ASCII case compare equal.
    const size_t common = std::min(a.size(), b.size());
    for (size_t k = 0; k < common; ++k) {
        const unsigned char left = UpperByte(a[k]);
        const unsigned char right = UpperByte(b[k]);
        if (left != right) {
            return left < right;
        }
    }
    return a.size() < b.size();
}

// Trailing separators are dropped after collapsing, but a lone "/" stays, so the root keeps the
// one-character form that RowPath and DirectoryText test for.
std::string NormalizeDirectory(std::string_view directory) {
    std::string normal = CollapseSeparators(directory);
    while (normal.size() > 1 && normal.back() == kPathSeparator) {
        normal.pop_back();
    }
    return normal;
}

// Cuts at the last separator: "/music/pop" gives "/music", while "/music" (separator at 0) and a
// text without any separator both give the root.
std::string ParentDirectory(const std::string& directory) {
    const size_t slash = directory.rfind(kPathSeparator);
    if (slash == std::string::npos || slash == 0) {
        return "/";
    }
    return directory.substr(0, slash);
}

// Renames without replacing: an existing target name fails with EEXIST.
int RenameNoReplace(const std::string& from, const std::string& to) {
    // RENAME_NOREPLACE makes the kernel refuse an existing target; any failure other than "not
    // supported" is passed on with errno as the call set it.
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) {
        return 0;
    }
    if (errno != EINVAL && errno != ENOSYS) {
        return -1;
    }
    // The file system cannot rename without replacing: look first.
    struct stat existing {};
    // lstat finds any entry, even a dangling symlink, and that case reports EEXIST; only a missing
    // target goes on to a plain rename.
    if (::lstat(to.c_str(), &existing) == 0) {
        errno = EEXIST;
        return -1;
    }
    return std::rename(from.c_str(), to.c_str());
}

// Paths of the rows a delete or copy works on: never the placeholder or "..".
std::vector<std::string> PathsOfRows(const SongPane& pane, const std::vector<size_t>& selected) {
    std::vector<std::string> paths;
    const SongRowModel& rows = pane.rows();
    for (const size_t row : selected) {
        // Indices past the end are skipped as well, so a selection from an older listing adds no
        // path.
        if (row < rows.rowCount() && !rows.IsPlaceholder(row) &&
            rows.Text(row, PaneColumn::File) != "..") {
            paths.push_back(pane.RowPath(row));
        }
    }
    return paths;
}

}  // namespace

SongPane::SongPane(Shell& shell, Prompt& prompt, const CodePage& codePage, SharedColumnOrder& order)
    : shell_(shell), prompt_(prompt), codePage_(codePage), order_(order), entryInfo_(shell) {}

void SongPane::SetDirectory(const std::string& directory) {
    directory_ = NormalizeDirectory(directory);
}

std::string SongPane::DirectoryText() const {
    // An empty directory, one already ending in a separator (the root) or a drive's own path is
    // shown as it is; "/music" shows as "/music/".
    if (directory_.empty() || directory_.back() == kPathSeparator || DirectoryIsDrive()) {
        return directory_;
    }
    return directory_ + kPathSeparator;
}

bool SongPane::DirectoryIsDrive() const {
    return discDrives_ != nullptr && discDrives_->IsDrive(directory_);
}

bool SongPane::ListDirectory(Status* error) {
    // With no directory yet, nothing is read and the rows and `error` stay untouched.
    if (directory_.empty()) {
        return false;
    }
    if (discDrives_ != nullptr) {
        // A drive with a readable disc is listed by ListDisc; a nullopt result falls through to
        // reading the directory from the file system.
        if (std::optional<std::vector<SongFileItem>> tracks = discDrives_->ListDisc(directory_)) {
            for (SongFileItem& track : *tracks) {
                track.icon = entryInfo_.Info(track.path, track.name, false).icon;
            }
            // The disc's tracks count as songs here, and only here.
            rows_.SetDirectory(directory_, true);
            // The tracks keep ListDisc's order: this path does not call SortByName.
            rows_.SetItems(std::move(*tracks));
            FillFromItems();
            return true;
        }
    }
    std::vector<SongFileItem> items;
    const Status read = ReadDirectoryItems(directory_, entryInfo_, items);
    // A failed read leaves the items and rows as they were, which lets OpenRow restore the old
    // directory without listing it again.
    if (!read.ok()) {
        if (error != nullptr) {
            *error = read;
        }
        return false;
    }
    rows_.SetDirectory(directory_, shell_.IsOnCdRom(directory_));
    rows_.SetItems(std::move(items));
    // Items are sorted by name before the rows are built, in the direction last set by a click on
    // the name header.
    SortByName();
    FillFromItems();
    return true;
}

void SongPane::RebuildList() {
    // Row state is copied back into the items first, because FillFromItems rebuilds every row from
    // the items.
    rows_.SyncItemsFromRows();
    FillFromItems();
}

void SongPane::FillFromItems() {
    // The options are set before filling, so the new rows follow the current mode.
    rows_.SetFillOptions({ownFilesOnly_, showCheckMarks_});
    rows_.ClearRows();
    rows_.ReserveRows(rows_.items().size());
    // Rows come from two FillRows passes, with true and then false; the placeholder is added only
    // when the two passes together add nothing, so an empty pane still shows one row.
    const size_t added = rows_.FillRows(true) + rows_.FillRows(false);
    if (added == 0) {
        rows_.AddPlaceholderRow();
    }
}

void SongPane::SortByName() {
    const bool descending = nameDescending_;
    const std::vector<SongFileItem>& items = rows_.items();
    // ExchangeSortOrder only works out a permutation of item indices from the display names. The
    // items are moved afterwards, so no item is moved while comparisons still read them.
    const std::vector<size_t> order = ExchangeSortOrder(items.size(), [&](size_t a, size_t b) {
        return descending ? UpperLess(items[b].displayName, items[a].displayName)
                          : UpperLess(items[a].displayName, items[b].displayName);
    });
    std::vector<SongFileItem> sorted;
    sorted.reserve(order.size());
    for (const size_t position : order) {
        // Because `order` is a permutation, each item is moved out exactly once, and then the
        // whole vector is replaced.
        sorted.push_back(std::move(rows_.items()[position]));
    }
    rows_.items() = std::move(sorted);
}

SortMark SongPane::ClickColumn(int column) {
    // Column 0 and any index outside the pane's columns sort by name. Row edits are saved to the
    // items, the name direction flips and the rows are rebuilt; the mark then shows column 0,
    // ascending when not descending.
    if (column <= 0 || column >= static_cast<int>(kPaneColumnCount)) {
        rows_.SyncItemsFromRows();
        nameDescending_ = !nameDescending_;
        SortByName();
        FillFromItems();
        return {0, !nameDescending_};
    }
    // Other columns flip their flag in the order that both panes share, so a click in one pane
    // also sets the next direction of that column in the other. From the all-false start, the
    // first click sorts ascending.
    bool& ascending = order_.ascending[static_cast<size_t>(column)];
    ascending = !ascending;
    SortRowsByColumn(column, ascending);
    return {column, ascending};
}

void SongPane::SortRowsByColumn(int column, bool ascending) {
    const size_t count = rows_.rowCount();
    if (count < 2) {
        return;
    }
    const auto paneColumn = static_cast<PaneColumn>(column);
    // Keys once per row rather than once per comparison.
    std::vector<std::string> texts(count);
    std::vector<int64_t> numbers(count);
    // Format and Size compare by leading number: "1024 KB" counts as 1024, and a text without
    // leading digits counts as 0. Other columns except Date compare as lower-cased text.
    const bool byNumber = column == kFormatColumn || paneColumn == PaneColumn::Size;
    const bool byDate = paneColumn == PaneColumn::Date;
    for (size_t row = 0; row < count; ++row) {
        const std::string& text = rows_.Text(row, paneColumn);
        if (byNumber) {
            numbers[row] = LeadingNumber(text);
        } else if (byDate) {
            // A date that does not parse sorts before every date.
            numbers[row] = CompareColumnTexts(column, text, text) == 0 ? INT64_MIN : 0;
            texts[row] = text;
        } else {
            texts[row] = LowerName(text);
        }
    }
    std::vector<size_t> order(count);
    std::iota(order.begin(), order.end(), size_t{0});
    // stable_sort keeps rows with equal keys in their current order. A descending sort swaps the
    // operands instead of negating the result, so ties stay stable in both directions.
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        const size_t left = ascending ? a : b;
        const size_t right = ascending ? b : a;
        // A parsed date (0) against an unparsed one (INT64_MIN) compares by number, and the
        // unparsed row goes first when ascending. Two parsed dates both hold 0 and fall through to
        // the text comparison.
        if (byNumber || (byDate && (numbers[left] != 0 || numbers[right] != 0))) {
            return numbers[left] < numbers[right];
        }
        // "%Y-%m-%d  %H:%M" texts order as their dates do.
        return texts[left] < texts[right];
    });
    // Only the rows are reordered here; the items are not touched.
    rows_.ReorderRows(order);
}

std::string SongPane::SelectionSummary(const std::vector<size_t>& selected) const {
    // A size text without leading digits adds 0 to the total, but its row still counts; the
    // placeholder and out-of-range rows add nothing at all.
    int64_t total = 0;
    int count = 0;
    for (const size_t row : selected) {
        if (row < rows_.rowCount() && !rows_.IsPlaceholder(row)) {
            total += LeadingNumber(rows_.Text(row, PaneColumn::Size));
            ++count;
        }
    }
    return SelectionSummaryText(count, total);
}

std::vector<size_t> SongPane::CheckedRows() const {
    std::vector<size_t> checked;
    for (size_t row = 0; row < rows_.rowCount(); ++row) {
        if (rows_.IsChecked(row)) {
            checked.push_back(row);
        }
    }
    return checked;
}

void SongPane::CheckRange(size_t from, size_t to) {
    // The bounds may come in either order: 7 to 3 checks rows 3 to 7. A `to` past the end stops at
    // the last row, and the placeholder is never checked.
    if (from > to) {
        std::swap(from, to);
    }
    for (size_t row = from; row <= to && row < rows_.rowCount(); ++row) {
        if (!rows_.IsPlaceholder(row)) {
            rows_.SetChecked(row, true);
        }
    }
}

bool SongPane::IsFolderRow(size_t row) const {
    // Folder rows are recognised only by their Size text matching kFolderSizeText.
    return rows_.Text(row, PaneColumn::Size) == kFolderSizeText;
}

std::string SongPane::RowPath(size_t row) const {
    const std::string& name = rows_.Text(row, PaneColumn::File);
    return directory_ == "/" ? "/" + name : JoinPath(directory_, name);
}

Status SongPane::OpenRow(size_t row) {
    // The placeholder and rows past the end open nothing and still count as success.
    if (row >= rows_.rowCount() || rows_.IsPlaceholder(row)) {
        return Status::Success();
    }
    if (!IsFolderRow(row)) {
        return shell_.Open(RowPath(row), directory_);
    }
    // The old directory is kept because SetDirectory replaces it before anyone knows whether the
    // listing works.
    const std::string previous = directory_;
    const std::string& name = rows_.Text(row, PaneColumn::File);
    SetDirectory(name == ".." ? ParentDirectory(directory_) : RowPath(row));
    Status error;
    // On failure the old directory is put back, and the rows still show it. The reason is shown to
    // the user and also returned.
    if (!ListDirectory(&error)) {
        SetDirectory(previous);
        prompt_.Ask({error.message(), kWindowCaption, PromptIcon::Warning, PromptButtons::Ok});
        return error;
    }
    return Status::Success();
}

Status SongPane::RenameRow(size_t row, const std::string& newName) {
    const std::string oldName = rows_.Text(row, PaneColumn::File);
    if (newName == oldName) {
        return Status::Success();
    }
    const std::string from = RowPath(row);
    const std::string to = directory_ == "/" ? "/" + newName : JoinPath(directory_, newName);
    int error = 0;
    // An empty name, ".", ".." or a name containing a separator is refused as EINVAL before the
    // disk is touched. Otherwise errno is read right after RenameNoReplace, before any other call
    // can change it.
    if (newName.empty() || newName == "." || newName == ".." ||
        newName.find(kPathSeparator) != std::string::npos) {
        error = EINVAL;
    } else if (RenameNoReplace(from, to) != 0) {
        error = errno;
    }
    if (error != 0) {
        prompt_.Ask(
            {"File Name Change Error", std::strerror(error), PromptIcon::Error, PromptButtons::Ok});
        return Status::Failure(StatusCode::IoError, std::strerror(error));
    }
    // The cache is asked with the new path and the lower-cased name, the form that items keep in
    // `name`, so the icon and type follow a changed extension.
    const std::string lower = LowerName(newName);
    const ShellEntryInfo& info = entryInfo_.Info(to, lower, IsFolderRow(row));
    rows_.SetText(row, PaneColumn::File, newName);
    rows_.SetText(row, PaneColumn::Type, info.typeName);
    // A row without an item changes only its texts. A row with an item updates the item too, so a
    // rebuild keeps the new name.
    if (const std::optional<size_t> item = rows_.row(row).item) {
        SongFileItem& renamed = rows_.items()[*item];
        renamed.displayName = newName;
        renamed.name = lower;
        renamed.path = to;
        renamed.icon = info.icon;
        renamed.type = info.typeName;
    }
    rows_.SetRowIcon(row, info.icon);
    return Status::Success();
}

Status SongPane::CreateFolder(const std::string& name) {
    const std::string path = directory_ == "/" ? "/" + name : JoinPath(directory_, name);
    // An empty name reports EINVAL, and a failed mkdir reports its errno. The rows are not
    // changed, so the folder shows up only after the next listing.
    if (name.empty() || name.find(kPathSeparator) != std::string::npos ||
        ::mkdir(path.c_str(), 0755) != 0) {
        const int error = name.empty() ? EINVAL : errno;
        prompt_.Ask(
            {"New Make Folder", "Folder Make Error !", PromptIcon::Error, PromptButtons::Ok});
        return Status::Failure(StatusCode::IoError, std::strerror(error));
    }
    return Status::Success();
}

std::optional<std::string> SongPane::TagFileForRow(size_t row) const {
    // Chooses the file whose tag the row's cells show. A folder has none, and a multiplexed song
    // uses its own file. A CDG or graphics file uses its partner audio, and any other kind has
    // none.
    const std::string name = LowerName(rows_.Text(row, PaneColumn::File));
    if (IsFolderRow(row)) {
        return std::nullopt;
    }
    const SongKind kind = KindOfName(name);
    if (kind == SongKind::Multiplexed) {
        return RowPath(row);
    }
    if (kind != SongKind::CdgGraphics && kind != SongKind::GraphicsFile) {
        return std::nullopt;
    }
    const std::string partner =
        std::string(FileNameOf(PartnerAudioPath(rows_.Text(row, PaneColumn::File))));
    // In own-files mode the partner is resolved in the directory and confirmed with stat, even
    // when no row shows it. Otherwise it must be one of this pane's rows, matched with NamesEqual.
    if (ownFilesOnly_) {
        const std::string path = ResolveExistingName(directory_, partner);
        struct stat info {};
        return ::stat(path.c_str(), &info) == 0 ? std::optional<std::string>(path) : std::nullopt;
    }
    for (size_t other = 0; other < rows_.rowCount(); ++other) {
        if (!rows_.IsPlaceholder(other) &&
            NamesEqual(rows_.Text(other, PaneColumn::File), partner)) {
            return RowPath(other);
        }
    }
    return std::nullopt;
}

CellEditOutcome SongPane::EndCellEdit(size_t row, int column,
                                      const std::optional<std::string>& text, EditEndKey key) {
    CellEditOutcome outcome;
    // Only the Title, Singer and Format cells (columns 1 to 3) of real rows take edits; anything
    // else returns the default outcome, with no next cell.
    if (row >= rows_.rowCount() || rows_.IsPlaceholder(row) || column < kTitleColumn ||
        column > kFormatColumn) {
        return outcome;
    }
    if (text) {
        // The UTF-8 text is converted to the code page, since cells and tags keep code-page bytes.
        std::string cell = codePage_.FromUtf8(*text);
        const std::string fileName = rows_.Text(row, PaneColumn::File);
        const SongKind kind = IsFolderRow(row) ? SongKind::Other : KindOfName(fileName);
        std::optional<std::string> tagFile = TagFileForRow(row);
        const bool needsPartner = kind == SongKind::CdgGraphics || kind == SongKind::GraphicsFile;
        // A graphics file without partner audio has no tag to hold the text, so its cell shows
        // kNoMatchingMp3Title; a file of another kind outside own-files mode is cleared.
        if (needsPartner && !tagFile) {
            cell = kNoMatchingMp3Title;
        } else if (kind == SongKind::Other && !ownFilesOnly_) {
            cell.clear();
        }
        if (tagFile) {
            // Only the edited field is passed on: Title or Singer gets the text and the other
            // field gets nullopt, while a Format edit passes nullopt for both.
            const Status written = UpdateTag(
                *tagFile,
                column == kTitleColumn ? std::optional<std::string_view>(cell) : std::nullopt,
                column == kSingerColumn ? std::optional<std::string_view>(cell) : std::nullopt);
            if (!written.ok()) {
                prompt_.Ask({"File TAG Update Error", written.message(), PromptIcon::Error,
                             PromptButtons::Ok});
                // After a failed write the cell's old text is kept, and the lines below write that
                // same text back.
                cell = rows_.Text(row, static_cast<PaneColumn>(column));
            } else {
                outcome.tagWritten = true;
                // The cell shows what the tag holds now (cut to its field), as a listing would.
                // Format is the pane's own column: the tag keeps no index number.
                if (column != kFormatColumn) {
                    std::error_code error;
                    // If the size cannot be read, 0 is used when the tags are read back.
                    const auto length = std::filesystem::file_size(*tagFile, error);
                    const TagInfo stored = SongTagsForPane(
                        ListedFile{*tagFile, error ? 0 : static_cast<int64_t>(length)},
                        SongKind::Multiplexed, {});
                    cell = column == kTitleColumn ? stored.title : stored.singer;
                }
            }
        }
        rows_.SetText(row, static_cast<PaneColumn>(column), cell);
        // The item is found by the lower-cased file name, and the column number is cast straight
        // to ItemField.
        rows_.SetItemField(LowerName(fileName), static_cast<ItemField>(column), cell);
    }
    outcome.nextRow = NextCell(row, column, key, rows_.rowCount(), outcome.nextColumn);
    return outcome;
}

std::optional<size_t> SongPane::NextCell(size_t row, int column, EditEndKey key, size_t rowCount,
                                         int& nextColumn) {
    // The column stays the same unless a case changes it. Tab from column 3 on row 4 of 10 goes to
    // row 5, column 1; on the last row it stays where it is. Enter on the last row, or an Other
    // key, ends editing with nullopt.
    nextColumn = column;
    switch (key) {
        case EditEndKey::Tab:
            if (column < kFormatColumn) {
                nextColumn = column + 1;
                return row;
            }
            if (row + 1 < rowCount) {
                nextColumn = kTitleColumn;
                return row + 1;
            }
            return row;
        case EditEndKey::Enter:
            if (row + 1 < rowCount) {
                return row + 1;
            }
            return std::nullopt;
        case EditEndKey::Left:
            // Left and Right stop at the Title and Format columns, so Left on Title stays on
            // Title.
            nextColumn = std::max(kTitleColumn, column - 1);
            return row;
        case EditEndKey::Right:
            nextColumn = std::min(kFormatColumn, column + 1);
            return row;
        case EditEndKey::Up:
            return row > 0 ? row - 1 : row;
        case EditEndKey::Down:
            return row + 1 < rowCount ? row + 1 : row;
        case EditEndKey::Other:
            break;
    }
    return std::nullopt;
}

void SongPane::RenameByTag() {
    // A failed rename only shows a warning; the loop goes on, and the partner audio is still
    // tried.
    const auto renameOne = [this](const std::string& from, const std::string& to) {
        if (std::rename(from.c_str(), to.c_str()) != 0) {
            char text[2048];
            std::snprintf(text, sizeof text, "Rename Error ! %s -> %s   ", from.c_str(),
                          to.c_str());
            prompt_.Ask({text, kApplicationCaption, PromptIcon::Warning, PromptButtons::Ok});
        }
    };
    // A name is looked up as ResolveExistingName resolves it in the directory, and lstat counts
    // even a dangling symlink as present.
    const auto exists = [this](const std::string& name) {
        struct stat info {};
        return ::lstat(ResolveExistingName(directory_, name).c_str(), &info) == 0;
    };
    for (size_t row = 0; row < rows_.rowCount(); ++row) {
        if (rows_.IsPlaceholder(row)) {
            continue;
        }
        const std::string fileName = rows_.Text(row, PaneColumn::File);
        // Only ".qdx" files, in any letter case, are renamed here; their partner audio follows
        // them.
        if (!LowerName(fileName).ends_with(".qdx")) {
            continue;
        }
        const std::string& tagTitle = rows_.Text(row, PaneColumn::Title);
        // A graphics file without partner audio has no title to give, only the placeholder text.
        if (tagTitle == kNoMatchingMp3Title) {
            continue;
        }
        const std::string title = TitleForFileName(codePage_.ToUtf8(tagTitle));
        const bool multiplex = rows_.Text(row, PaneColumn::Format) == "Multiplex";
        // Multiplex songs get "Title.QDX" and all others get "Title-.QDX". For example, the title
        // "Blue" gives "Blue-.QDX", and its audio becomes "Blue-.MP3".
        const std::string graphicsName = title + (multiplex ? ".QDX" : "-.QDX");
        // An empty title or a name that is already taken skips the row, so no file is overwritten.
        if (title.empty() || exists(graphicsName)) {
            continue;
        }
        renameOne(RowPath(row), JoinPath(directory_, graphicsName));
        const std::string partnerName = std::string(FileNameOf(PartnerAudioPath(fileName)));
        const std::string audioName = title + (multiplex ? ".MP3" : "-.MP3");
        // The audio is renamed only when the partner exists and its new name is free.
        if (exists(partnerName) && !exists(audioName)) {
            renameOne(ResolveExistingName(directory_, partnerName),
                      JoinPath(directory_, audioName));
        }
    }
}

Status SongPane::DeleteRows(const std::vector<size_t>& selected, bool permanent) {
    return Reported(DeleteEntries(PathsOfRows(*this, selected), permanent, shell_, prompt_));
}

Status SongPane::CopyRowsTo(const std::vector<size_t>& selected, const std::string& destination) {
    return Reported(CopyEntries(PathsOfRows(*this, selected), destination, prompt_));
}

Status SongPane::Reported(const Status& status) {
    // A run the user cancelled returns its status without a message.
    if (!status.ok() && status.code() != StatusCode::Cancelled) {
        prompt_.Ask({status.message(), kWindowCaption, PromptIcon::Warning, PromptButtons::Ok});
    }
    return status;
}

std::string SongPane::DropPath(std::optional<size_t> dropRow) const {
    // No row, a row past the end or a file row drops into the pane's own directory; a ".." row
    // drops into the parent directory.
    if (!dropRow || *dropRow >= rows_.rowCount() || !IsFolderRow(*dropRow)) {
        return directory_;
    }
    if (rows_.Text(*dropRow, PaneColumn::File) == "..") {
        return ParentDirectory(directory_);
    }
    return RowPath(*dropRow);
}

}  // namespace tunovex
