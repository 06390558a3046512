/*
 * Stands in for a SCSI transport with drives built from disc images. The folder constructor loads
 * each matching image in name order and places it through AddDrive. The transport calls then look
 * up the drive by address and pass commands to it. adapterIds_ keeps, per adapter number, the
 * identifier its drives share, and its size is the adapter count reported to callers. A command
 * the drive reports as hung stays in outstanding_ until Abort clears that address.
 */
#include "disc/SimulatedScsiManager.h"

#include <algorithm>
#include <filesystem>
#include <ostream>

namespace tunovex {
namespace {

constexpr uint8_t kTargetsPerAdapter = DiscImageDescription::kTargetsPerAdapter;

}  // namespace

SimulatedScsiManager::SimulatedScsiManager(Clock& clock) : clock_(clock) {}

SimulatedScsiManager::SimulatedScsiManager(const std::string& folder, Clock& clock,
                                           std::ostream& errors)
    : clock_(clock) {
    std::error_code error;
    std::vector<std::string> paths;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        const std::string name = entry.path().filename().string();
        // A file named by the suffix alone, with nothing before it, is not taken as an image.
        if (name.ends_with(kImageSuffix) && name.size() > std::string_view(kImageSuffix).size()) {
            paths.push_back(entry.path().string());
        }
    }
    if (error) {
        errors << "Tunovex: the folder of simulated drives " << folder
               << " cannot be read: " << error.message() << '\n';
        // A folder that cannot be read leaves the manager with no drives, and GetSupportInfo then
        // answers kInitFailed.
        usable_ = false;
        return;
    }
    // Sorting makes the load order, and with it the automatic target numbering in AddDrive, follow
    // file names rather than directory order.
    std::sort(paths.begin(), paths.end());
    for (const std::string& path : paths) {
        Status loaded;
        std::unique_ptr<DiscImage> image = DiscImage::Load(path, loaded);
        std::string why;
        if (!image) {
            errors << "Tunovex: " << loaded.message() << '\n';
        } else if (!AddDrive(std::move(image), why)) {
            errors << "Tunovex: disc image " << path << ": " << why << '\n';
        }
    }
}

bool SimulatedScsiManager::AddDrive(std::unique_ptr<DiscImage> image, std::string& why) {
    const DiscImageDescription& d = image->description();
    ScsiAddress address;
    if (d.address) {
        address = *d.address;
    } else {
        // Without an address in the description, targets are tried upward from the default address
        // until one is free; starting at target 0 with targets 0 and 1 taken, the image gets
        // target 2.
        while (address.target < kTargetsPerAdapter && drives_.contains(address)) {
            ++address.target;
        }
    }
    // Covers both an explicit address already in use and a scan that ran past the last target.
    if (drives_.contains(address) || address.target >= kTargetsPerAdapter) {
        why = "its address " + std::to_string(address.adapter) + ":" +
              std::to_string(address.target) + ":" + std::to_string(address.lun) +
              " is taken or past the last target";
        return false;
    }
    // Growing the vector makes the adapter count one past the highest adapter number used, so
    // drives only on adapter 2 report three adapters.
    if (adapterIds_.size() <= address.adapter) {
        adapterIds_.resize(address.adapter + 1u);
    }
    std::string& adapterId = adapterIds_[address.adapter];
    // An empty identifier marks an adapter with no drive yet, so the first drive sets it and later
    // ones on that adapter must match it.
    if (!adapterId.empty() && adapterId != d.adapter) {
        why = "adapter " + std::to_string(address.adapter) + " is '" + adapterId + "', not '" +
              d.adapter + "'";
        return false;
    }
    adapterId = d.adapter;
    drives_.emplace(address, std::make_unique<SimulatedDrive>(std::move(image), address));
    return true;
}

SimulatedDrive* SimulatedScsiManager::Drive(const ScsiAddress& address) {
    const auto found = drives_.find(address);
    return found == drives_.end() ? nullptr : found->second.get();
}

SupportInfo SimulatedScsiManager::GetSupportInfo() {
    if (!usable_) {
        return {RequestStatus::kInitFailed, 0};
    }
    return {RequestStatus::kCompleted, static_cast<uint8_t>(adapterIds_.size())};
}

AdapterInquiry SimulatedScsiManager::InquireAdapter(uint8_t adapter) {
    AdapterInquiry inquiry;
    if (adapter >= adapterIds_.size()) {
        inquiry.status = RequestStatus::kInvalidAdapter;
        return inquiry;
    }
    inquiry.managerId = IdentifierField(kManagerId);
    inquiry.adapterId = IdentifierField(adapterIds_[adapter]);
    // Eight targets are reported unless a drive on this adapter sits at target 8 or above, which
    // raises the figure to the full per-adapter count.
    inquiry.maxTargets = 8;
    for (const auto& [address, drive] : drives_) {
        if (address.adapter == adapter && address.target >= 8) {
            inquiry.maxTargets = kTargetsPerAdapter;
        }
    }
    inquiry.maxTransferLength = kMaxTransferLength;
    return inquiry;
}

DeviceTypeReply SimulatedScsiManager::GetDeviceType(const ScsiAddress& address) {
    DeviceTypeReply reply;
    // An existing adapter with no drive at the address gets the reply back as default-constructed.
    if (address.adapter >= adapterIds_.size()) {
        reply.status = RequestStatus::kInvalidAdapter;
    } else if (SimulatedDrive* drive = Drive(address)) {
        reply.status = RequestStatus::kCompleted;
        reply.deviceType = drive->image().description().deviceType;
        reply.devicePath = drive->image().path();
    }
    return reply;
}

ScsiResult SimulatedScsiManager::Execute(const ScsiCommand& command) {
    ScsiResult refused;
    // Every refusal reports the whole buffer as residual, since nothing was transferred; the
    // checks run adapter, then device, then buffer size.
    refused.residual = command.buffer.size();
    if (command.address.adapter >= adapterIds_.size()) {
        refused.requestStatus = RequestStatus::kInvalidAdapter;
        return refused;
    }
    SimulatedDrive* drive = Drive(command.address);
    if (drive == nullptr) {
        refused.requestStatus = RequestStatus::kNoDevice;
        return refused;
    }
    if (command.buffer.size() > kMaxTransferLength) {
        refused.requestStatus = RequestStatus::kBufferTooBig;
        return refused;
    }
    bool hung = false;
    ScsiResult result = drive->Execute(command, hung);
    if (hung) {
        outstanding_.insert(command.address);
        // Without a time limit a real caller would wait for good; the simulation hands the
        // command back at once so that the caller can be seen waiting on nothing.
        if (command.timeLimitMs) {
            clock_.SleepMs(*command.timeLimitMs);
        }
        // The drive's result is dropped for a hung command; the caller sees only kPending with
        // nothing transferred.
        result = ScsiResult{};
        result.requestStatus = RequestStatus::kPending;
        result.residual = command.buffer.size();
    }
    return result;
}

bool SimulatedScsiManager::Abort(const ScsiAddress& address) {
    // Returns true whenever a drive exists at the address, whether or not a command was
    // outstanding there.
    if (Drive(address) == nullptr) {
        return false;
    }
    outstanding_.erase(address);
    return true;
}

}  // namespace tunovex
