#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "play/CdgInstruction.h"
#include "play/CdgPicture.h"
#include "play/CdgScreen.h"

namespace tunovex::play {

// Renders a song's graphics at any position. An instruction shows once its sector has played:
// the picture at sector S is the screen after every instruction of the sectors before S.
//
// Moving forward applies only the instructions in between; every kSnapshotSpacing
// instructions the screen is kept, so a jump (backwards, or far ahead) starts from the nearest
// kept screen instead of the start of the song.
class CdgRenderer {
public:
    static constexpr size_t kSnapshotSpacing = 512;

    // `instructions` in the order of their sectors (a stable sort puts them so otherwise).
    explicit CdgRenderer(std::vector<CdgInstruction> instructions);

    const CdgPicture& RenderAt(uint32_t sector);

    const CdgScreen& screen() const { return screen_; }
    const CdgPicture& picture() const { return picture_; }
    // One past the sector of the last instruction.
    uint32_t endSector() const;
    size_t instructionCount() const { return instructions_.size(); }
    // Instructions carried out since construction, replays included.
    uint64_t instructionsApplied() const { return applied_; }

private:
    void Restore(size_t snapshot);

    std::vector<CdgInstruction> instructions_;
    std::vector<CdgScreen> snapshots_;  // snapshot k: the screen before instruction k * spacing
    CdgScreen screen_;
    CdgPicture picture_;
    ScreenRegion changed_;
    size_t next_ = 0;  // instructions [0, next_) are on the screen
    uint64_t applied_ = 0;
};

}  // namespace tunovex::play
