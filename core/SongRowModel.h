#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/SongFileItem.h"

namespace tunovex {

// The columns of a song file pane.
enum class PaneColumn { File = 0, Title, Singer, Format, Size, Date, Type };
inline constexpr size_t kPaneColumnCount = 7;

// The fields of an item that SetItemField changes.
enum class ItemField { DisplayName = 0, Title, Singer, Format };

inline constexpr const char* kPlaceholderText = "No Zoka Files";
inline constexpr int kPlaceholderIcon = 2;

// One row of a pane: the texts of its columns as shown, its check mark and the item it shows.
// File holds the name as stored on disk; Title and Singer hold the tags' code-page bytes.
struct SongRow {
    std::array<std::string, kPaneColumnCount> texts;
    int icon = 0;
    bool checked = false;
    std::optional<size_t> item;  // index into the items; none for the placeholder row
};

struct PaneFillOptions {
    bool ownFilesOnly = false;    // show folders and song kinds only
    bool showCheckMarks = false;  // rows take the items' check marks (source pane active)
};

// The rows and items of a song file pane without the window: what the numbering, title and song
// list operations and the encode job work on. Rows are in list order.
class SongRowModel {
public:
    const std::string& directory() const { return directory_; }
    // Whether the directory lies on a CD-ROM drive, as found when the list was last filled.
    bool onCdRomDrive() const { return onCdRomDrive_; }
    void SetDirectory(std::string directory, bool onCdRomDrive);

    const PaneFillOptions& fillOptions() const { return fillOptions_; }
    void SetFillOptions(const PaneFillOptions& options) { fillOptions_ = options; }

    const std::vector<SongFileItem>& items() const { return items_; }
    std::vector<SongFileItem>& items() { return items_; }
    // A new listing: the items are replaced and the rows emptied.
    void SetItems(std::vector<SongFileItem> items);

    size_t rowCount() const { return rows_.size(); }
    const SongRow& row(size_t row) const { return rows_.at(row); }
    const std::string& Text(size_t row, PaneColumn column) const;
    void SetText(size_t row, PaneColumn column, std::string text);
    void SetRowIcon(size_t row, int icon) { rows_.at(row).icon = icon; }
    bool IsChecked(size_t row) const { return rows_.at(row).checked; }
    void SetChecked(size_t row, bool checked) { rows_.at(row).checked = checked; }
    bool IsPlaceholder(size_t row) const { return !rows_.at(row).item.has_value(); }

    void ClearRows() { rows_.clear(); }
    void ReserveRows(size_t count) { rows_.reserve(count); }
    // Puts the rows in the order `order` gives: row k becomes the old row order[k].
    void ReorderRows(const std::vector<size_t>& order);
    // Appends a row that shows item `itemIndex`; returns its row number.
    size_t AddItemRow(size_t itemIndex);
    void AddPlaceholderRow();

    // Adds the rows of one group, folders or files, in item order; returns how many were added.
    size_t FillRows(bool folders);
    // Copies each row's check mark and Format text into the item of the same display name.
    void SyncItemsFromRows();
    // Syncs the items, then lists them again: folders, files, the placeholder when none shows.
    void RebuildRows();

    // Sets a field of the first item whose path (a key with a separator) or file name equals
    // `key` without regard to case. False when none matches.
    bool SetItemField(std::string_view key, ItemField field, std::string_view text);

    // The first item of each lower-cased file name, for operations that look up one name per
    // song: SetItemField searches every item.
    std::unordered_map<std::string, size_t> ItemsByName() const;

private:
    std::string directory_;
    bool onCdRomDrive_ = false;
    PaneFillOptions fillOptions_;
    std::vector<SongFileItem> items_;
    std::vector<SongRow> rows_;
};

}  // namespace tunovex
