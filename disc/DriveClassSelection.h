#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "disc/DiscDrive.h"
#include "disc/ModelTables.h"

namespace tunovex {

class HostAdapter;

inline constexpr size_t kInquiryLength = 36;

// The class for a device that answered INQUIRY, from its type and product id: direct-access
// devices get the plain device class; write-once, CD-ROM and unknown (31) devices the class of
// their row in the recorder table, then the DEVICES.DEF rows, then the reader table, else
// (types 4 and 5 only) the generic MMC class on an ATAPI adapter and the generic SCSI class on
// any other; medium changers only as the disc transporter. A built-in row without a class of its
// own gets the generic class for its adapter; a DEVICES.DEF code without a class, or a device
// none of this covers, gives nullptr.
std::unique_ptr<DiscDrive> SelectDriveClass(const HostAdapter& adapter, const ScsiAddress& address,
                                            std::span<const uint8_t, kInquiryLength> inquiry,
                                            const std::vector<ModelRow>& overrideRows,
                                            DriveServices services);

}  // namespace tunovex
