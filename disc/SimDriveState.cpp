/*
 * Decides whether the simulated medium is usable: the no-disc fault is checked first, then an open
 * tray, then a countdown of becoming-ready polls.
 */
#include "disc/SimDriveState.h"

namespace tunovex {

std::optional<SimReply> SimDriveState::MediumCheck() {
    if (faults.noDisc) {
        return SimReply::Check(SenseKey::kNotReady, 0x3A, 0x00);
    }
    if (trayOpen) {
        return SimReply::Check(SenseKey::kNotReady, 0x3A, 0x02);
    }
    if (faults.becomingReadyPolls > 0) {
        --faults.becomingReadyPolls;
        return SimReply::Check(SenseKey::kNotReady, 0x04, 0x01);
    }
    return std::nullopt;
}

}  // namespace tunovex
