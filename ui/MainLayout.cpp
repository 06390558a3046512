#include "ui/MainLayout.h"

#include <cstdio>

namespace tunovex {

bool NeedsSnap(int clientWidth, int clientHeight) {
    return clientWidth < kMinimumClientWidth || clientHeight < kMinimumClientHeight;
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
        {1068, width - 126, height - 81, 114, 21},
        {1099, width - 169, height - 39, {}, {}},
        {1018, width - 87, height - 39, {}, {}},
        {1174, 12, height - 39, {}, {}},
    };
}

std::string FreeSpaceText(const std::string& drive, uint64_t freeBytes) {
    const double gigabytes = static_cast<double>(freeBytes >> 20) * 0.001;
    char text[4200];
    std::snprintf(text, sizeof text, " (%s)  %3.2f Gb Free", drive.c_str(), gigabytes);
    return text;
}

}  // namespace tunovex
