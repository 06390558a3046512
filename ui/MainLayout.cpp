/*
 * Computes pixel placements for the main window and the engine view from a client size. All of it
 * is arithmetic on template widths and offsets; the caller applies the returned ControlPlacement
 * values, where an unset field leaves that coordinate alone. The status-label fitters share one
 * rule: the free-space label keeps at least its template width, the summary gets what remains, and
 * only a text wider than its slot is marked for eliding.
 */
#include "ui/MainLayout.h"

#include <algorithm>
#include <cstdio>
#include <iterator>

namespace tunovex {
namespace {

constexpr int kLabelGap = 6;          // between the summary and the free-space label
constexpr int kFreeSpaceWidth = 114;  // the free-space label's template width
constexpr int kFreeSpaceRight = 12;   // its distance from the right edge
constexpr int kMargin = 12;
constexpr int kPaneGap = 12;  // between the source and the target half

// The engine's buttons in the bottom row, with their template widths.
struct EngineButton {
    int id;
    int width;
};
// The array's order is the buttons' left-to-right order in the row.
constexpr EngineButton kEngineButtons[] = {
    {1009, 80},   // Settings
    {1012, 100},  // INDEX-TITLE
    {1049, 80},   // ENCODE
    {1021, 80},   // Refresh
    {1011, 60},   // Print
};
constexpr int kEngineButtonsLeft = 150;  // right of Rename by TAG
constexpr int kEngineButtonGap = 6;
constexpr int kButtonHeight = 28;

// The free-space label takes its text's width (at least its template width) at the right end; when
// both texts do not fit, the free space gives way first, then both are elided.
LabelSlot FitFreeSpace(int freeRight, int available, int summaryTextWidth, int freeTextWidth) {
    // For example, with available 300, summary text 250 and free text 120, 370 > 300, so freeWidth
    // becomes max(min(114, 300), 50) = 114. Its text is then elided because 120 > 114.
    int freeWidth = std::max(kFreeSpaceWidth, freeTextWidth);
    if (std::max(0, summaryTextWidth) + freeWidth > available) {
        freeWidth = std::max(std::min(kFreeSpaceWidth, available), available - summaryTextWidth);
    }
    return {freeRight - freeWidth, freeWidth, freeTextWidth > freeWidth};
}

}  // namespace

bool NeedsSnap(int clientWidth, int clientHeight) {
    return clientWidth < kMinimumClientWidth || clientHeight < kMinimumClientHeight;
}

ClientSize SnapClientSize(int frameWidth, int frameHeight) {
    // Negative frame sizes count as 0. A 16 x 39 frame gives 712 x 510, which is raised to the
    // minimum 720 x 522.
    return {std::max(kSnapOuterWidth - std::max(frameWidth, 0), kMinimumClientWidth),
            std::max(kSnapOuterHeight - std::max(frameHeight, 0), kMinimumClientHeight)};
}

std::vector<ControlPlacement> MainWindowLayout(int width, int height) {
    const int half = width / 2;
    // Entries with only x and y just move (1014), and entries with only a size just resize (1006).
    return {
        {1014, width - 162, 14, {}, {}},
        {1010, width - 87, 14, {}, {}},
        {1006, {}, {}, half - 96, 22},
        {1001, {}, {}, width - 24, height - 202},
        {1029, 12, height - 81, {}, {}},
        {1016, half + 78, height - 81, half - 210, 21},
        {1068, width - 126, height - 81, kFreeSpaceWidth, 21},
        {1099, width - 169, height - 39, {}, {}},
        {1018, width - 87, height - 39, {}, {}},
        {1174, 12, height - 39, {}, {}},
    };
}

std::vector<ControlPlacement> EngineWindowLayout(int width, int height) {
    const int half = width / 2;
    // The gap is split between the panes: with width 800, the source pane ends at 394 and the
    // target pane starts at 406.
    const int sourceRight = half - kPaneGap / 2;
    const int targetLeft = half + kPaneGap / 2;
    const int paneHeight = height - 202;
    const int checkRow = height - 105;
    const int labelRow = height - 81;
    const int buttonRow = height - 39;
    std::vector<ControlPlacement> layout = {
        {1014, width - 162, 14, {}, {}},
        {1010, width - 87, 14, {}, {}},
        {1003, kMargin, 62, {}, {}},
        {1005, 100, 62, sourceRight - 100, 22},
        {1004, targetLeft, 62, {}, {}},
        {1006, targetLeft + 88, 62, width - kMargin - (targetLeft + 88), 22},
        {1000, kMargin, 92, sourceRight - kMargin, paneHeight},
        {1001, targetLeft, 92, width - kMargin - targetLeft, paneHeight},
        {1027, kMargin, checkRow, {}, {}},
        {1028, 110, checkRow, {}, {}},
        {1029, targetLeft, checkRow, {}, {}},
        {1015, kMargin, labelRow, {}, 21},
        {1069, kMargin, labelRow, {}, 21},
        {1016, targetLeft, labelRow, {}, 21},
        {1068, targetLeft, labelRow, {}, 21},
        {1174, kMargin, buttonRow, {}, {}},
        {1099, width - 169, buttonRow, {}, {}},
        {1018, width - 87, buttonRow, {}, {}},
    };
    // The buttons share what lies between Rename by TAG and Log.
    int natural = 0;
    for (const EngineButton& button : kEngineButtons) {
        natural += button.width;
    }
    const int count = static_cast<int>(std::size(kEngineButtons));
    // This is the room from x 150 up to one gap before Log at width - 169. At width 720 it is 395,
    // which is less than 400 + 4 × 6, so the gap drops to 4 and the widths share 379.
    const int room = width - 169 - kEngineButtonGap - kEngineButtonsLeft;
    int gap = kEngineButtonGap;
    int widths = natural;
    if (natural + (count - 1) * gap > room) {
        gap = 4;
        // The shared total never falls below one pixel per button.
        widths = std::max(room - (count - 1) * gap, count);
    }
    int x = kEngineButtonsLeft;
    for (const EngineButton& button : kEngineButtons) {
        // Each button keeps its share of the template widths. Integer division rounds down, so at
        // width 720 the 80-pixel buttons get 75, the 100 gets 94 and the 60 gets 56.
        const int buttonWidth = button.width * widths / natural;
        layout.push_back({button.id, x, buttonRow, buttonWidth, kButtonHeight});
        x += buttonWidth + gap;
    }
    return layout;
}

StatusLabelSlots FitPaneStatusLabels(int left, int right, int summaryTextWidth, int freeTextWidth) {
    const int available = std::max(right - left - kLabelGap, 0);
    StatusLabelSlots fitted;
    fitted.freeSpace = FitFreeSpace(right, available, summaryTextWidth, freeTextWidth);
    // The summary ends one gap before the free-space label, but never left of `left`.
    const int summaryRight = std::max(fitted.freeSpace.x - kLabelGap, left);
    fitted.summary = {left, summaryRight - left, summaryTextWidth > summaryRight - left};
    return fitted;
}

StatusLabelSlots FitStatusLabels(int width, int leftLimit, int summaryTextWidth,
                                 int freeTextWidth) {
    const int half = width / 2;
    const int summaryRight = 2 * half - 132;  // right edge of 1016 in MainWindowLayout
    // width - 12 matches 1068's right edge in MainWindowLayout: (width - 126) + 114.
    const int freeRight = width - kFreeSpaceRight;
    const int available = std::max(freeRight - leftLimit - kLabelGap, 0);

    // The summary is never narrower than its MainWindowLayout width of half - 210, unless space
    // runs out.
    int summaryWidth = std::max(half - 210, summaryTextWidth);
    int freeWidth = std::max(kFreeSpaceWidth, freeTextWidth);
    if (summaryWidth + freeWidth > available) {
        freeWidth = std::max(std::min(kFreeSpaceWidth, available), available - summaryWidth);
        // On overflow the free space gives way first, then the summary takes what is left,
        // possibly 0.
        summaryWidth = std::max(available - freeWidth, 0);
    }
    StatusLabelSlots fitted;
    fitted.freeSpace = {freeRight - freeWidth, freeWidth, freeTextWidth > freeWidth};
    const int right = std::min(summaryRight, fitted.freeSpace.x - kLabelGap);
    // The summary widens leftward but stops at `leftLimit`. If `leftLimit` lies beyond `right`,
    // the label gets width 0.
    const int left = std::max(right - summaryWidth, std::min(leftLimit, right));
    fitted.summary = {left, right - left, summaryTextWidth > right - left};
    return fitted;
}

std::string FreeSpaceText(const std::string& drive, uint64_t freeBytes) {
    // The value is whole mebibytes times 0.001: 5 GiB is 5120 MiB and shows as 5.12.
    const double gigabytes = static_cast<double>(freeBytes >> 20) * 0.001;
    char text[4200];
    std::snprintf(text, sizeof text, " (%s)  %3.2f Gb Free", drive.c_str(), gigabytes);
    return text;
}

}  // namespace tunovex
