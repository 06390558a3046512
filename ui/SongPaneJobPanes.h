#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "encode/EncodeJobPanes.h"

namespace tunovex {

class SongPane;

// An encode job's view of two song panes. What a window must also do when rows change, the
// target is listed again or the check-all box is reset comes in as callbacks; without them the
// target pane is listed again only when a name is next looked up.
class SongPaneJobPanes : public EncodeJobPanes {
public:
    struct Hooks {
        std::function<void()> sourceRowsChanged;
        std::function<void()> relistTarget;
        std::function<void()> resetCheckAll;
    };

    SongPaneJobPanes(SongPane& source, SongPane& target, Hooks hooks = {});

    SongRowModel& SourceRows() override;
    std::string SourceDirectory() const override;
    std::string TargetDirectory() const override;
    bool TargetHasName(std::string_view name) const override;
    void SourceRowsChanged() override;
    void RelistTarget() override;
    void ResetCheckAll() override;

private:
    SongPane& source_;
    SongPane& target_;
    Hooks hooks_;
    mutable bool targetStale_ = false;
};

}  // namespace tunovex
