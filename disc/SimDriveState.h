#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <vector>

#include "disc/FaultRules.h"
#include "disc/SimReply.h"

namespace tunovex {

// What a simulated drive remembers between commands.
struct SimDriveState {
    FaultRules faults;
    bool trayOpen = false;
    int32_t position = 0;         // LBA of the last sector read
    uint32_t blockLength = 2048;  // READ(10) block length, set by a block descriptor
    uint8_t density = 0;
    uint16_t readSpeed = 0xFFFF;                          // kB/s from SET CD SPEED
    uint8_t errorRecovery = 0x00;                         // page 01h byte 2
    uint8_t readRetries = 0x10;                           // page 01h byte 3
    uint8_t inactivityTimer = 0;                          // page 0Dh byte 3, low 4 bits
    std::map<uint8_t, std::vector<uint8_t>> vendorPages;  // page code -> bytes after the length
    int32_t vendorReadLba = 0;                            // where the vendor read E4h goes on
    std::vector<uint8_t> readScratch;                     // sectors on their way from the image

    // NOT READY when the medium cannot be used (no disc, tray open, still becoming ready; each
    // such answer counts as one poll); nullopt when it is ready.
    std::optional<SimReply> MediumCheck();
};

}  // namespace tunovex
