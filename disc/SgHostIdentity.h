#pragma once

#include <string>
#include <string_view>

namespace tunovex {

// The identifier under which a Linux SCSI host is reported as an adapter. Optical drives on
// ATAPI, SATA, USB and the virtual hosts of virtual machines speak MMC; such hosts are reported
// as "ATAPI" (one of the ATAPI adapter names, so the drive gets the MMC class). Any other host is
// reported by its driver name in capitals (a parallel SCSI adapter, whose drives may know only
// SCSI-2 commands). `hostPath` is the host's resolved sysfs path; `driverName` its proc_name.
std::string AdapterIdentifierForHost(std::string_view driverName, std::string_view hostPath);

}  // namespace tunovex
