#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "disc/ScsiTypes.h"

namespace tunovex {

// What one SG_IO call left behind: the ioctl's error number and the fields of struct sg_io_hdr
// that the kernel filled in.
struct SgOutcome {
    int ioctlError = 0;  // errno of a failed ioctl, 0 when it returned 0
    uint8_t status = 0;  // SCSI status byte
    uint16_t hostStatus = 0;
    uint16_t driverStatus = 0;
    std::span<const uint8_t> sense;  // the sb_len_wr bytes written
    int residual = 0;
    size_t requested = 0;  // dxfer_len
};

// Linux host_status (DID_*) and driver_status (DRIVER_*) values.
namespace LinuxHost {
inline constexpr uint16_t kOk = 0x00;
inline constexpr uint16_t kNoConnect = 0x01;
inline constexpr uint16_t kBusBusy = 0x02;
inline constexpr uint16_t kTimeOut = 0x03;
inline constexpr uint16_t kBadTarget = 0x04;
inline constexpr uint16_t kAbort = 0x05;
inline constexpr uint16_t kParity = 0x06;
inline constexpr uint16_t kError = 0x07;
inline constexpr uint16_t kReset = 0x08;
inline constexpr uint16_t kBadInterrupt = 0x09;
inline constexpr uint16_t kPassthrough = 0x0A;
inline constexpr uint16_t kSoftError = 0x0B;
inline constexpr uint16_t kImmediateRetry = 0x0C;
inline constexpr uint16_t kRequeue = 0x0D;
inline constexpr uint16_t kTransportDisrupted = 0x0E;
inline constexpr uint16_t kTransportFailfast = 0x0F;
inline constexpr uint16_t kTargetFailure = 0x10;
inline constexpr uint16_t kNexusFailure = 0x11;
inline constexpr uint16_t kAllocFailure = 0x12;
inline constexpr uint16_t kMediumError = 0x13;
}  // namespace LinuxHost

namespace LinuxDriver {
inline constexpr uint16_t kOk = 0x00;
inline constexpr uint16_t kBusy = 0x01;
inline constexpr uint16_t kSoft = 0x02;
inline constexpr uint16_t kMedia = 0x03;
inline constexpr uint16_t kError = 0x04;
inline constexpr uint16_t kInvalid = 0x05;
inline constexpr uint16_t kTimeout = 0x06;
inline constexpr uint16_t kHard = 0x07;
inline constexpr uint16_t kSense = 0x08;
inline constexpr uint16_t kMask = 0x0F;  // the high nibble holds suggestions
}  // namespace LinuxDriver

// The four results of an SG_IO outcome; the table in docs/architecture.md lists every row.
ScsiResult MapSgOutcome(const SgOutcome& outcome);

}  // namespace tunovex
