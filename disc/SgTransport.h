#pragma once

#include <iosfwd>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "disc/ScsiTransport.h"
#include "disc/SgSystem.h"

namespace tunovex {

// The Linux SCSI generic driver as the SCSI manager. At construction it opens every /dev/sg*
// (every /dev/sr* when there is no sg device) and asks each for its SCSI address; adapters are
// the distinct host numbers in ascending order. A CD drive that cannot be opened for lack of
// permission is reported on `errors` with the group that owns it.
class SgTransport : public ScsiTransport {
public:
    static constexpr const char* kManagerId = "LINUX SG_IO";

    SgTransport(std::unique_ptr<SgSystem> system, std::ostream& errors,
                std::string devRoot = "/dev", std::string sysRoot = "/sys");
    ~SgTransport() override;
    SgTransport(const SgTransport&) = delete;
    SgTransport& operator=(const SgTransport&) = delete;

    SupportInfo GetSupportInfo() override;
    AdapterInquiry InquireAdapter(uint8_t adapter) override;
    DeviceTypeReply GetDeviceType(const ScsiAddress& address) override;
    ScsiResult Execute(const ScsiCommand& command) override;
    bool Abort(const ScsiAddress& address) override;

private:
    struct Device {
        std::string path;
        std::string blockDevice;
        std::string sysfsDevice;  // the scsi_device folder in sysfs
        int handle = -1;
        int host = 0;
        int type = 0x1F;
    };
    struct Adapter {
        int host = 0;
        std::string identifier;
        uint8_t maxTargets = 8;
        uint32_t maxTransferLength = 0;
    };

    void Enumerate(std::ostream& errors);
    std::vector<std::string> DeviceNodes();
    void AddDevice(const std::string& name, std::ostream& errors);
    void DescribeAdapters();
    std::string BlockDeviceOf(const std::string& sysfsDevice);
    int TypeFromSysfs(const std::string& sysfsDevice);  // -1 when unknown
    uint32_t MaxTransferOf(const Device& device);
    const Device* Find(const ScsiAddress& address) const;

    std::unique_ptr<SgSystem> owned_;
    SgSystem& system_;
    std::string devRoot_;
    std::string sysRoot_;
    // Devices keyed by host number, then by (channel, id, lun) folded into an ASPI address.
    std::map<std::pair<int, ScsiAddress>, Device> byHost_;
    std::vector<Adapter> adapters_;
    std::map<ScsiAddress, Device> devices_;
};

}  // namespace tunovex
