#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tunovex {

// Where a control of the main window goes for a client area; unset parts stay as they are.
struct ControlPlacement {
    int id = 0;
    std::optional<int> x, y;
    std::optional<int> width, height;
};

inline constexpr int kMinimumClientWidth = 720;
inline constexpr int kMinimumClientHeight = 522;
inline constexpr int kSnapOuterWidth = 728;
inline constexpr int kSnapOuterHeight = 549;

struct ClientSize {
    int width = 0;
    int height = 0;
};

// A client area below 720 x 522 snaps the window back to 728 x 549 (outer size).
bool NeedsSnap(int clientWidth, int clientHeight);

// The client size that gives the snapped outer size with a frame that adds `frameWidth` x
// `frameHeight` pixels, never below the minimum client area: a tall title bar must not push the
// bottom controls out of the window.
ClientSize SnapClientSize(int frameWidth, int frameHeight);

// The controls that follow the window's size, for a client area of `width` x `height` pixels.
std::vector<ControlPlacement> MainWindowLayout(int width, int height);

// The engine view: source pane left and target pane right, each half with its browse button,
// folder box, check boxes and a row of status labels; the engine's buttons in the bottom row
// between Rename by TAG and Log, narrowed together when the window is.
std::vector<ControlPlacement> EngineWindowLayout(int width, int height);

// A label of the bottom row: its left edge and width, and whether its text must be elided.
struct LabelSlot {
    int x = 0;
    int width = 0;
    bool elide = false;
};

struct StatusLabelSlots {
    LabelSlot summary;    // 1016, the selection summary
    LabelSlot freeSpace;  // 1068, the free space
};

// Places the summary and free-space labels for a client `width` when their texts need
// `summaryTextWidth` and `freeTextWidth` pixels. Each keeps its place from MainWindowLayout when
// its text fits; a longer text widens it to the left (the free-space label pushing the summary
// along), never past `leftLimit`. Only what still does not fit is marked for eliding, the
// free-space label first.
StatusLabelSlots FitStatusLabels(int width, int leftLimit, int summaryTextWidth, int freeTextWidth);

// The engine view's labels of one pane between `left` and `right`: the summary from `left`, the
// free space at the right end, eliding as FitStatusLabels does.
StatusLabelSlots FitPaneStatusLabels(int left, int right, int summaryTextWidth, int freeTextWidth);

// " (%s)  %3.2f Gb Free": whole mebibytes times 0.001.
std::string FreeSpaceText(const std::string& drive, uint64_t freeBytes);

}  // namespace tunovex
