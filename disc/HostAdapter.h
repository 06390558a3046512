#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "disc/DiscDrive.h"
#include "disc/ScsiTypes.h"

namespace tunovex {

// A host adapter of the SCSI manager and the drives found on it.
class HostAdapter {
public:
    HostAdapter(uint8_t number, const AdapterInquiry& inquiry);

    uint8_t number() const { return number_; }
    // Trimmed of leading and trailing characters with codes up to 20h.
    const std::string& managerId() const { return managerId_; }
    const std::string& adapterId() const { return adapterId_; }
    // Kept as the inquiry gave them; reading does not depend on them.
    uint8_t ownId() const { return inquiry_.ownId; }
    uint16_t alignmentMask() const { return inquiry_.alignmentMask; }
    bool residualSupported() const { return inquiry_.residualSupported; }
    uint8_t maxTargets() const { return inquiry_.maxTargets; }
    uint32_t maxTransferLength() const { return inquiry_.maxTransferLength; }

    size_t deviceCount() const { return devices_.size(); }
    DiscDrive* device(size_t index) const { return devices_[index].get(); }
    void AddDevice(std::unique_ptr<DiscDrive> drive) { devices_.push_back(std::move(drive)); }

private:
    uint8_t number_;
    AdapterInquiry inquiry_;
    std::string managerId_;
    std::string adapterId_;
    std::vector<std::unique_ptr<DiscDrive>> devices_;
};

// The text with leading and trailing characters of codes up to 20h removed.
std::string TrimControlAndBlanks(std::string_view text);

}  // namespace tunovex
