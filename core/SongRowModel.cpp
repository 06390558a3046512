/*
 * Keeps a pane's file items and the rows shown from them. Each row holds its column texts, a check
 * mark and the index of its source item. RebuildRows first copies row checks and Format texts back
 * to the items, then refills the rows: folders first, then files, optionally only songs. SetItems
 * drops every row, so rows must be rebuilt for the new items.
 */
#include "core/SongRowModel.h"

#include "core/SongKind.h"
#include "core/SongNames.h"
#include "core/TextCase.h"

namespace tunovex {
namespace {

size_t Index(PaneColumn column) {
    return static_cast<size_t>(column);
}

bool IsFolderItem(const SongFileItem& item) {
    // A folder is known by its Size text alone.
    return item.size == kFolderSizeText;
}

}  // namespace

void SongRowModel::SetDirectory(std::string directory, bool onCdRomDrive) {
    directory_ = std::move(directory);
    onCdRomDrive_ = onCdRomDrive;
}

void SongRowModel::SetItems(std::vector<SongFileItem> items) {
    rows_.clear();
    items_ = std::move(items);
}

const std::string& SongRowModel::Text(size_t row, PaneColumn column) const {
    return rows_.at(row).texts[Index(column)];
}

void SongRowModel::SetText(size_t row, PaneColumn column, std::string text) {
    rows_.at(row).texts[Index(column)] = std::move(text);
}

size_t SongRowModel::AddItemRow(size_t itemIndex) {
    const SongFileItem& item = items_.at(itemIndex);
    SongRow row;
    // This text order must follow the PaneColumn order, since Text and SetText index the array by
    // the enum value.
    row.texts = {item.displayName, item.title, item.singer, item.format,
                 item.size,        item.date,  item.type};
    row.icon = item.icon;
    // A row is checked only while check marks are shown; the item's own flag stays as it is.
    row.checked = fillOptions_.showCheckMarks && item.checked;
    row.item = itemIndex;
    rows_.push_back(std::move(row));
    return rows_.size() - 1;
}

void SongRowModel::ReorderRows(const std::vector<size_t>& order) {
    std::vector<SongRow> reordered;
    reordered.reserve(order.size());
    for (const size_t old : order) {
        // order holds old row indices in their new positions; {2, 0, 1} puts the third row first.
        reordered.push_back(std::move(rows_.at(old)));
    }
    rows_ = std::move(reordered);
}

void SongRowModel::AddPlaceholderRow() {
    SongRow row;
    row.texts[Index(PaneColumn::File)] = kPlaceholderText;
    row.icon = kPlaceholderIcon;
    rows_.push_back(std::move(row));
}

size_t SongRowModel::FillRows(bool folders) {
    size_t added = 0;
    for (size_t k = 0; k < items_.size(); ++k) {
        const SongFileItem& item = items_[k];
        if (IsFolderItem(item) != folders) {
            continue;
        }
        // With ownFilesOnly, files that IsSongName rejects are hidden; folders are never filtered.
        if (!folders && fillOptions_.ownFilesOnly && !IsSongName(item.name, onCdRomDrive_)) {
            continue;
        }
        AddItemRow(k);
        ++added;
    }
    return added;
}

void SongRowModel::SyncItemsFromRows() {
    for (const SongRow& row : rows_) {
        const std::string& name = row.texts[Index(PaneColumn::File)];
        // A row knows its item; the name search is for rows that lost the link. Searching every
        // row's name would cost seconds in a folder of 100,000 songs.
        if (row.item && *row.item < items_.size() && items_[*row.item].displayName == name) {
            items_[*row.item].checked = row.checked;
            items_[*row.item].format = row.texts[Index(PaneColumn::Format)];
            continue;
        }
        for (SongFileItem& item : items_) {
            if (item.displayName == name) {
                item.checked = row.checked;
                item.format = row.texts[Index(PaneColumn::Format)];
                break;
            }
        }
    }
}

void SongRowModel::RebuildRows() {
    SyncItemsFromRows();
    rows_.clear();
    // When neither pass adds a row, one placeholder row is shown instead.
    const size_t added = FillRows(true) + FillRows(false);
    if (added == 0) {
        AddPlaceholderRow();
    }
}

std::unordered_map<std::string, size_t> SongRowModel::ItemsByName() const {
    std::unordered_map<std::string, size_t> byName;
    byName.reserve(items_.size());
    for (size_t k = 0; k < items_.size(); ++k) {
        byName.try_emplace(items_[k].name, k);
    }
    return byName;
}

bool SongRowModel::SetItemField(std::string_view key, ItemField field, std::string_view text) {
    // A key containing a separator is compared with item paths, both collapsed: "d//a.cdg" matches
    // the path "d/a.cdg". Any other key is compared with names. Only the first matching item
    // changes, and false means no item matched.
    const bool byPath = key.find(kPathSeparator) != std::string_view::npos;
    const std::string wanted = byPath ? CollapseSeparators(key) : std::string(key);
    for (SongFileItem& item : items_) {
        if (!NamesEqual(byPath ? CollapseSeparators(item.path) : item.name, wanted)) {
            continue;
        }
        switch (field) {
            case ItemField::DisplayName:
                item.displayName = text;
                break;
            case ItemField::Title:
                item.title = text;
                break;
            case ItemField::Singer:
                item.singer = text;
                break;
            case ItemField::Format:
                item.format = text;
                break;
        }
        return true;
    }
    return false;
}

}  // namespace tunovex
