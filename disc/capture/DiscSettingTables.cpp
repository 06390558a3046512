/*
 * Maps a drive speed index back to its row in the speed list.
 */
#include "disc/capture/DiscSettingTables.h"

namespace tunovex {

int SpeedListPosition(uint8_t speedIndex) {
    // A linear search: 255 gives 24 and 30 gives -1.
    for (size_t position = 0; position < kSpeedChoices.size(); ++position) {
        if (kSpeedChoices[position].speedIndex == speedIndex) {
            return static_cast<int>(position);
        }
    }
    return -1;
}

}  // namespace tunovex
