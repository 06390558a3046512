/*
 * Manages the library from start to shutdown. InitLibrary clears any earlier state, may open the
 * command trace, loads the SCSI manager and reads the override rows. It then sends INQUIRY to
 * every target and LUN on each adapter and passes each reply to SelectDriveClass. The probe drive
 * and every built drive get DriveServices taken from the current manager, clock and trace, so the
 * manager must be loaded before any probe. ShutdownLibrary undoes the start, and the destructor
 * calls it.
 */
#include "disc/DiscLibrary.h"

#include <fstream>

#include "core/NameResolver.h"
#include "disc/DevicesDef.h"
#include "disc/DiscError.h"
#include "disc/DriveCdbs.h"

namespace tunovex {
namespace {

// When FindDevice gets this adapter value it skips the address test, so target and LUN are ignored
// as well.
constexpr uint8_t kAnyAdapter = 255;

}  // namespace

DiscLibrary::DiscLibrary(ScsiManagerLoader& loader, Clock& clock, DiscLibraryPaths paths)
    : loader_(loader), clock_(clock), paths_(std::move(paths)) {}

DiscLibrary::~DiscLibrary() {
    ShutdownLibrary();
}

DriveServices DiscLibrary::Services() {
    // The trace is passed only while its file is open, so a failed or unrequested trace gives
    // drives a null trace pointer.
    return {manager_, &clock_, trace_.open() ? &trace_ : nullptr};
}

DiscStatus DiscLibrary::LoadManager(int managerOrder,
                                    const std::optional<std::string>& managerName) {
    manager_ = loader_.Load(managerOrder, managerName);
    if (manager_ == nullptr) {
        return DiscCode::kNoManager;
    }
    const SupportInfo support = manager_->GetSupportInfo();
    if (support.status != RequestStatus::kCompleted) {
        // The pointer is cleared before Unload so loaded() reports false and no later call reaches
        // the unloaded manager.
        manager_ = nullptr;
        loader_.Unload();
        return DiscCode::kNoSupportInfo;
    }
    // One slot for each reported adapter. Slots stay null until Enumerate fills those whose
    // inquiry completes.
    adapters_.resize(support.adapterCount);
    return DiscCode::kSuccess;
}

DiscStatus DiscLibrary::InitLibrary(int managerOrder, const std::optional<std::string>& managerName,
                                    uint32_t maxTransferLength, bool scanAllLuns,
                                    bool scanWideTargets, bool trace) {
    // Starting over releases the drives, manager and trace of any earlier start, so InitLibrary
    // can be called again.
    ShutdownLibrary();
    traceStatus_ = Status::Success();
    if (trace) {
        // Without a trace file the library still works; the trace is a help, not a need.
        traceStatus_ = trace_.Open(ResolveExistingName(paths_.dataDirectory, kTraceFileName));
    }
    if (const DiscStatus loaded = LoadManager(managerOrder, managerName);
        loaded != DiscCode::kSuccess) {
        // A trace opened above is closed here so a failed start leaves nothing open.
        trace_.Close();
        return loaded;
    }
    ReadOverrideRows();
    Enumerate(scanAllLuns, scanWideTargets);
    // Set only on success; each failure path keeps the zero left by ShutdownLibrary.
    maxTransferLength_ = maxTransferLength;
    return DiscCode::kSuccess;
}

void DiscLibrary::ShutdownLibrary() {
    // The drives go before the manager is unloaded, so no drive whose services hold the manager
    // pointer outlives the unload.
    adapters_.clear();
    if (manager_ != nullptr) {
        manager_ = nullptr;
        loader_.Unload();
    }
    trace_.Close();
    maxTransferLength_ = 0;
}

void DiscLibrary::ReadOverrideRows() {
    overrideRows_.clear();
    if (const std::optional<std::string> path = FindDevicesDef(paths_.devicesDefFolders)) {
        std::ifstream in(*path, std::ios::binary);
        overrideRows_ = ReadDevicesDef(in);
    }
}

void DiscLibrary::Enumerate(bool scanAllLuns, bool scanWideTargets) {
    // With neither flag set, 8 targets times 1 LUN gives 8 probes per adapter; with both set, 16
    // times 8 gives 128.
    const uint8_t targets = scanWideTargets ? 16 : 8;
    const uint8_t luns = scanAllLuns ? 8 : 1;
    for (size_t number = 0; number < adapters_.size(); ++number) {
        const auto adapterNumber = static_cast<uint8_t>(number);
        const AdapterInquiry inquiry = manager_->InquireAdapter(adapterNumber);
        if (inquiry.status != RequestStatus::kCompleted) {
            continue;
        }
        auto adapter = std::make_unique<HostAdapter>(adapterNumber, inquiry);
        for (uint8_t target = 0; target < targets; ++target) {
            for (uint8_t lun = 0; lun < luns; ++lun) {
                const ScsiAddress address{adapterNumber, target, lun};
                std::array<uint8_t, kInquiryLength> data{};
                // An address that does not answer is skipped, and raise is false so one empty
                // address does not abort the scan.
                if (Inquiry(address, data, nullptr, false) != DiscCode::kSuccess) {
                    continue;
                }
                if (std::unique_ptr<DiscDrive> drive =
                        SelectDriveClass(*adapter, address, data, overrideRows_, Services())) {
                    adapter->AddDevice(std::move(drive));
                }
            }
        }
        // Stored only after all its devices are added; an adapter whose inquiry failed keeps its
        // null slot.
        adapters_[number] = std::move(adapter);
    }
}

DiscStatus DiscLibrary::Inquiry(const ScsiAddress& address,
                                std::array<uint8_t, kInquiryLength>& data,
                                DriveStatusRecord* status, bool raise) {
    if (manager_ == nullptr) {
        return DiscCode::kNoManager;
    }
    DriveIdentity identity;
    identity.address = address;
    // A temporary drive with the generic SCSI traits sends the command, so an address can be
    // probed before it has a class.
    DiscDrive probe(Services(), *FindDriveClassTraits(kGenericScsiDriveCode), identity);
    const DiscStatus result =
        probe.ExecCommand(CommandOption::kDataIn,
                          cdb::Inquiry(address.lun, static_cast<uint8_t>(kInquiryLength)), data);
    if (status != nullptr) {
        *status = probe.lastError();
    }
    if (result != DiscCode::kSuccess && raise) {
        probe.RaiseCommandFailure("INQUIRY");
    }
    return result;
}

DiscDrive* DiscLibrary::FindDevice(uint32_t typeMask, uint8_t adapter, uint8_t target, uint8_t lun,
                                   const std::optional<std::string>& productId) const {
    for (DiscDrive* drive : Drives()) {
        const ScsiAddress& a = drive->address();
        // Bit n of typeMask admits device type n; a mask of 0x20 admits only type 5.
        if ((typeMask & (1u << drive->deviceType())) == 0) {
            continue;
        }
        if (adapter != kAnyAdapter &&
            (a.adapter != adapter || a.target != target || a.lun != lun)) {
            continue;
        }
        if (productId && !EqualIgnoringCase(*productId, drive->product())) {
            continue;
        }
        return drive;
    }
    return nullptr;
}

std::vector<DiscDrive*> DiscLibrary::Drives() const {
    std::vector<DiscDrive*> drives;
    for (const std::unique_ptr<HostAdapter>& adapter : adapters_) {
        if (adapter) {
            for (size_t k = 0; k < adapter->deviceCount(); ++k) {
                drives.push_back(adapter->device(k));
            }
        }
    }
    return drives;
}

void StartDiscLibrary(DiscLibrary& library, bool trace) {
    const DiscStatus started =
        library.InitLibrary(1, std::nullopt, DiscLibrary::kTransferLength, false, false, trace);
    if (started != DiscCode::kSuccess) {
        // The start's own code is passed as the secondary code of the raised error.
        RaiseError(DiscCode::kInitFailed, {}, started);
    }
}

}  // namespace tunovex
