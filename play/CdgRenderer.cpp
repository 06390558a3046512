/*
 * Keeps a working screen and the count of instructions applied to it. RenderAt finds by binary
 * search how many instructions come before the sector. It restores a stored snapshot when that
 * count is behind the screen or past a nearer snapshot, replays forward, and copies only the
 * gathered changed rectangle into the picture.
 */
#include "play/CdgRenderer.h"

#include <algorithm>

namespace tunovex::play {

CdgRenderer::CdgRenderer(std::vector<CdgInstruction> instructions)
    : instructions_(std::move(instructions)) {
    const auto bySector = [](const CdgInstruction& a, const CdgInstruction& b) {
        return a.sector < b.sector;
    };
    if (!std::is_sorted(instructions_.begin(), instructions_.end(), bySector)) {
        std::stable_sort(instructions_.begin(), instructions_.end(), bySector);
    }
    // Snapshot 0 is the blank screen, so snapshots_ is never empty and Restore(0) always has a
    // screen to use.
    snapshots_.push_back(screen_);
    changed_ = {0, 0, CdgScreen::kWidth, CdgScreen::kHeight};
}

uint32_t CdgRenderer::endSector() const {
    return instructions_.empty() ? 0 : instructions_.back().sector + 1;
}

void CdgRenderer::Restore(size_t snapshot) {
    screen_ = snapshots_[snapshot];
    next_ = snapshot * kSnapshotSpacing;
    changed_ = {0, 0, CdgScreen::kWidth, CdgScreen::kHeight};
}

const CdgPicture& CdgRenderer::RenderAt(uint32_t sector) {
    const auto end = std::lower_bound(
        instructions_.begin(), instructions_.end(), sector,
        [](const CdgInstruction& in, uint32_t value) { return in.sector < value; });
    const size_t target = static_cast<size_t>(end - instructions_.begin());

    // Example: with next_ at 100 and target 1300, snapshot 2 (instruction 1024) is restored if it
    // was kept; if only snapshots 0 and 1 exist, snapshot 1 is restored.
    const size_t nearest = std::min(target / kSnapshotSpacing, snapshots_.size() - 1);
    if (target < next_ || nearest * kSnapshotSpacing > next_) {
        Restore(nearest);
    }
    while (next_ < target) {
        changed_.Add(screen_.Apply(instructions_[next_]));
        ++next_;
        ++applied_;
        if (next_ % kSnapshotSpacing == 0 && snapshots_.size() == next_ / kSnapshotSpacing) {
            snapshots_.push_back(screen_);
        }
    }
    picture_.Update(screen_, changed_);
    changed_ = {};
    return picture_;
}

}  // namespace tunovex::play
