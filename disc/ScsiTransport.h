#pragma once

#include "disc/ScsiTypes.h"

namespace tunovex {

// The SCSI manager: adapters, devices, one CDB at a time. Implementations: the Linux SG_IO
// transport for real drives and the simulated manager that serves disc images.
class ScsiTransport {
public:
    virtual ~ScsiTransport() = default;

    virtual SupportInfo GetSupportInfo() = 0;
    // RequestStatus::kInvalidAdapter for a number at or above the adapter count.
    virtual AdapterInquiry InquireAdapter(uint8_t adapter) = 0;
    virtual DeviceTypeReply GetDeviceType(const ScsiAddress& address) = 0;
    // Runs one CDB and returns when it completed or its time limit passed; in the latter case
    // the request status is RequestStatus::kPending and the caller aborts it.
    virtual ScsiResult Execute(const ScsiCommand& command) = 0;
    // Aborts the outstanding command of the address; whether the manager accepted the abort.
    virtual bool Abort(const ScsiAddress& address) = 0;
};

}  // namespace tunovex
