/*
 * Decides the adapter identifier for a Linux SCSI host from its driver name and sysfs path. Libata
 * and USB paths, pata_ and sata_ drivers and the listed drivers all count as MMC hosts.
 */
#include "disc/SgHostIdentity.h"

#include <array>
#include <cctype>

namespace tunovex {
namespace {

constexpr std::array<std::string_view, 8> kMmcHostDrivers = {
    "ahci", "ata_piix",    "ata_generic", "usb-storage",
    "uas",  "virtio_scsi", "hv_storvsc",  "vmw_pvscsi",
};

// A path component such as "ata3" (libata port) or "usb2" (USB bus).
bool HasBusComponent(std::string_view path, std::string_view bus) {
    size_t at = 0;
    while ((at = path.find(bus, at)) != std::string_view::npos) {
        // The match must begin a path component and be followed by a digit: "/ata3/" counts, while
        // "/data3" and a bare trailing "/ata" do not.
        const bool startsComponent = at > 0 && path[at - 1] == '/';
        const size_t after = at + bus.size();
        if (startsComponent && after < path.size() &&
            std::isdigit(static_cast<unsigned char>(path[after]))) {
            return true;
        }
        // The search resumes just past a rejected match.
        at = after;
    }
    return false;
}

}  // namespace

std::string AdapterIdentifierForHost(std::string_view driverName, std::string_view hostPath) {
    bool mmc = HasBusComponent(hostPath, "ata") || HasBusComponent(hostPath, "usb") ||
               driverName.starts_with("pata_") || driverName.starts_with("sata_");
    for (const std::string_view known : kMmcHostDrivers) {
        mmc = mmc || driverName == known;
    }
    if (mmc) {
        return "ATAPI";
    }
    std::string identifier;
    for (const char c : driverName) {
        identifier += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    // E.g. driver "sym53c8xx" gives "SYM53C8XX", and an empty name gives "SCSI".
    return identifier.empty() ? "SCSI" : identifier;
}

}  // namespace tunovex
