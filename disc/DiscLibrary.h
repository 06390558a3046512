#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "disc/Clock.h"
#include "disc/CommandTrace.h"
#include "disc/DiscDrive.h"
#include "disc/DiscLibraryPaths.h"
#include "disc/DiscStatus.h"
#include "disc/DriveClassSelection.h"
#include "disc/HostAdapter.h"
#include "disc/ModelTables.h"
#include "disc/ScsiManagerLoader.h"

namespace tunovex {

// The disc-access library: loads the SCSI manager, finds the host adapters and their drives and
// gives each drive its class. It owns the adapters and drives from InitLibrary to
// ShutdownLibrary.
class DiscLibrary {
public:
    static constexpr uint32_t kTransferLength = 65000;  // what the application asks for

    DiscLibrary(ScsiManagerLoader& loader, Clock& clock, DiscLibraryPaths paths);
    ~DiscLibrary();
    DiscLibrary(const DiscLibrary&) = delete;
    DiscLibrary& operator=(const DiscLibrary&) = delete;

    // Opens the trace file when asked, loads the manager (-2 when there is none, -4 when its
    // support information is not "completed"), reads DEVICES.DEF and enumerates the adapters:
    // targets 0..7 (0..15 with `scanWideTargets`), LUN 0 (0..7 with `scanAllLuns`).
    DiscStatus InitLibrary(int managerOrder, const std::optional<std::string>& managerName,
                           uint32_t maxTransferLength, bool scanAllLuns, bool scanWideTargets,
                           bool trace);
    // Destroys adapters and drives, unloads the manager, closes the trace file. Safe when
    // nothing was loaded.
    void ShutdownLibrary();

    bool loaded() const { return manager_ != nullptr; }
    uint8_t adapterCount() const { return static_cast<uint8_t>(adapters_.size()); }
    // Null for an adapter whose inquiry failed.
    HostAdapter* adapter(uint8_t number) const { return adapters_[number].get(); }
    uint32_t maxTransferLength() const { return maxTransferLength_; }
    // Why the trace file asked for at the last start could not be written (success otherwise).
    const Status& traceStatus() const { return traceStatus_; }
    const std::vector<ModelRow>& overrideRows() const { return overrideRows_; }

    // The first drive, adapters and their devices in order, whose device type bit (bit n for
    // type n) is set in `typeMask` and, unless `adapter` is 255, whose address is the one
    // given, and, when given, whose product id matches without regard to letter case.
    DiscDrive* FindDevice(uint32_t typeMask, uint8_t adapter, uint8_t target, uint8_t lun,
                          const std::optional<std::string>& productId = std::nullopt) const;
    // Every drive, adapters and their devices in order.
    std::vector<DiscDrive*> Drives() const;

    // INQUIRY of an address through a temporary drive (36 bytes). `status` receives that
    // drive's last error record; a failure raises "INQUIRY" when `raise` is set.
    DiscStatus Inquiry(const ScsiAddress& address, std::array<uint8_t, kInquiryLength>& data,
                       DriveStatusRecord* status, bool raise);

private:
    DiscStatus LoadManager(int managerOrder, const std::optional<std::string>& managerName);
    void ReadOverrideRows();
    void Enumerate(bool scanAllLuns, bool scanWideTargets);
    DriveServices Services();

    ScsiManagerLoader& loader_;
    Clock& clock_;
    DiscLibraryPaths paths_;
    ScsiTransport* manager_ = nullptr;
    CommandTrace trace_;
    Status traceStatus_;
    uint32_t maxTransferLength_ = 0;
    std::vector<ModelRow> overrideRows_;
    std::vector<std::unique_ptr<HostAdapter>> adapters_;
};

// The application's start of the library: InitLibrary with manager order 1, no manager name,
// 65000 bytes, LUN 0 and targets 0..7; a failure raises -1 with the cause as secondary code.
void StartDiscLibrary(DiscLibrary& library, bool trace = false);

}  // namespace tunovex
