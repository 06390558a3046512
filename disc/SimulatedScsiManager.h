#pragma once

#include <iosfwd>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "disc/Clock.h"
#include "disc/ScsiTransport.h"
#include "disc/SimulatedDrive.h"

namespace tunovex {

// The SCSI manager of simulated drives: every disc image (NAME.disc) in a folder, in name order,
// is one drive at the address its description gives, or else at the first free target of
// adapter 0. A damaged image is reported on `errors` and left out. Time limits pass on the
// injected clock: a command that never completes returns after its time limit as pending.
class SimulatedScsiManager : public ScsiTransport {
public:
    static constexpr const char* kManagerId = "SIMULATED SCSI";
    static constexpr const char* kImageSuffix = ".disc";
    static constexpr uint32_t kMaxTransferLength = 65536;

    SimulatedScsiManager(const std::string& folder, Clock& clock, std::ostream& errors);
    // No drives yet; tests add them with AddDrive.
    explicit SimulatedScsiManager(Clock& clock);

    // Places a loaded image at its address; false (and `why`) when the address is taken or the
    // adapter carries another identifier.
    bool AddDrive(std::unique_ptr<DiscImage> image, std::string& why);
    SimulatedDrive* Drive(const ScsiAddress& address);
    // Whether a command at the address never completed and was not aborted since.
    bool HasOutstanding(const ScsiAddress& address) const { return outstanding_.contains(address); }

    SupportInfo GetSupportInfo() override;
    AdapterInquiry InquireAdapter(uint8_t adapter) override;
    DeviceTypeReply GetDeviceType(const ScsiAddress& address) override;
    ScsiResult Execute(const ScsiCommand& command) override;
    bool Abort(const ScsiAddress& address) override;

private:
    Clock& clock_;
    bool usable_ = true;
    std::map<ScsiAddress, std::unique_ptr<SimulatedDrive>> drives_;
    std::vector<std::string> adapterIds_;  // by adapter number; empty for an adapter without drives
    std::set<ScsiAddress> outstanding_;    // commands that never completed, until aborted
};

}  // namespace tunovex
