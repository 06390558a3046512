/*
 * Builds SongRowModel fixtures from short row descriptions and reads a column back as strings.
 * MakeRows sets the directory first, then hands over all items, then adds one item row per
 * description and applies its checked flag. Column walks every row of the model through Text.
 */
#pragma once

#include <string>
#include <vector>

#include "core/SongNames.h"
#include "core/SongRowModel.h"
#include "core/TextCase.h"

namespace tunovex::test {

struct RowSpec {
    std::string name;  // as stored on disk; "dir/" at the start makes a folder
    std::string title = {};
    std::string singer = {};
    std::string format = {};
    bool checked = false;
};

// A pane listing `directory` with one row for each row description, in the order given.
inline SongRowModel MakeRows(const std::string& directory, const std::vector<RowSpec>& specs,
                             bool onCdRomDrive = false) {
    SongRowModel rows;
    rows.SetDirectory(directory, onCdRomDrive);
    std::vector<SongFileItem> items;
    for (const RowSpec& spec : specs) {
        SongFileItem item;
        const bool folder = spec.name.starts_with("dir/");
        // A spec named "dir/Songs" becomes a folder shown as "Songs"; the stored name is the
        // lowercased display name, and the path joins the display name to the directory.
        item.displayName = folder ? spec.name.substr(4) : spec.name;
        item.name = LowerName(item.displayName);
        item.path = JoinPath(directory, item.displayName);
        item.isFolder = folder;
        item.size = folder ? kFolderSizeText : "100";
        item.title = spec.title;
        item.singer = spec.singer;
        item.format = spec.format;
        items.push_back(item);
    }
    rows.SetItems(std::move(items));
    for (size_t k = 0; k < specs.size(); ++k) {
        // Item index k is passed for the k-th description, so rows follow the order of the specs.
        rows.SetChecked(rows.AddItemRow(k), specs[k].checked);
    }
    return rows;
}

inline std::vector<std::string> Column(const SongRowModel& rows, PaneColumn column) {
    std::vector<std::string> texts;
    for (size_t row = 0; row < rows.rowCount(); ++row) {
        texts.push_back(rows.Text(row, column));
    }
    return texts;
}

}  // namespace tunovex::test
