/*
 * Turns an INQUIRY reply into a DiscDrive, or into nothing. The device type picks the lookup
 * route. Model tables and the override rows map the product name to a class code, and
 * FindDriveClassTraits maps that code to traits. Once a class is found, the transport is asked for
 * the device path before the drive is built.
 */
#include "disc/DriveClassSelection.h"

#include <string_view>

#include "disc/HostAdapter.h"

namespace tunovex {
namespace {

constexpr uint8_t kDirectAccess = 0;
constexpr uint8_t kWriteOnce = 4;
constexpr uint8_t kCdRom = 5;
constexpr uint8_t kMediumChanger = 8;
constexpr uint8_t kUnknownType = 31;

std::string Field(std::span<const uint8_t, kInquiryLength> inquiry, size_t at, size_t length) {
    return TrimControlAndBlanks(
        std::string_view(reinterpret_cast<const char*>(inquiry.data()) + at, length));
}

const DriveClassTraits& GenericFor(const HostAdapter& adapter) {
    // An ATAPI adapter name selects the generic MMC class; any other name selects the generic SCSI
    // class.
    return *FindDriveClassTraits(IsAtapiAdapterName(adapter.adapterId()) ? kGenericMmcDriveCode
                                                                         : kGenericScsiDriveCode);
}

// The class of an optical device; nullptr when it gets none.
const DriveClassTraits* OpticalClass(const HostAdapter& adapter, uint8_t type,
                                     const std::string& product,
                                     const std::vector<ModelRow>& overrideRows) {
    // The recorder table comes before the override rows, which come before the reader table. A
    // code from either table that has no class falls back to the generic class.
    if (const std::optional<uint16_t> code = LookupModel(RecorderModelTable(), product)) {
        const DriveClassTraits* traits = FindDriveClassTraits(*code);
        return traits != nullptr ? traits : &GenericFor(adapter);
    }
    if (const std::optional<uint16_t> code = LookupModel(overrideRows, product)) {
        return FindDriveClassTraits(*code);  // a code without a class builds nothing
    }
    if (const std::optional<uint16_t> code = LookupModel(ReaderModelTable(), product)) {
        const DriveClassTraits* traits = FindDriveClassTraits(*code);
        return traits != nullptr ? traits : &GenericFor(adapter);
    }
    // An unknown-type device found in no table gets no drive; write-once and CD-ROM types fall
    // back to the generic class.
    return type == kUnknownType ? nullptr : &GenericFor(adapter);
}

}  // namespace

std::unique_ptr<DiscDrive> SelectDriveClass(const HostAdapter& adapter, const ScsiAddress& address,
                                            std::span<const uint8_t, kInquiryLength> inquiry,
                                            const std::vector<ModelRow>& overrideRows,
                                            DriveServices services) {
    DriveIdentity identity;
    // The device type is the low 5 bits of byte 0. Vendor, product and revision are bytes 8-15,
    // 16-31 and 32-35.
    identity.deviceType = inquiry[0] & 0x1F;
    identity.vendor = Field(inquiry, 8, 8);
    identity.product = Field(inquiry, 16, 16);
    identity.revision = Field(inquiry, 32, 4);
    identity.address = address;

    const DriveClassTraits* traits = nullptr;
    switch (identity.deviceType) {
        case kDirectAccess:
            traits = FindDriveClassTraits(kPlainDeviceCode);
            break;
        case kWriteOnce:
        case kCdRom:
        case kUnknownType:
            traits = OpticalClass(adapter, identity.deviceType, identity.product, overrideRows);
            break;
        // A medium changer gets a drive only when its product is in the changer table.
        case kMediumChanger:
            if (const std::optional<uint16_t> code =
                    LookupModel(MediumChangerModelTable(), identity.product)) {
                traits = FindDriveClassTraits(*code);
            }
            break;
        default:
            break;
    }
    if (traits == nullptr) {
        return nullptr;
    }
    const DeviceTypeReply reply = services.transport->GetDeviceType(address);
    if (reply.status == RequestStatus::kCompleted) {
        // If the request does not complete, the drive is still built, with devicePath left at its
        // default.
        identity.devicePath = reply.devicePath;
    }
    return std::make_unique<DiscDrive>(services, *traits, std::move(identity));
}

}  // namespace tunovex
