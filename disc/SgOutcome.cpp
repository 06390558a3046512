/*
 * Translates the result of one Linux SG_IO request into the ASPI-style ScsiResult that the layers
 * above decode. MapSgOutcome first handles a failed ioctl. Otherwise Classify checks, in order,
 * for a timeout, a host status, the target status byte and finally the driver status, so an
 * earlier outcome hides later ones. Transfer counts are filled in afterwards, except for requests
 * left pending by a timeout.
 */
#include "disc/SgOutcome.h"

#include <cerrno>

#include "disc/SenseData.h"

namespace tunovex {
namespace {

constexpr uint8_t kTaskSetFull = 0x28;
// Masking bit 0 lets a status with that reserved bit set still compare equal to the known values.
constexpr uint8_t kStatusMask = 0xFE;  // bit 0 of the status byte is reserved

ScsiResult Request(uint8_t requestStatus) {
    ScsiResult result;
    result.requestStatus = requestStatus;
    return result;
}

ScsiResult Failed(uint8_t adapterStatus, uint8_t targetStatus) {
    ScsiResult result;
    result.requestStatus = RequestStatus::kError;
    result.adapterStatus = adapterStatus;
    result.targetStatus = targetStatus;
    return result;
}

// Maps the errno of a failed ioctl to a request status; any errno not listed becomes a plain error
// with adapter and target statuses still ok.
ScsiResult FromIoctlError(int error) {
    switch (error) {
        case ENODEV:
        case ENXIO:
        case ENOENT:
            return Request(RequestStatus::kNoDevice);
        case EBUSY:
        case EAGAIN:
            return Request(RequestStatus::kBusy);
        case ENOMEM:
            return Request(RequestStatus::kNoResources);
        case EINVAL:
        case EPERM:
        case EACCES:
            return Request(RequestStatus::kInvalidRequest);
        case EFAULT:
            return Request(RequestStatus::kInvalidRequestBlock);
        case ENOTTY:
        case ENOSYS:
            return Request(RequestStatus::kNoManager);
        default:
            return Failed(AdapterStatus::kOk, TargetStatus::kGood);
    }
}

ScsiResult FromHostStatus(uint16_t host) {
    switch (host) {
        case LinuxHost::kNoConnect:
            return Failed(AdapterStatus::kSelectionTimeout, TargetStatus::kGood);
        case LinuxHost::kBusBusy:
        case LinuxHost::kSoftError:
        case LinuxHost::kImmediateRetry:
        case LinuxHost::kRequeue:
        case LinuxHost::kTransportDisrupted:
            return Request(RequestStatus::kBusy);
        case LinuxHost::kBadTarget:
            return Request(RequestStatus::kNoDevice);
        case LinuxHost::kAbort:
            return Request(RequestStatus::kAborted);
        case LinuxHost::kParity:
            return Failed(AdapterStatus::kParityError, TargetStatus::kGood);
        case LinuxHost::kReset:
            return Failed(AdapterStatus::kBusReset, TargetStatus::kGood);
        case LinuxHost::kAllocFailure:
            return Request(RequestStatus::kNoResources);
        default:
            // Unlisted host codes keep their low six bits under the Linux host flag, e.g. a host
            // code of 0x0A becomes adapter status 0x8A.
            return Failed(static_cast<uint8_t>(AdapterStatus::kLinuxHostFlag | (host & 0x3F)),
                          TargetStatus::kGood);
    }
}

ScsiResult CheckCondition(std::span<const uint8_t> sense) {
    if (sense.empty()) {
        // The target reported sense but none arrived: the ASPI "SENSE request failed".
        return Failed(AdapterStatus::kSenseFailed, TargetStatus::kGood);
    }
    ScsiResult result = Failed(AdapterStatus::kOk, TargetStatus::kCheckCondition);
    result.sense = FixedFormatSense(sense);
    return result;
}

ScsiResult Classify(const SgOutcome& outcome) {
    const uint16_t driver = outcome.driverStatus & LinuxDriver::kMask;
    // A timeout from host or driver is reported as pending, which tells the caller to abort the
    // command, before any other status is looked at.
    if (outcome.hostStatus == LinuxHost::kTimeOut || driver == LinuxDriver::kTimeout) {
        return Request(RequestStatus::kPending);
    }
    if (outcome.hostStatus != LinuxHost::kOk) {
        return FromHostStatus(outcome.hostStatus);
    }
    const uint8_t status = outcome.status & kStatusMask;
    if (status == TargetStatus::kCheckCondition) {
        return CheckCondition(outcome.sense);
    }
    // Task set full is reported to callers as target busy.
    if (status == kTaskSetFull) {
        return Failed(AdapterStatus::kOk, TargetStatus::kBusy);
    }
    if (status != TargetStatus::kGood) {
        return Failed(AdapterStatus::kOk, status);
    }
    // Driver sense with a good status byte still counts as check condition when sense bytes
    // arrived; without bytes the request falls through to success.
    if (driver == LinuxDriver::kSense && !outcome.sense.empty()) {
        return CheckCondition(outcome.sense);
    }
    if (driver == LinuxDriver::kBusy) {
        return Request(RequestStatus::kBusy);
    }
    if (driver == LinuxDriver::kInvalid) {
        return Request(RequestStatus::kInvalidRequest);
    }
    if (driver != LinuxDriver::kOk && driver != LinuxDriver::kSense) {
        // Other driver codes are reported under the Linux driver flag.
        return Failed(static_cast<uint8_t>(AdapterStatus::kLinuxDriverFlag | driver),
                      TargetStatus::kGood);
    }
    return ScsiResult{};
}

}  // namespace

ScsiResult MapSgOutcome(const SgOutcome& outcome) {
    if (outcome.ioctlError != 0) {
        return FromIoctlError(outcome.ioctlError);
    }
    ScsiResult result = Classify(outcome);
    if (result.requestStatus != RequestStatus::kPending) {
        // A negative residual counts as zero and one larger than the request is capped, e.g.
        // requested 2048 with residual 4096 gives residual 2048 and transferred 0.
        const size_t residual =
            outcome.residual > 0 ? static_cast<size_t>(outcome.residual) : size_t{0};
        result.residual = residual < outcome.requested ? residual : outcome.requested;
        result.transferred = outcome.requested - result.residual;
    }
    return result;
}

}  // namespace tunovex
