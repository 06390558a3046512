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

// A client area below 720 x 522 snaps the window back to 728 x 549 (outer size).
bool NeedsSnap(int clientWidth, int clientHeight);

// The controls that follow the window's size, for a client area of `width` x `height` pixels.
std::vector<ControlPlacement> MainWindowLayout(int width, int height);

// " (%s)  %3.2f Gb Free": whole mebibytes times 0.001.
std::string FreeSpaceText(const std::string& drive, uint64_t freeBytes);

}  // namespace tunovex
