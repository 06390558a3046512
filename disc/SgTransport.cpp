/*
 * Presents the Linux SCSI generic devices as a SCSI manager with ASPI-style adapter, target and
 * LUN addresses. The constructor lists the device nodes under devRoot_, opens each one through
 * SgSystem, asks for its SCSI id and keeps it in byHost_ keyed by host number and folded address.
 * DescribeAdapters then numbers the distinct hosts in ascending order, moves each device into
 * devices_ under its final address and empties byHost_. After that, the query methods and Execute
 * only read adapters_ and devices_. Execute fills an sg_io_hdr, retries the ioctl on EINTR and
 * passes the kernel's fields to MapSgOutcome.
 */
#include "disc/SgTransport.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <climits>
#include <cstring>
#include <ostream>
#include <set>

#include "disc/SgHostIdentity.h"
#include "disc/SgOutcome.h"

namespace tunovex {
namespace {

// Used when no block queue of a device gives a usable max_sectors_kb value.
constexpr uint32_t kDefaultMaxTransfer = 65536;
// The folded ASPI target is channel * 16 + id, so channel 1 id 3 becomes target 19. The result
// must fit in a byte, which AddDevice checks.
constexpr int kTargetsPerChannel = 16;

// The number after `prefix` in names like "sg12"; -1 when the name is not of that form.
int NodeNumber(const std::string& name, std::string_view prefix) {
    // A bare prefix such as "sg" with no number after it is rejected here.
    if (!name.starts_with(prefix) || name.size() == prefix.size()) {
        return -1;
    }
    int number = -1;
    const char* first = name.data() + prefix.size();
    const char* last = name.data() + name.size();
    // from_chars must consume the whole rest: "sg12" gives 12 and "sg1a" gives -1. "sg-3" parses
    // to -3, which NumberedNodes then drops with its >= 0 test.
    const auto [end, error] = std::from_chars(first, last, number);
    return error == std::errc() && end == last ? number : -1;
}

// Keeps only the names of the form prefix plus number, ordered by number, so "sg2" comes before
// "sg10" even though plain string order would put it after.
std::vector<std::string> NumberedNodes(const std::vector<std::string>& names,
                                       std::string_view prefix) {
    std::vector<std::pair<int, std::string>> numbered;
    for (const std::string& name : names) {
        if (const int number = NodeNumber(name, prefix); number >= 0) {
            numbered.emplace_back(number, name);
        }
    }
    // Pairs sort by number first. Equal numbers such as "sg01" and "sg1" are then ordered by name.
    std::sort(numbered.begin(), numbered.end());
    std::vector<std::string> nodes;
    for (auto& [number, name] : numbered) {
        nodes.push_back(std::move(name));
    }
    return nodes;
}

}  // namespace

// system_ binds to *owned_ in the initializer list. This is valid only because owned_ is declared
// before system_ in the class. Enumeration runs here, so `errors` is written to only during
// construction.
SgTransport::SgTransport(std::unique_ptr<SgSystem> system, std::ostream& errors,
                         std::string devRoot, std::string sysRoot)
    : owned_(std::move(system)),
      system_(*owned_),
      devRoot_(std::move(devRoot)),
      sysRoot_(std::move(sysRoot)) {
    Enumerate(errors);
}

// Only devices that reached devices_ are closed here. AddDevice already closed the handles it
// rejected, and it never opened the nodes that failed to open.
SgTransport::~SgTransport() {
    for (auto& [address, device] : devices_) {
        system_.Close(device.handle);
    }
}

// The directory is listed once and its names are reused. sr nodes are used only when there is no
// sg node at all.
std::vector<std::string> SgTransport::DeviceNodes() {
    const std::vector<std::string> names = system_.ListDirectory(devRoot_);
    std::vector<std::string> nodes = NumberedNodes(names, "sg");
    return nodes.empty() ? NumberedNodes(names, "sr") : nodes;
}

void SgTransport::Enumerate(std::ostream& errors) {
    for (const std::string& name : DeviceNodes()) {
        AddDevice(name, errors);
    }
    DescribeAdapters();
}

void SgTransport::AddDevice(const std::string& name, std::ostream& errors) {
    const std::string path = devRoot_ + "/" + name;
    int error = 0;
    const int handle = system_.Open(path, error);
    // The node kind picks the sysfs folder: sg nodes are under class/scsi_generic and sr nodes are
    // under class/block.
    const bool generic = name.starts_with("sg");
    const std::string sysfsDevice =
        sysRoot_ + (generic ? "/class/scsi_generic/" : "/class/block/") + name + "/device";
    if (handle < 0) {
        // Only a CD drive that cannot be opened is worth a word: disks are closed to most users.
        const int type = TypeFromSysfs(sysfsDevice);
        // 4 and 5 are the SCSI peripheral device types for write-once and CD/DVD devices, and an
        // unknown type also counts. Any other open failure, or a permission failure on another
        // device type, is dropped silently.
        if ((error == EACCES || error == EPERM) && (type < 0 || type == 4 || type == 5)) {
            const std::string group = system_.GroupOf(path);
            errors << "Tunovex: cannot open " << path << " (" << std::strerror(error) << ").";
            if (!group.empty()) {
                errors << " It belongs to the group '" << group << "': add yourself with 'sudo "
                       << "usermod -aG " << group << " $USER' and log in again.";
            }
            errors << '\n';
        }
        return;
    }
    SgDeviceId id;
    // A device is rejected when its folded target or its LUN would not fit in a byte. For example,
    // channel 15 id 16 folds to 256. Its handle is closed because no Device keeps it.
    if (system_.GetDeviceId(handle, id) != 0 || id.channel < 0 || id.id < 0 || id.lun < 0 ||
        id.lun > 255 || id.channel * kTargetsPerChannel + id.id > 255) {
        system_.Close(handle);
        return;
    }
    Device device;
    device.path = path;
    device.handle = handle;
    device.host = id.host;
    device.sysfsDevice = sysfsDevice;
    device.type = id.type;
    // GetDeviceId may leave the type at -1. In that case the sysfs type file is used, and if that
    // is unreadable the device is taken as type 05h.
    if (device.type < 0) {
        const int type = TypeFromSysfs(sysfsDevice);
        device.type = type >= 0 ? type : 0x05;
    }
    // An sg node finds its block device through sysfs. An sr node is itself the block device.
    device.blockDevice = generic ? BlockDeviceOf(device.sysfsDevice) : path;
    // The adapter field is 0 here. DescribeAdapters replaces it with the adapter number of the
    // host.
    const ScsiAddress folded{0, static_cast<uint8_t>(id.channel * kTargetsPerChannel + id.id),
                             static_cast<uint8_t>(id.lun)};
    // When two nodes report the same host and folded address, the first one is kept and the later
    // handle is closed.
    const auto [where, added] = byHost_.emplace(std::pair{id.host, folded}, device);
    if (!added) {
        system_.Close(handle);
    }
}

// The result of from_chars is not checked. Text that does not start with digits leaves -1, and
// characters after the digits are ignored.
int SgTransport::TypeFromSysfs(const std::string& sysfsDevice) {
    const auto text = system_.ReadTextFile(sysfsDevice + "/type");
    int type = -1;
    if (text) {
        std::from_chars(text->data(), text->data() + text->size(), type);
    }
    return type;
}

// Sorting makes the choice independent of listing order: the alphabetically first entry is used.
// An empty string means no block device.
std::string SgTransport::BlockDeviceOf(const std::string& sysfsDevice) {
    std::vector<std::string> blocks = system_.ListDirectory(sysfsDevice + "/block");
    std::sort(blocks.begin(), blocks.end());
    return blocks.empty() ? std::string() : devRoot_ + "/" + blocks.front();
}

// The first block entry in listing order whose value parses and lies in 1..UINT32_MAX/1024 wins.
// That upper bound keeps the multiply by 1024 from overflowing; for example, "512" gives 524288
// bytes.
uint32_t SgTransport::MaxTransferOf(const Device& device) {
    for (const std::string& block : system_.ListDirectory(device.sysfsDevice + "/block")) {
        const auto text =
            system_.ReadTextFile(device.sysfsDevice + "/block/" + block + "/queue/max_sectors_kb");
        uint32_t kilobytes = 0;
        if (text &&
            std::from_chars(text->data(), text->data() + text->size(), kilobytes).ec ==
                std::errc() &&
            kilobytes > 0 && kilobytes <= UINT32_MAX / 1024) {
            return kilobytes * 1024;
        }
    }
    return kDefaultMaxTransfer;
}

// std::set orders the host numbers, so adapter numbers follow ascending host numbers. Each host in
// the set has at least one device.
void SgTransport::DescribeAdapters() {
    std::set<int> hosts;
    for (const auto& [key, device] : byHost_) {
        hosts.insert(key.first);
    }
    for (const int host : hosts) {
        // Adapter numbers are stored in a byte. Once 256 adapters exist, any further hosts get no
        // adapter.
        if (adapters_.size() > UINT8_MAX) {
            break;
        }
        Adapter adapter;
        adapter.host = host;
        const std::string hostDir = sysRoot_ + "/class/scsi_host/host" + std::to_string(host);
        // The driver name comes from proc_name and is empty when that file is unreadable. The
        // resolved sysfs path of the host is passed along with it.
        const std::string driver = system_.ReadTextFile(hostDir + "/proc_name").value_or("");
        adapter.identifier = AdapterIdentifierForHost(driver, system_.ResolvePath(hostDir));
        // Starts at the maximum so that the loop leaves the smallest limit among this host's
        // devices.
        adapter.maxTransferLength = UINT32_MAX;
        const auto number = static_cast<uint8_t>(adapters_.size());
        for (auto& [key, device] : byHost_) {
            if (key.first != host) {
                continue;
            }
            ScsiAddress address = key.second;
            address.adapter = number;
            // maxTargets starts at 8 and grows to one more than the highest folded target. For
            // example, target 19 makes it 20.
            adapter.maxTargets =
                static_cast<uint8_t>(std::max<int>(adapter.maxTargets, address.target + 1));
            adapter.maxTransferLength = std::min(adapter.maxTransferLength, MaxTransferOf(device));
            devices_.emplace(address, device);
        }
        adapters_.push_back(adapter);
    }
    // From here on only devices_ and adapters_ describe the devices.
    byHost_.clear();
}

SupportInfo SgTransport::GetSupportInfo() {
    return {RequestStatus::kCompleted, static_cast<uint8_t>(adapters_.size())};
}

AdapterInquiry SgTransport::InquireAdapter(uint8_t adapter) {
    AdapterInquiry inquiry;
    // This range check comes first, so an unknown adapter number returns nothing but the status.
    if (adapter >= adapters_.size()) {
        inquiry.status = RequestStatus::kInvalidAdapter;
        return inquiry;
    }
    const Adapter& described = adapters_[adapter];
    inquiry.managerId = IdentifierField(kManagerId);
    inquiry.adapterId = IdentifierField(described.identifier);
    // Linux does not tell the initiator's own id; 7 is the usual one. The sg driver copies
    // through its own buffers, so any alignment will do, and it reports the residual count.
    inquiry.ownId = 7;
    inquiry.alignmentMask = 0;
    inquiry.residualSupported = true;
    inquiry.maxTargets = described.maxTargets;
    inquiry.maxTransferLength = described.maxTransferLength;
    return inquiry;
}

// The lookup needs an exact match on adapter, target and LUN.
const SgTransport::Device* SgTransport::Find(const ScsiAddress& address) const {
    const auto found = devices_.find(address);
    return found == devices_.end() ? nullptr : &found->second;
}

DeviceTypeReply SgTransport::GetDeviceType(const ScsiAddress& address) {
    DeviceTypeReply reply;
    // A valid adapter with no device at the address returns the reply with its default values.
    if (address.adapter >= adapters_.size()) {
        reply.status = RequestStatus::kInvalidAdapter;
    } else if (const Device* device = Find(address)) {
        reply.status = RequestStatus::kCompleted;
        // Only the low five bits, the peripheral device type, are kept; the qualifier bits are
        // dropped.
        reply.deviceType = static_cast<uint8_t>(device->type & 0x1F);
        reply.devicePath = device->blockDevice;
    }
    return reply;
}

ScsiResult SgTransport::Execute(const ScsiCommand& command) {
    ScsiResult refused;
    if (command.address.adapter >= adapters_.size()) {
        refused.requestStatus = RequestStatus::kInvalidAdapter;
        return refused;
    }
    const Device* device = Find(command.address);
    if (device == nullptr) {
        refused.requestStatus = RequestStatus::kNoDevice;
        return refused;
    }
    const size_t cdbLength = command.cdb.size();
    // Only the 6-, 10-, 12- and 16-byte CDB sizes are sent. Any other length is refused before the
    // device is touched.
    if (cdbLength != 6 && cdbLength != 10 && cdbLength != 12 && cdbLength != 16) {
        refused.requestStatus = RequestStatus::kInvalidRequest;
        return refused;
    }
    // The CDB is copied into a zeroed 16-byte array that lives through the ioctl. cmd_len tells
    // the kernel how many of its bytes count.
    std::array<uint8_t, 16> cdb{};
    std::copy(command.cdb.begin(), command.cdb.end(), cdb.begin());
    std::array<uint8_t, kSenseAreaSize> sense{};
    sg_io_hdr_t header{};
    // 'S' identifies the sg version 3 header.
    header.interface_id = 'S';
    header.cmd_len = static_cast<unsigned char>(cdbLength);
    header.cmdp = cdb.data();
    header.mx_sb_len = static_cast<unsigned char>(sense.size());
    header.sbp = sense.data();
    header.dxfer_direction = SG_DXFER_NONE;
    // A data direction with an empty buffer still sends no data phase. In that case dxfer_len
    // stays 0 from the zeroed header.
    if (command.direction != DataDirection::None && !command.buffer.empty()) {
        header.dxfer_direction =
            command.direction == DataDirection::In ? SG_DXFER_FROM_DEV : SG_DXFER_TO_DEV;
        header.dxfer_len = static_cast<unsigned int>(command.buffer.size());
        header.dxferp = command.buffer.data();
    }
    // Without a time limit the command gets the longest one the driver takes.
    header.timeout = command.timeLimitMs.value_or(UINT_MAX);
    int error = 0;
    // An interrupted ioctl is repeated with the same header until it returns something other than
    // EINTR.
    do {
        error = system_.SgIo(device->handle, header);
    } while (error == EINTR);

    SgOutcome outcome;
    outcome.ioctlError = error;
    outcome.status = header.status;
    outcome.hostStatus = header.host_status;
    outcome.driverStatus = header.driver_status;
    // The span points into the local sense array. It is used only by MapSgOutcome, which runs
    // before this function returns. The length is clipped to the array size.
    outcome.sense =
        std::span<const uint8_t>(sense.data(), std::min<size_t>(header.sb_len_wr, sense.size()));
    outcome.residual = header.resid;
    // This is 0 when the command had no data phase, since dxfer_len was never set.
    outcome.requested = header.dxfer_len;
    return MapSgOutcome(outcome);
}

// Nothing is sent to the kernel. The result only says whether the address names a known device.
bool SgTransport::Abort(const ScsiAddress& address) {
    // SG_IO returns only once the kernel has finished with the command; one that ran out of time
    // was aborted by the kernel's error handler already.
    return address.adapter < adapters_.size() && Find(address) != nullptr;
}

}  // namespace tunovex
