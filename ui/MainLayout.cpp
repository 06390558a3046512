#include "ui/MainLayout.h"

#include <algorithm>
#include <cstdio>

namespace tunovex {
namespace {

constexpr int kLabelGap = 6;          // between the summary and the free-space label
constexpr int kFreeSpaceWidth = 114;  // the free-space label's template width
constexpr int kFreeSpaceRight = 12;   // its distance from the right edge

}  // namespace

bool NeedsSnap(int clientWidth, int clientHeight) {
    return clientWidth < kMinimumClientWidth || clientHeight < kMinimumClientHeight;
}

ClientSize SnapClientSize(int frameWidth, int frameHeight) {
    return {std::max(kSnapOuterWidth - std::max(frameWidth, 0), kMinimumClientWidth),
            std::max(kSnapOuterHeight - std::max(frameHeight, 0), kMinimumClientHeight)};
}

std::vector<ControlPlacement> MainWindowLayout(int width, int height) {
    const int half = width / 2;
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

StatusLabelSlots FitStatusLabels(int width, int leftLimit, int summaryTextWidth,
                                 int freeTextWidth) {
    const int half = width / 2;
    const int summaryRight = 2 * half - 132;  // right edge of 1016 in MainWindowLayout
    const int freeRight = width - kFreeSpaceRight;
    const int available = std::max(freeRight - leftLimit - kLabelGap, 0);

    int summaryWidth = std::max(half - 210, summaryTextWidth);
    int freeWidth = std::max(kFreeSpaceWidth, freeTextWidth);
    if (summaryWidth + freeWidth > available) {
        freeWidth = std::max(std::min(kFreeSpaceWidth, available), available - summaryWidth);
        summaryWidth = std::max(available - freeWidth, 0);
    }
    StatusLabelSlots fitted;
    fitted.freeSpace = {freeRight - freeWidth, freeWidth, freeTextWidth > freeWidth};
    const int right = std::min(summaryRight, fitted.freeSpace.x - kLabelGap);
    const int left = std::max(right - summaryWidth, std::min(leftLimit, right));
    fitted.summary = {left, right - left, summaryTextWidth > right - left};
    return fitted;
}

std::string FreeSpaceText(const std::string& drive, uint64_t freeBytes) {
    const double gigabytes = static_cast<double>(freeBytes >> 20) * 0.001;
    char text[4200];
    std::snprintf(text, sizeof text, " (%s)  %3.2f Gb Free", drive.c_str(), gigabytes);
    return text;
}

}  // namespace tunovex
