/*
 * Checks how SgTransport turns Linux SG_IO results into request, adapter and target statuses, how
 * a host driver and its sysfs path choose an adapter identifier, and how the transport builds its
 * adapter table from device nodes. MapSgOutcome and AdapterIdentifierForHost are tested as plain
 * functions over hand-built inputs. The transport tests go through FakeSgSystem, which answers
 * directory listings, text files, links, opens and ioctls from maps and records each call. Each
 * test fills those maps before the SgTransport is constructed, because the constructor scans the
 * device directory and opens the nodes right then.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <climits>
#include <functional>
#include <map>
#include <memory>
#include <sstream>

#include "disc/SenseData.h"
#include "disc/SgHostIdentity.h"
#include "disc/SgOutcome.h"
#include "disc/SgTransport.h"

namespace tunovex {
namespace {

using Bytes = std::vector<uint8_t>;

// --- The mapping of SG_IO outcomes ------------------------------------------------------------

struct MappingRow {
    // what labels a failing row; the three numbers are the results MapSgOutcome must give for
    // outcome.
    const char* what;
    SgOutcome outcome;
    uint8_t requestStatus;
    uint8_t adapterStatus;
    uint8_t targetStatus;
};

// Each helper sets a single field of an otherwise default outcome, so every row tests one source
// of failure on its own.
SgOutcome Ioctl(int error) {
    SgOutcome outcome;
    outcome.ioctlError = error;
    return outcome;
}
SgOutcome Host(uint16_t host) {
    SgOutcome outcome;
    outcome.hostStatus = host;
    return outcome;
}
SgOutcome Driver(uint16_t driver) {
    SgOutcome outcome;
    outcome.driverStatus = driver;
    return outcome;
}
SgOutcome Scsi(uint8_t status) {
    SgOutcome outcome;
    outcome.status = status;
    return outcome;
}

TEST(SgOutcomeTest, EveryOutcomeMapsToTheFourResults) {
    // Host and driver timeouts both give request status 0x00. The driver rows with 0x10 or 0x20
    // or'd in get the same result as the plain code, so those extra bits do not change the
    // mapping. Status 0x28 is reported as 0x08. A driver sense flag without sense bytes gives
    // 0x01, the same as the all-zero outcome.
    const std::vector<MappingRow> table = {
        {"ioctl: no such device", Ioctl(ENODEV), 0x82, 0, 0},
        {"ioctl: no such address", Ioctl(ENXIO), 0x82, 0, 0},
        {"ioctl: busy", Ioctl(EBUSY), 0xE5, 0, 0},
        {"ioctl: try again", Ioctl(EAGAIN), 0xE5, 0, 0},
        {"ioctl: out of memory", Ioctl(ENOMEM), 0xE9, 0, 0},
        {"ioctl: invalid request", Ioctl(EINVAL), 0x80, 0, 0},
        {"ioctl: command not allowed", Ioctl(EPERM), 0x80, 0, 0},
        {"ioctl: bad address", Ioctl(EFAULT), 0xE0, 0, 0},
        {"ioctl: no SG_IO", Ioctl(ENOTTY), 0xE3, 0, 0},
        {"ioctl: I/O error", Ioctl(EIO), 0x04, 0, 0},
        {"host: timed out", Host(LinuxHost::kTimeOut), 0x00, 0, 0},
        {"driver: timed out", Driver(LinuxDriver::kTimeout | 0x10), 0x00, 0, 0},
        {"host: no connection", Host(LinuxHost::kNoConnect), 0x04, 0x11, 0},
        {"host: bus busy", Host(LinuxHost::kBusBusy), 0xE5, 0, 0},
        {"host: bad target", Host(LinuxHost::kBadTarget), 0x82, 0, 0},
        {"host: aborted", Host(LinuxHost::kAbort), 0x02, 0, 0},
        {"host: parity", Host(LinuxHost::kParity), 0x04, 0x0F, 0},
        {"host: internal error", Host(LinuxHost::kError), 0x04, 0x87, 0},
        {"host: reset", Host(LinuxHost::kReset), 0x04, 0x0E, 0},
        {"host: bad interrupt", Host(LinuxHost::kBadInterrupt), 0x04, 0x89, 0},
        {"host: soft error", Host(LinuxHost::kSoftError), 0xE5, 0, 0},
        {"host: retry", Host(LinuxHost::kImmediateRetry), 0xE5, 0, 0},
        {"host: requeue", Host(LinuxHost::kRequeue), 0xE5, 0, 0},
        {"host: transport disrupted", Host(LinuxHost::kTransportDisrupted), 0xE5, 0, 0},
        {"host: transport failfast", Host(LinuxHost::kTransportFailfast), 0x04, 0x8F, 0},
        {"host: target failure", Host(LinuxHost::kTargetFailure), 0x04, 0x90, 0},
        {"host: nexus failure", Host(LinuxHost::kNexusFailure), 0x04, 0x91, 0},
        {"host: allocation failure", Host(LinuxHost::kAllocFailure), 0xE9, 0, 0},
        {"host: medium error", Host(LinuxHost::kMediumError), 0x04, 0x93, 0},
        {"status: busy", Scsi(0x08), 0x04, 0, 0x08},
        {"status: reservation conflict", Scsi(0x18), 0x04, 0, 0x18},
        {"status: task set full", Scsi(0x28), 0x04, 0, 0x08},
        {"status: task aborted", Scsi(0x40), 0x04, 0, 0x40},
        {"status: check condition without sense", Scsi(0x02), 0x04, 0x10, 0},
        {"driver: busy", Driver(LinuxDriver::kBusy), 0xE5, 0, 0},
        {"driver: invalid", Driver(LinuxDriver::kInvalid), 0x80, 0, 0},
        {"driver: soft", Driver(LinuxDriver::kSoft), 0x04, 0x42, 0},
        {"driver: media", Driver(LinuxDriver::kMedia), 0x04, 0x43, 0},
        {"driver: error", Driver(LinuxDriver::kError), 0x04, 0x44, 0},
        {"driver: hard", Driver(LinuxDriver::kHard | 0x20), 0x04, 0x47, 0},
        {"driver: sense without sense bytes", Driver(LinuxDriver::kSense), 0x01, 0, 0},
        {"all good", SgOutcome{}, 0x01, 0, 0},
    };
    // EXPECT rather than ASSERT, so every row is checked in one run and each failure is labelled
    // with its row.
    for (const MappingRow& row : table) {
        const ScsiResult result = MapSgOutcome(row.outcome);
        EXPECT_EQ(result.requestStatus, row.requestStatus) << row.what;
        EXPECT_EQ(result.adapterStatus, row.adapterStatus) << row.what;
        EXPECT_EQ(result.targetStatus, row.targetStatus) << row.what;
    }
}

// 0xF0 is fixed-format sense (0x70) with the information-valid bit set; key 3 sits in byte 2 and
// ASC 0x11 in byte 12.
TEST(SgOutcomeTest, SenseComesInTheFixedLayout) {
    const Bytes fixed = {0xF0, 0, 0x03, 0, 0, 0x30, 0x39, 10, 0, 0, 0, 0, 0x11, 0x00};
    SgOutcome outcome = Scsi(0x02);
    outcome.driverStatus = LinuxDriver::kSense;
    outcome.sense = fixed;
    ScsiResult result = MapSgOutcome(outcome);
    EXPECT_EQ(result.requestStatus, RequestStatus::kError);
    EXPECT_EQ(result.targetStatus, TargetStatus::kCheckCondition);
    EXPECT_EQ(result.senseKey(), 3);
    EXPECT_EQ(result.asc(), 0x11);
    // The 14 bytes given are copied as they stand, and byte 14 being zero shows the rest of the
    // sense area is zero-filled.
    EXPECT_EQ(Bytes(result.sense.begin(), result.sense.begin() + 14), fixed);
    EXPECT_EQ(result.sense[14], 0);

    // Descriptor-format sense (0x72) carries key, ASC and ASCQ in bytes 1 to 3. The result is
    // rewritten into the fixed 0x70 layout, so senseKey(), asc() and ascq() read the same
    // positions for both formats.
    const Bytes descriptor = {0x72, 0x05, 0x24, 0x00, 0, 0, 0, 0};
    outcome.sense = descriptor;
    result = MapSgOutcome(outcome);
    EXPECT_EQ(result.sense[0], 0x70);
    EXPECT_EQ(result.senseKey(), 5);
    EXPECT_EQ(result.asc(), 0x24);
    EXPECT_EQ(result.ascq(), 0x00);

    // Sense reported by the driver with a good status byte still counts as CHECK CONDITION.
    outcome = Driver(LinuxDriver::kSense);
    // The status byte stays 0 here, and the driver's sense flag alone makes this CHECK CONDITION.
    outcome.sense = fixed;
    EXPECT_EQ(MapSgOutcome(outcome).targetStatus, TargetStatus::kCheckCondition);
}

// transferred is requested minus residual: 804 - 760 = 44. A residual of 5000 is clamped to 804,
// which leaves 0 transferred.
TEST(SgOutcomeTest, ResidualTellsWhatMoved) {
    SgOutcome outcome;
    outcome.requested = 804;
    outcome.residual = 760;
    ScsiResult result = MapSgOutcome(outcome);
    EXPECT_EQ(result.requestStatus, RequestStatus::kCompleted);
    EXPECT_EQ(result.transferred, 44u);
    EXPECT_EQ(result.residual, 760u);
    outcome.residual = 5000;  // never more than was asked for
    result = MapSgOutcome(outcome);
    EXPECT_EQ(result.transferred, 0u);
    EXPECT_EQ(result.residual, 804u);
}

// Drivers ahci, ata_piix, pata_via, sata_nv, usb-storage, uas and virtio_scsi give ATAPI, and so
// does an unknown driver whose path lies under a usb node. Other drivers give their name in upper
// case, and an empty name gives SCSI.
TEST(SgHostIdentityTest, AtapiSataAndUsbHostsSpeakMmc) {
    struct Row {
        const char* driver;
        const char* path;
        const char* identifier;
    };
    // Rows with an empty path show that for those drivers the name alone decides.
    for (const Row& row : std::vector<Row>{
             {"ahci", "/sys/devices/pci0000:00/0000:00:1f.2/ata3/host2/scsi_host/host2", "ATAPI"},
             {"ata_piix", "", "ATAPI"},
             {"pata_via", "/sys/devices/pci0000:00/0000:00:0f.1/ata1/host0", "ATAPI"},
             {"sata_nv", "", "ATAPI"},
             {"usb-storage", "/sys/devices/pci0000:00/0000:00:14.0/usb2/2-1/2-1:1.0/host6",
              "ATAPI"},
             {"uas", "", "ATAPI"},
             {"whatever", "/sys/devices/pci0000:00/usb1/1-2/host9", "ATAPI"},
             {"virtio_scsi", "/sys/devices/pci0000:00/0000:00:05.0/virtio1/host1", "ATAPI"},
             {"sym53c8xx", "/sys/devices/pci0000:00/0000:00:0e.0/host3/scsi_host/host3",
              "SYM53C8XX"},
             {"mydata", "/sys/devices/platform/mydata1/host4", "MYDATA"},
             {"", "/sys/devices/platform/host5", "SCSI"},
         }) {
        EXPECT_EQ(AdapterIdentifierForHost(row.driver, row.path), row.identifier) << row.driver;
    }
}

// --- The transport over a fake kernel ----------------------------------------------------------

class FakeSgSystem : public SgSystem {
public:
    // operator[] makes an unlisted directory an empty list, so a missing sysfs directory reads as
    // having no entries.
    std::vector<std::string> ListDirectory(const std::string& path) override {
        return directories[path];
    }
    // A path missing from files reads as a file that cannot be read.
    std::optional<std::string> ReadTextFile(const std::string& path) override {
        const auto found = files.find(path);
        return found == files.end() ? std::nullopt : std::optional(found->second);
    }
    // Paths without an entry in links resolve to themselves.
    std::string ResolvePath(const std::string& path) override {
        return links.contains(path) ? links[path] : path;
    }
    // Each attempt is logged before it is decided, refused ones included, so opened shows the scan
    // order. A refusal wins over a handle, and an unknown path fails with ENOENT.
    int Open(const std::string& path, int& error) override {
        opened.push_back(path);
        const auto refusal = refusals.find(path);
        if (refusal != refusals.end()) {
            error = refusal->second;
            return -1;
        }
        const auto found = handles.find(path);
        error = found == handles.end() ? ENOENT : 0;
        return found == handles.end() ? -1 : found->second;
    }
    // The log is a shared_ptr because the transport owns and destroys the fake, and the test must
    // still read the log afterwards.
    void Close(int handle) override {
        if (closedLog) {
            closedLog->push_back(handle);
        }
    }
    // Returns an errno-style code rather than setting errno: ENOTTY for a handle with no identity,
    // 0 after filling id.
    int GetDeviceId(int handle, SgDeviceId& id) override {
        const auto found = ids.find(handle);
        if (found == ids.end()) {
            return ENOTTY;
        }
        id = found->second;
        return 0;
    }
    // The CDB bytes are copied out because cmdp points into the caller's buffer. answer decides
    // the return value and may write resid, status, sense or data back through the header, as a
    // real driver would.
    int SgIo(int handle, sg_io_hdr_t& header) override {
        calls.push_back(handle);
        last = header;
        lastCdb.assign(header.cmdp, header.cmdp + header.cmd_len);
        return answer(header);
    }
    // Every device belongs to "cdrom" here, which is the group named in the permission message.
    std::string GroupOf(const std::string&) override { return "cdrom"; }

    std::map<std::string, std::vector<std::string>> directories;
    std::map<std::string, std::string> files;
    std::map<std::string, std::string> links;
    std::map<std::string, int> handles;
    std::map<std::string, int> refusals;
    std::map<int, SgDeviceId> ids;
    // By default a call succeeds and leaves the header untouched, which reads as a good completion
    // with nothing moved.
    std::function<int(sg_io_hdr_t&)> answer = [](sg_io_hdr_t&) { return 0; };
    std::vector<std::string> opened;
    std::shared_ptr<std::vector<int>> closedLog;
    std::vector<int> calls;
    sg_io_hdr_t last{};
    Bytes lastCdb;
};

class SgTransportTest : public ::testing::Test {
protected:
    // The directory lists sg and non-sg names out of order. sg0 to sg2 open as handles 30 to 32 on
    // hosts 0, 2 and 5, which become adapters 0, 1 and 2. sg10 and sg11 are refused with EACCES,
    // but only sg10 has device type 5. sg1's drive sits at target 3, and its sr1 queue allows 512
    // KiB transfers.
    SgTransportTest() {
        auto system = std::make_unique<FakeSgSystem>();
        fake = system.get();
        fake->directories["/d"] = {"sg10", "sda", "sg2", "sg0", "sg1", "sr0", "sgx", "sg11"};
        fake->handles = {{"/d/sg0", 30}, {"/d/sg1", 31}, {"/d/sg2", 32}};
        fake->refusals = {{"/d/sg10", EACCES}, {"/d/sg11", EACCES}};
        fake->files["/s/class/scsi_generic/sg10/device/type"] = "5";
        fake->files["/s/class/scsi_generic/sg11/device/type"] = "0";  // a disk: no word about it
        fake->ids[30] = {0, 0, 0, 0, 5};                              // SATA drive
        fake->ids[31] = {2, 0, 3, 0, 5};                              // parallel SCSI drive at id 3
        fake->ids[32] = {5, 0, 0, 0, 0};                              // a USB disk
        fake->directories["/s/class/scsi_generic/sg0/device/block"] = {"sr0"};
        fake->directories["/s/class/scsi_generic/sg1/device/block"] = {"sr1"};
        fake->directories["/s/class/scsi_generic/sg2/device/block"] = {"sdb"};
        fake->files["/s/class/scsi_generic/sg1/device/block/sr1/queue/max_sectors_kb"] = "512";
        fake->files["/s/class/scsi_host/host0/proc_name"] = "ahci";
        fake->files["/s/class/scsi_host/host2/proc_name"] = "sym53c8xx";
        fake->files["/s/class/scsi_host/host5/proc_name"] = "usb-storage";
        fake->links["/s/class/scsi_host/host0"] =
            "/s/devices/pci0000:00/0000:00:1f.2/ata1/host0/scsi_host/host0";
        fake->links["/s/class/scsi_host/host5"] = "/s/devices/pci0000:00/usb3/3-1/host5";
        // Constructed last, because the constructor reads every map filled above.
        transport = std::make_unique<SgTransport>(std::move(system), errors, "/d", "/s");
    }

    // Identifier fields are 16 characters padded with spaces. For an all-space field, npos + 1
    // wraps to 0 and the result is empty.
    std::string Trimmed(const std::array<char, 16>& field) {
        std::string text(field.begin(), field.end());
        return text.substr(0, text.find_last_not_of(' ') + 1);
    }

    std::ostringstream errors;
    FakeSgSystem* fake = nullptr;
    std::unique_ptr<SgTransport> transport;
};

TEST_F(SgTransportTest, AdaptersAreTheHostsInOrder) {
    // Only sg followed by digits is opened, in numeric order, so sg10 comes after sg2; sda, sr0
    // and sgx are skipped.
    EXPECT_EQ(fake->opened,
              (std::vector<std::string>{"/d/sg0", "/d/sg1", "/d/sg2", "/d/sg10", "/d/sg11"}));
    const SupportInfo support = transport->GetSupportInfo();
    EXPECT_EQ(support.status, RequestStatus::kCompleted);
    // The two refused nodes add no adapters, which leaves one adapter per opened host.
    EXPECT_EQ(support.adapterCount, 3);

    const AdapterInquiry sata = transport->InquireAdapter(0);
    EXPECT_EQ(Trimmed(sata.managerId), "LINUX SG_IO");
    EXPECT_EQ(Trimmed(sata.adapterId), "ATAPI");
    // Adapter 0 has no max_sectors_kb file and gets 65536 bytes. Adapter 1 takes its 512 from the
    // file, in KiB.
    EXPECT_EQ(sata.maxTransferLength, 65536u);
    const AdapterInquiry scsi = transport->InquireAdapter(1);
    EXPECT_EQ(Trimmed(scsi.adapterId), "SYM53C8XX");
    EXPECT_EQ(scsi.maxTransferLength, 512u * 1024);
    EXPECT_EQ(scsi.ownId, 7);
    EXPECT_TRUE(scsi.residualSupported);
    EXPECT_EQ(Trimmed(transport->InquireAdapter(2).adapterId), "ATAPI");
    EXPECT_EQ(transport->InquireAdapter(3).status, RequestStatus::kInvalidAdapter);

    // Addresses are adapter, target, LUN. devicePath joins the device directory with the block
    // name found under the sg node.
    const DeviceTypeReply drive = transport->GetDeviceType({0, 0, 0});
    EXPECT_EQ(drive.status, RequestStatus::kCompleted);
    EXPECT_EQ(drive.deviceType, 5);
    EXPECT_EQ(drive.devicePath, "/d/sr0");
    EXPECT_EQ(transport->GetDeviceType({1, 3, 0}).devicePath, "/d/sr1");
    EXPECT_EQ(transport->GetDeviceType({2, 0, 0}).deviceType, 0);
    // Adapter 1's only drive is at target 3, so target 0 there has no device.
    EXPECT_EQ(transport->GetDeviceType({1, 0, 0}).status, RequestStatus::kNoDevice);
    EXPECT_EQ(transport->GetDeviceType({7, 0, 0}).status, RequestStatus::kInvalidAdapter);
}

TEST_F(SgTransportTest, ADeviceWithoutPermissionIsReportedWithItsGroup) {
    // Only sg10 is reported, because sg11's device type is 0, so errors holds exactly one line.
    EXPECT_EQ(errors.str(),
              "Tunovex: cannot open /d/sg10 (Permission denied). It belongs to the group "
              "'cdrom': add yourself with 'sudo usermod -aG cdrom $USER' and log in again.\n");
}

TEST_F(SgTransportTest, ExecuteFillsTheRequestAndMapsTheReply) {
    const Bytes inquiry = {0x12, 0, 0, 0, 36, 0};
    Bytes buffer(36);
    // Writing through dxferp shows that the caller's own buffer goes to the kernel. resid 0 makes
    // all 36 bytes count as transferred.
    fake->answer = [](sg_io_hdr_t& header) {
        header.resid = 0;
        static_cast<uint8_t*>(header.dxferp)[0] = 0x05;
        return 0;
    };
    ScsiCommand command;
    command.address = {1, 3, 0};
    command.direction = DataDirection::In;
    command.cdb = inquiry;
    command.buffer = buffer;
    const ScsiResult good = transport->Execute(command);
    EXPECT_EQ(good.requestStatus, RequestStatus::kCompleted);
    EXPECT_EQ(good.transferred, 36u);
    EXPECT_EQ(buffer[0], 0x05);
    // Address {1, 3, 0} is sent on handle 31, the node opened from /d/sg1.
    EXPECT_EQ(fake->calls, std::vector<int>{31});
    EXPECT_EQ(fake->last.interface_id, 'S');
    EXPECT_EQ(fake->last.dxfer_direction, SG_DXFER_FROM_DEV);
    EXPECT_EQ(fake->last.dxfer_len, 36u);
    EXPECT_EQ(fake->last.cmd_len, 6);
    EXPECT_EQ(fake->lastCdb, inquiry);
    EXPECT_EQ(fake->last.mx_sb_len, kSenseAreaSize);
    EXPECT_EQ(fake->last.timeout, kDefaultTimeLimitMs);

    // No time limit: the longest the driver takes. An interrupted call is made again.
    const Bytes unit = {0x00, 0, 0, 0, 0, 0};
    // The first call returns EINTR and Execute retries it, so this command makes two calls and the
    // total becomes 3.
    int interruptions = 1;
    fake->answer = [&interruptions](sg_io_hdr_t& header) {
        if (interruptions-- > 0) {
            return EINTR;
        }
        static const uint8_t sense[] = {0x70, 0, 0x02, 0, 0, 0, 0, 10, 0, 0, 0, 0, 0x3A, 0x00};
        header.status = 0x02;
        header.driver_status = LinuxDriver::kSense;
        std::copy(std::begin(sense), std::end(sense), header.sbp);
        header.sb_len_wr = sizeof sense;
        return 0;
    };
    command.cdb = unit;
    command.direction = DataDirection::None;
    command.timeLimitMs = std::nullopt;
    const ScsiResult notReady = transport->Execute(command);
    EXPECT_EQ(fake->calls.size(), 3u);
    EXPECT_EQ(fake->last.dxfer_direction, SG_DXFER_NONE);
    EXPECT_EQ(fake->last.dxfer_len, 0u);
    // With no time limit the header asks for UINT_MAX milliseconds.
    EXPECT_EQ(fake->last.timeout, UINT_MAX);
    EXPECT_EQ(notReady.requestStatus, RequestStatus::kError);
    EXPECT_EQ(notReady.targetStatus, TargetStatus::kCheckCondition);
    EXPECT_EQ(notReady.senseKey(), 2);
    EXPECT_EQ(notReady.asc(), 0x3A);

    // Data out, and refusals that never reach the kernel.
    Bytes list(16);
    const Bytes select = {0x55, 0x10, 0, 0, 0, 0, 0, 0, 16, 0};
    fake->answer = [](sg_io_hdr_t&) { return 0; };
    command.cdb = select;
    command.buffer = list;
    command.direction = DataDirection::Out;
    transport->Execute(command);
    EXPECT_EQ(fake->last.dxfer_direction, SG_DXFER_TO_DEV);
    // The three commands below fail inside the transport, so the call count must not move.
    const size_t before = fake->calls.size();
    // A 7-byte CDB gives kInvalidRequest.
    const Bytes odd = {0x00, 0, 0, 0, 0, 0, 0};
    command.cdb = odd;
    EXPECT_EQ(transport->Execute(command).requestStatus, RequestStatus::kInvalidRequest);
    command.cdb = unit;
    command.address = {0, 1, 0};
    EXPECT_EQ(transport->Execute(command).requestStatus, RequestStatus::kNoDevice);
    command.address = {3, 0, 0};
    EXPECT_EQ(transport->Execute(command).requestStatus, RequestStatus::kInvalidAdapter);
    EXPECT_EQ(fake->calls.size(), before);
    // Abort succeeds only for an address that has a device.
    EXPECT_TRUE(transport->Abort({0, 0, 0}));
    EXPECT_FALSE(transport->Abort({0, 4, 0}));
}

// Both nodes report the same address. The second one is closed during construction, and the first
// stays open until the transport is destroyed, so the log ends as 51 then 50.
TEST(SgTransportCloseTest, HandlesAreClosedWithTheTransport) {
    auto system = std::make_unique<FakeSgSystem>();
    system->directories["/d"] = {"sg0", "sg1"};
    system->handles = {{"/d/sg0", 50}, {"/d/sg1", 51}};
    system->ids[50] = {0, 0, 0, 0, 5};
    system->ids[51] = {0, 0, 0, 0, 5};  // the same address again: closed at once
    auto closed = std::make_shared<std::vector<int>>();
    system->closedLog = closed;
    std::ostringstream errors;
    auto transport = std::make_unique<SgTransport>(std::move(system), errors, "/d", "/s");
    EXPECT_EQ(*closed, std::vector<int>{51});
    transport.reset();
    EXPECT_EQ(*closed, (std::vector<int>{51, 50}));
}

// With no sg nodes, the sr nodes are opened in numeric order whatever the listing order, and both
// share adapter 0. Device types come from the block class files, not from the -1 in the identity.
// Nothing goes to errors.
TEST(SgTransportFallbackTest, WithoutSgDevicesTheCdDevicesServe) {
    auto system = std::make_unique<FakeSgSystem>();
    FakeSgSystem& fake = *system;
    fake.directories["/d"] = {"sr1", "sr0", "sda"};
    fake.handles = {{"/d/sr0", 40}, {"/d/sr1", 41}};
    fake.ids[40] = {1, 0, 0, 0, -1};
    fake.ids[41] = {1, 0, 1, 0, -1};
    fake.files["/s/class/block/sr0/device/type"] = "5";
    fake.files["/s/class/block/sr1/device/type"] = "4";
    std::ostringstream errors;
    SgTransport transport(std::move(system), errors, "/d", "/s");
    EXPECT_EQ(transport.GetSupportInfo().adapterCount, 1);
    const DeviceTypeReply first = transport.GetDeviceType({0, 0, 0});
    EXPECT_EQ(first.deviceType, 5);
    EXPECT_EQ(first.devicePath, "/d/sr0");
    EXPECT_EQ(transport.GetDeviceType({0, 1, 0}).deviceType, 4);
    EXPECT_EQ(errors.str(), "");
}

}  // namespace
}  // namespace tunovex
