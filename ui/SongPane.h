#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "core/CodePage.h"
#include "core/PaneDiscDrives.h"
#include "core/Prompt.h"
#include "core/SongRowModel.h"
#include "core/Status.h"
#include "ui/EntryInfoCache.h"
#include "ui/Shell.h"

namespace tunovex {

// Sort directions of the Title ... Type columns, shared by both panes for the whole run.
struct SharedColumnOrder {
    std::array<bool, kPaneColumnCount> ascending{};
};

// The sorted column and its direction, for the header's mark.
struct SortMark {
    int column = 0;
    bool ascending = true;
};

// How a cell edit ended and where editing goes next.
struct CellEditOutcome {
    bool tagWritten = false;        // a tag file changed: a pane showing it lists again
    std::optional<size_t> nextRow;  // the cell to edit next, if any
    int nextColumn = 0;
};

enum class EditEndKey { Other, Tab, Enter, Left, Right, Up, Down };

// A song file pane without its window: one directory's folders and files as rows, with every
// operation the window forwards. Texts of Title and Singer are the tags' code-page bytes; file
// names are the file system's bytes.
class SongPane {
public:
    static constexpr int kTitleColumn = 1;
    static constexpr int kSingerColumn = 2;
    static constexpr int kFormatColumn = 3;

    SongPane(Shell& shell, Prompt& prompt, const CodePage& codePage, SharedColumnOrder& order);

    SongRowModel& rows() { return rows_; }
    const SongRowModel& rows() const { return rows_; }
    // The directory as given, without a trailing separator (the root is "/").
    const std::string& directory() const { return directory_; }
    void SetDirectory(const std::string& directory);
    // The directory as the path box shows it: ending in a separator (a drive's path as it is).
    std::string DirectoryText() const;

    // The CD drives this pane lists as discs (the source pane); none for other panes.
    void SetDiscDrives(PaneDiscDrives* drives) { discDrives_ = drives; }
    PaneDiscDrives* discDrives() const { return discDrives_; }
    // Whether the directory names a CD drive, whose disc's tracks the pane lists.
    bool DirectoryIsDrive() const;

    bool ownFilesOnly() const { return ownFilesOnly_; }
    void SetOwnFilesOnly(bool ownFilesOnly) { ownFilesOnly_ = ownFilesOnly; }
    // While the source pane is active, rows show the items' check marks.
    void SetShowCheckMarks(bool show) { showCheckMarks_ = show; }

    // Reads the directory into items and rows: folders first, sorted by name, the placeholder
    // when nothing shows; a drive's disc tracks in their order. False, leaving the rows alone,
    // when there is no directory or it cannot be read (the reason in `error`).
    bool ListDirectory(Status* error = nullptr);
    // Lists the items again after a change of mode, keeping check marks and formats.
    void RebuildList();

    // A click on a column header. Returns the header mark to show.
    SortMark ClickColumn(int column);

    // The selection summary: rows selected (target pane) or checked (source pane).
    std::string SelectionSummary(const std::vector<size_t>& rows) const;
    std::vector<size_t> CheckedRows() const;
    // Checks every row from `from` to `to`, inclusive, in either order.
    void CheckRange(size_t from, size_t to);

    bool IsFolderRow(size_t row) const;
    std::string RowPath(size_t row) const;

    // Opens a file with its application, or enters a folder and lists it.
    Status OpenRow(size_t row);
    // Renames the row's file; an existing name is refused. Tells the user on failure.
    Status RenameRow(size_t row, const std::string& newName);
    // Makes a folder in the directory. Tells the user on failure.
    Status CreateFolder(const std::string& name);
    // Ends a cell edit of Title, Singer or Format: `text` (UTF-8) is none when cancelled.
    CellEditOutcome EndCellEdit(size_t row, int column, const std::optional<std::string>& text,
                                EditEndKey key);
    // Renames ".qdx" files and their partner audio after their titles.
    void RenameByTag();

    // Delete and copy tell the user why an entry failed (the system's text naming it); a run the
    // user cancelled is no failure to tell.
    Status DeleteRows(const std::vector<size_t>& rows, bool permanent);
    Status CopyRowsTo(const std::vector<size_t>& rows, const std::string& destination);
    // The destination of a drop on `dropRow` (a folder row), or on the pane's own directory.
    std::string DropPath(std::optional<size_t> dropRow) const;

    VolumeSpace FreeSpace() const { return shell_.SpaceOf(directory_); }

private:
    Status Reported(const Status& status);
    void SortByName();
    void SortRowsByColumn(int column, bool ascending);
    void FillFromItems();
    std::optional<std::string> TagFileForRow(size_t row) const;
    static std::optional<size_t> NextCell(size_t row, int column, EditEndKey key, size_t rowCount,
                                          int& nextColumn);

    Shell& shell_;
    Prompt& prompt_;
    const CodePage& codePage_;
    SharedColumnOrder& order_;
    EntryInfoCache entryInfo_;
    SongRowModel rows_;
    PaneDiscDrives* discDrives_ = nullptr;
    std::string directory_;
    bool ownFilesOnly_ = false;
    bool showCheckMarks_ = false;
    bool nameDescending_ = false;
};

}  // namespace tunovex
