/*
 * Adapts two SongPanes to the EncodeJobPanes interface. Rows and directories are forwarded to the
 * panes, and change notices go to optional hooks. Without a relistTarget hook, RelistTarget only
 * marks the target as stale.
 */
#include "ui/SongPaneJobPanes.h"

#include "core/TextCase.h"
#include "ui/SongPane.h"

namespace tunovex {

SongPaneJobPanes::SongPaneJobPanes(SongPane& source, SongPane& target, Hooks hooks)
    : source_(source), target_(target), hooks_(std::move(hooks)) {}

SongRowModel& SongPaneJobPanes::SourceRows() {
    return source_.rows();
}

std::string SongPaneJobPanes::SourceDirectory() const {
    return source_.directory();
}

std::string SongPaneJobPanes::TargetDirectory() const {
    return target_.directory();
}

bool SongPaneJobPanes::TargetHasName(std::string_view name) const {
    // The stale target is listed again here, just before a lookup, which is why the flag is
    // mutable in a const method.
    if (targetStale_) {
        target_.ListDirectory();
        targetStale_ = false;
    }
    const SongRowModel& rows = target_.rows();
    for (size_t row = 0; row < rows.rowCount(); ++row) {
        if (!rows.IsPlaceholder(row) && NamesEqual(rows.Text(row, PaneColumn::File), name)) {
            return true;
        }
    }
    return false;
}

void SongPaneJobPanes::SourceRowsChanged() {
    if (hooks_.sourceRowsChanged) {
        hooks_.sourceRowsChanged();
    }
}

void SongPaneJobPanes::RelistTarget() {
    if (hooks_.relistTarget) {
        hooks_.relistTarget();
    } else {
        // Listing waits for the next TargetHasName call, so several relists ask for one read.
        targetStale_ = true;
    }
}

void SongPaneJobPanes::ResetCheckAll() {
    if (hooks_.resetCheckAll) {
        hooks_.resetCheckAll();
    }
}

}  // namespace tunovex
