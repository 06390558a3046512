#pragma once

#include <string>
#include <string_view>

namespace tunovex {

class SongRowModel;

// The main window as an encode job sees it: the source pane's rows (checked, numbered and
// unchecked by the job), both panes' folders, the target pane's names, and the check-all box.
class EncodeJobPanes {
public:
    virtual ~EncodeJobPanes() = default;

    virtual SongRowModel& SourceRows() = 0;
    virtual std::string SourceDirectory() const = 0;
    virtual std::string TargetDirectory() const = 0;
    // Whether the target pane lists a file of this name, compared without regard to case.
    virtual bool TargetHasName(std::string_view name) const = 0;
    // Check marks or Format texts of the source rows changed.
    virtual void SourceRowsChanged() = 0;
    virtual void RelistTarget() = 0;
    // Clears the main window's check-all flag and its box.
    virtual void ResetCheckAll() = 0;
};

}  // namespace tunovex
